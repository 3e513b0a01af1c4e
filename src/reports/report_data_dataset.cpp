// Copies a dataset's shown rows into a report table; kept apart so the engine needs no store.
#include "reports/report_data.h"

#include "data/store/dataset.h"

namespace vajh {

ReportTable ReportTable::fromDataset(const Dataset &dataset, const QStringList &columns)
{
    ReportTable table;
    QVector<int> indices;
    if (columns.isEmpty()) {
        for (const Field &field : dataset.fields()) {
            table.columns.append(field.name);
            indices.append(dataset.fieldIndex(field.name));
        }
    } else {
        for (const QString &column : columns) {
            table.columns.append(dataset.field(column).name); // throws for a missing column
            indices.append(dataset.fieldIndex(column));
        }
    }
    for (int row = 0; row < dataset.rowCount(); ++row) {
        QVariantList values;
        values.reserve(indices.size());
        for (int index : indices)
            values.append(index < 0 ? QVariant() : dataset.valueAt(row, index));
        table.rows.append(values);
    }
    return table;
}

} // namespace vajh
