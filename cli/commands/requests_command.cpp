/*
 * Prints one fiscal year's request list as tab-separated rows. The year comes from --year or,
 * failing that, from the fixed information. The year is checked for validity, then its request
 * table is checked for existence. The list is opened through RequestBook::openRequestList, the
 * same query the request list uses, and printed with printRows.
 */
#include "requests_command.h"

#include "data/store/dataset.h"
#include "data/store/store_schema.h"
#include "reports/report_documents.h"
#include "requests/request_book.h"
#include "row_printer.h"

namespace vajh::cli {

RequestsCommand::RequestsCommand()
    : Command(QStringLiteral("requests"),
              QStringLiteral("print the year's requests (number, date, source code, source title), tab-separated"),
              QStringLiteral("requests takes no arguments but --year"))
{
    addOption(QStringLiteral("year"), QStringLiteral("YEAR"), QStringLiteral("the fiscal year (default: the year of the fixed information)"));
}

int RequestsCommand::run(const QCommandLineParser &arguments, QTextStream &out, QTextStream &err)
{
    const QString yearText = arguments.value(QStringLiteral("year"));
    bool ok = true;
    // An empty "--year=" is treated like no --year and falls back to the store's year.
    const int year = yearText.isEmpty() ? ReportDocuments::storeFiscalYear() : yearText.toInt(&ok);
    // A given year must parse and be valid: "abc" exits with 2, naming the text.
    if (!yearText.isEmpty() && (!ok || !StoreSchema::isValidYear(year))) {
        err << "'" << yearText << "' is not a fiscal year, for example 1406\n";
        return 2;
    }
    // This catches a store year that is not valid, such as 0 when none is held, and asks for
    // --year.
    if (!StoreSchema::isValidYear(year)) {
        err << "no fiscal year: set it in the fixed information or give --year\n";
        return 2;
    }
    // A valid year without its table exits with 1 and prints the add-year command for that year.
    if (!StoreSchema::tableExists(StoreSchema::requestTableName(year))) {
        err << "the store has no table " << StoreSchema::requestTableName(year) << "; add it with: vajh-tool add-year " << year
            << "\n";
        return 1;
    }
    Dataset list;
    RequestBook::openRequestList(list, year);
    printRows(list, out);
    return 0;
}

} // namespace vajh::cli
