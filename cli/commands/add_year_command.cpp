/*
 * add-year takes one fiscal year, checks it, and creates that year's request table, reporting
 * whether it was added or already there.
 */
#include "add_year_command.h"

#include "data/store/store_schema.h"

namespace vajh::cli {

AddYearCommand::AddYearCommand()
    : Command(QStringLiteral("add-year"), QStringLiteral("add the request table darkhast_vajh_YEAR of one fiscal year"),
              QStringLiteral("add-year needs one fiscal year, for example 1406"))
{
    addArgument(QStringLiteral("YEAR"), QStringLiteral("a fiscal year, for example 1406"));
}

int AddYearCommand::run(const QCommandLineParser &arguments, QTextStream &out, QTextStream &err)
{
    bool ok = false;
    // execute has already made sure exactly one positional is present, so constFirst always has an
    // element.
    const int year = arguments.positionalArguments().constFirst().toInt(&ok);
    if (!ok || !StoreSchema::isValidYear(year))
        return refuse(err);
    const bool added = StoreSchema::addYear(year);
    // The exit code is 0 both when the table is new and when addYear reports that it already
    // existed ("exists").
    out << (added ? "added " : "exists ") << StoreSchema::requestTableName(year) << "\n";
    return 0;
}

} // namespace vajh::cli
