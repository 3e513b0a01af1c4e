// agency: the agency code -> name list behind the main menu's header.
#include "command.h"

#include "app/agency_names.h"
#include "data/connection.h"
#include "data/persian_date.h"
#include "data/store_schema.h"

namespace vajh::cli {
namespace {

class AgencyCommand : public Command
{
public:
    QString name() const override { return QStringLiteral("agency"); }
    QString usage() const override { return QStringLiteral("CODE NAME - add an agency code with its name, or rename it"); }
    int run(const QStringList &args, QTextStream &out, QTextStream &err) override
    {
        if (args.size() < 2 || args.first().trimmed().isEmpty()) {
            err << "agency needs a code and a name\n";
            return 2;
        }
        const QString code = args.first();
        if (!acceptAgencyCode(code, err))
            return 2;
        StoreSchema::createIfMissing(Connection::storePath(), PersianDate::currentYear() + 1);
        const QString agencyName = args.mid(1).join(QLatin1Char(' ')).trimmed();
        const bool added = AgencyNames::setName(code, agencyName);
        out << (added ? "added " : "renamed ") << AgencyNames::headerText(code, AgencyNames::nameOf(code)) << "\n";
        return 0;
    }
};
VAJH_COMMAND(AgencyCommand);

} // namespace
} // namespace vajh::cli
