/*
 * Finds a table cell by column name, matched regardless of case; with repeated names the first
 * column wins.
 */
#include "reports/report_data.h"

namespace vajh {

int ReportTable::columnIndex(const QString &column) const
{
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].compare(column, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant ReportTable::value(int row, const QString &column) const
{
    const int index = columnIndex(column);
    // A row shorter than the column list yields null for its missing cells.
    if (index < 0 || row < 0 || row >= rows.size() || index >= rows[row].size())
        return {};
    return rows[row][index];
}

} // namespace vajh
