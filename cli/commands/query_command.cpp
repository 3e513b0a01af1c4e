// query: prints a table through the dataset engine, with its filter and sort.
#include "command.h"

#include "data/dataset.h"

#include <vector>

namespace vajh::cli {
namespace {

// Appends a whole number's digits without making a string for it.
void appendNumber(QString &to, qlonglong number)
{
    char digits[24];
    int at = sizeof digits;
    qulonglong magnitude = number < 0 ? 0 - qulonglong(number) : qulonglong(number);
    do {
        digits[--at] = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (number < 0)
        digits[--at] = '-';
    to.append(QLatin1StringView(digits + at, qsizetype(sizeof digits) - at));
}

// Every shown row, tab-separated: numbers as plain digits, nulls as nothing. Cells are read by
// column index and in their own type, and the text goes out in large pieces.
void writeRows(const Dataset &dataset, QTextStream &out)
{
    const int columns = int(dataset.fields().size());
    std::vector<bool> isText;
    for (const Field &field : dataset.fields())
        isText.push_back(field.type == FieldType::Text);
    constexpr qsizetype kPiece = 1 << 16;
    QString buffer;
    buffer.reserve(kPiece + 4096);
    for (int row = 0; row < dataset.rowCount(); ++row) {
        for (int column = 0; column < columns; ++column) {
            if (column > 0)
                buffer.append(QLatin1Char('\t'));
            if (dataset.isNullAt(row, column))
                continue;
            if (isText[size_t(column)])
                buffer.append(dataset.textAt(row, column));
            else
                appendNumber(buffer, dataset.numberAt(row, column));
        }
        buffer.append(QLatin1Char('\n'));
        if (buffer.size() >= kPiece) {
            out << buffer;
            buffer.clear();
        }
    }
    out << buffer;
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
        Dataset dataset;
        dataset.setTable(args.first());
        dataset.open();
        dataset.setFilter(filter);
        dataset.setSort(sort);

        QStringList names;
        for (const Field &field : dataset.fields())
            names.append(field.name);
        out << names.join(QLatin1Char('\t')) << "\n";
        writeRows(dataset, out);
        return 0;
    }
};
VAJH_COMMAND(QueryCommand);

} // namespace
} // namespace vajh::cli
