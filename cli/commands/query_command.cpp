// query: prints a table through the dataset engine, with its filter and sort.
#include "command.h"

#include "data/dataset.h"

namespace vajh::cli {
namespace {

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
