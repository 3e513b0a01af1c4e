// requests: the fiscal year's request list, one row per distinct request header, as the request list shows it.
#include "command.h"

#include "data/dataset.h"
#include "data/store_schema.h"
#include "reports/report_documents.h"
#include "requests/request_book.h"

namespace vajh::cli {
namespace {

class RequestsCommand : public Command
{
public:
    QString name() const override { return QStringLiteral("requests"); }
    QString usage() const override
    {
        return QStringLiteral("[--year YEAR] - print the year's requests (number, date, source code, source title), "
                              "tab-separated; the year of the fixed information by default");
    }
    int run(const QStringList &arguments, QTextStream &out, QTextStream &err) override
    {
        QStringList args = arguments;
        const QString yearText = takeOption(args, QStringLiteral("--year"));
        if (!args.isEmpty()) {
            err << "requests takes no arguments but --year\n";
            return 2;
        }
        bool ok = true;
        const int year = yearText.isEmpty() ? ReportDocuments::storeFiscalYear() : yearText.toInt(&ok);
        if (!yearText.isEmpty() && (!ok || !StoreSchema::isValidYear(year))) {
            err << "'" << yearText << "' is not a fiscal year, for example 1406\n";
            return 2;
        }
        if (!StoreSchema::isValidYear(year)) {
            err << "no fiscal year: set it in the fixed information or give --year\n";
            return 2;
        }
        if (!StoreSchema::tableExists(StoreSchema::requestTableName(year))) {
            err << "the store has no table " << StoreSchema::requestTableName(year) << "; add it with: vajh-tool add-year "
                << year << "\n";
            return 1;
        }
        Dataset list;
        RequestBook::openRequestList(list, year);
        printRows(list, out);
        return 0;
    }
};
VAJH_COMMAND(RequestsCommand);

} // namespace
} // namespace vajh::cli
