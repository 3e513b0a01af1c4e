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
    if (index < 0 || row < 0 || row >= rows.size() || index >= rows[row].size())
        return {};
    return rows[row][index];
}

void ReportTable::addRow(const QVariantMap &values)
{
    QVariantList row(columns.size());
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const int index = columnIndex(it.key());
        Q_ASSERT_X(index >= 0, "ReportTable::addRow", qPrintable(it.key()));
        if (index >= 0)
            row[index] = it.value();
    }
    rows.append(row);
}

} // namespace vajh
