/*
 * Prints PersianDate's two date texts, printDate then printNormal, one per line, and run always
 * returns 0.
 */
#include "today_command.h"

#include "data/services/persian_date.h"

namespace vajh::cli {

TodayCommand::TodayCommand()
    : Command(QStringLiteral("today"), QStringLiteral("print today's PrintDate and PrintNormal texts"),
              QStringLiteral("today takes no arguments"))
{
}

int TodayCommand::run(const QCommandLineParser &, QTextStream &out, QTextStream &)
{
    out << PersianDate::printDate() << "\n" << PersianDate::printNormal() << "\n";
    return 0;
}

} // namespace vajh::cli
