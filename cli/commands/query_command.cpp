/*
 * Prints any store table through the Dataset engine, so the filter and sort options behave as they
 * do in the registers. The sort text is checked first; then the table is opened, the filter and
 * sort are applied, and printRows writes the header and tab-separated rows in the text format
 * described in setDetails. A sort that fails the check exits with 1 before the table is opened. No
 * exit path other than 0 and 1 appears in run.
 */
#include "query_command.h"

#include "data/store/dataset.h"
#include "row_printer.h"

#include <QRegularExpression>

namespace vajh::cli {
namespace {

// Column names separated by ";", as the engine sorts; each name is checked when the sort is set.
// Anything more ("cod_tarh desc") would be taken for a name the engine does not sort by.
bool isSortOrder(const QString &sort)
{
    // The pattern finds blanks between two non-blank characters. "cod_tarh desc" matches and is
    // refused, while " cod_tarh ; Cod_manb " passes because its blanks sit only at the edges of
    // each part.
    static const QRegularExpression blankInside(QStringLiteral("\\S\\s+\\S"));
    // An empty --sort splits into one empty part that cannot match, so no sort is accepted.
    for (const QString &part : sort.split(QLatin1Char(';')))
        if (blankInside.match(part).hasMatch())
            return false;
    return true;
}

} // namespace

QueryCommand::QueryCommand()
    : Command(QStringLiteral("query"), QStringLiteral("print a table's rows, tab-separated, through the dataset engine"),
              QStringLiteral("query needs one table name"))
{
    addArgument(QStringLiteral("TABLE"), QStringLiteral("a table of the store, for example list_tarh"));
    addOption(QStringLiteral("filter"), QStringLiteral("EXPR"),
              QStringLiteral("a filter expression, as the registers filter: Cod_manb = '1' and onvan_tarh like '*x*'"));
    addOption(QStringLiteral("sort"), QStringLiteral("COLS"), QStringLiteral("column names separated by ';' (the order is ascending)"));
    setDetails(QStringLiteral("Prints the column names, then one line per row, the fields separated by tabs, as PostgreSQL's text\n"
                              "format writes them: in a text, tab, CR, LF and backslash are written \\t, \\r, \\n and \\\\;\n"
                              "NULL is written \\N, and an empty text is nothing."));
}

int QueryCommand::run(const QCommandLineParser &arguments, QTextStream &out, QTextStream &err)
{
    const QString sort = arguments.value(QStringLiteral("sort"));
    if (!isSortOrder(sort)) {
        err << "'" << sort << "' is not a sort order: give column names separated by ';' (the order is ascending)\n";
        return 1;
    }
    Dataset dataset;
    dataset.setTable(arguments.positionalArguments().constFirst());
    dataset.open();
    dataset.setFilter(arguments.value(QStringLiteral("filter")));
    dataset.setSort(sort);

    printRows(dataset, out);
    return 0;
}

} // namespace vajh::cli
