/*
 * Holds the window-free steps of writing a fund request, working on a Dataset. It builds the
 * listing queries of the year's requests and of the projects, and completes a typed date against
 * today and the fiscal year. It adds up line amounts through AmountSum and deletes zero-amount
 * lines across the whole year table. openRequestList and deleteZeroAmountLines reopen or filter
 * the Dataset they are given, so they change what its caller sees.
 */
#include "requests/request_book.h"

#include "data/services/amount.h"
#include "data/store/columns.h"
#include "data/store/dataset.h"
#include "data/store/store_schema.h"

namespace vajh::RequestBook {

QString requestListSql(int year)
{
    // The year is a checked integer, so the table name holds digits only.
    using namespace RequestTable;
    return QStringLiteral("SELECT DISTINCT %1,%2,%3,%4 FROM         %5 order by %1")
        .arg(kRequestNumber, kDate, kSourceCode, kSourceTitle, StoreSchema::requestTableName(year));
}

void openRequestList(Dataset &list, int year)
{
    // The query is bound to the year's table name as well as to its SQL.
    list.setQuery(requestListSql(year), StoreSchema::requestTableName(year));
    list.open();
}

QString distinctProjectsSql()
{
    using namespace ProjectTable;
    return QStringLiteral("SELECT DISTINCT %1.%2, %1.%3\n"
                          "FROM %1\n"
                          "ORDER BY %1.%2;")
        .arg(kName, kNumber, kTitle);
}

void useDistinctProjects(Dataset &list)
{
    list.setQuery(distinctProjectsSql(), ProjectTable::kName);
}

// `typed` is the box's digits. For example, with year "1403" the typed "1503" becomes "150303" and
// then "03/03/15". The typed "153" pads its month to "150303" as well. With today "03/05/12", the
// typed "7" gives "03/05/07".
CompletedDate completeDate(const QString &typed, const QString &today, const QString &year)
{
    const QString shortYear = year.right(2);
    QString text = typed;
    // Day and month typed without the year take the fiscal year, so they read as ddmmyy below.
    if (text.size() == 4)
        text += shortYear;
    else if (text.size() == 3)
        text = text.left(2) + QLatin1Char('0') + text.mid(2) + shortYear;

    const QString prefix = today.left(6); // yy/mm/
    switch (text.size()) {
    case 0:
        return {today};
    case 1:
        return {prefix + QLatin1Char('0') + text};
    case 2:
        return {prefix + text};
    case 6:
        return {text.mid(4, 2) + QLatin1Char('/') + text.mid(2, 2) + QLatin1Char('/') + text.left(2)};
    // Lengths 5, 7 and 8 come back unchanged. Only lengths above 8 ask for the too-long message.
    default:
        break;
    }
    return {text, text.size() > 8};
}

bool isMissingProject(const QString &projectNumber)
{
    return projectNumber.isEmpty() || projectNumber == QLatin1String("NULL");
}

qlonglong requestTotal(const QVariantList &amounts)
{
    // Each amount goes through AmountSum, whose checkedRequestTotal throws rather than returning a
    // wrapped total.
    AmountSum sum;
    for (const QVariant &amount : amounts)
        sum.add(amount);
    return sum.checkedRequestTotal();
}

qlonglong lineTotal(const Dataset &lines)
{
    // Reads each row the dataset holds by index, without moving its current line.
    const int column = lines.fieldIndex(RequestTable::kAmount);
    QVariantList amounts;
    amounts.reserve(lines.rowCount());
    for (int row = 0; row < lines.rowCount(); ++row)
        amounts.append(lines.valueAt(row, column));
    return requestTotal(amounts);
}

void deleteZeroAmountLines(Dataset &lines)
{
    const QString remembered = lines.filter();
    // Closing and reopening reloads the table. The zero filter is then applied to the whole table,
    // not to the request shown before.
    lines.close();
    lines.open();
    lines.setFilter(RequestTable::kAmount + QStringLiteral(" = 0"));
    // The first matching line is removed until none is left, so a removal that fails throws
    // instead of looping.
    while (lines.recordCount() > 0) {
        lines.first();
        lines.remove();
    }
    lines.setFilter(remembered);
    lines.first();
}

} // namespace vajh::RequestBook
