// today: the two date texts of the process clock.
#include "command.h"

#include "data/persian_date.h"

namespace vajh::cli {
namespace {

class TodayCommand : public Command
{
public:
    QString name() const override { return QStringLiteral("today"); }
    QString usage() const override { return QStringLiteral("- print PrintDate and PrintNormal"); }
    int run(const QStringList &, QTextStream &out, QTextStream &) override
    {
        out << PersianDate::printDate() << "\n" << PersianDate::printNormal() << "\n";
        return 0;
    }
};
VAJH_COMMAND(TodayCommand);

} // namespace
} // namespace vajh::cli
