// query: prints a table through the dataset engine, with its filter and sort.
#include "command.h"

#include "data/dataset.h"

#include <QRegularExpression>

namespace vajh::cli {
namespace {

// Column names separated by ";", as the engine sorts; each name is checked when the sort is set.
// Anything more ("cod_tarh desc") would be taken for a name the engine does not sort by.
bool isSortOrder(const QString &sort)
{
    static const QRegularExpression blankInside(QStringLiteral("\\S\\s+\\S"));
    for (const QString &part : sort.split(QLatin1Char(';')))
        if (blankInside.match(part).hasMatch())
            return false;
    return true;
}

class QueryCommand : public Command
{
public:
    QString name() const override { return QStringLiteral("query"); }
    QString usage() const override { return QStringLiteral("TABLE [--filter EXPR] [--sort COLS] - print rows, tab-separated"); }
    int run(const QStringList &arguments, QTextStream &out, QTextStream &err) override
    {
        QStringList args = arguments;
        const QString filter = takeOption(args, QStringLiteral("--filter"));
        const QString sort = takeOption(args, QStringLiteral("--sort"));
        if (args.size() != 1) {
            err << "query needs one table name\n";
            return 2;
        }
        if (!isSortOrder(sort)) {
            err << "'" << sort << "' is not a sort order: give column names separated by ';' (the order is ascending)\n";
            return 1;
        }
        Dataset dataset;
        dataset.setTable(args.first());
        dataset.open();
        dataset.setFilter(filter);
        dataset.setSort(sort);

        printRows(dataset, out);
        return 0;
    }
};
VAJH_COMMAND(QueryCommand);

} // namespace
} // namespace vajh::cli
