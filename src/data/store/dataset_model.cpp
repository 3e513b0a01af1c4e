/*
 * Shows a Dataset's shown rows as a flat Qt table model. Each model column names a dataset field,
 * and that name is turned into a field index at construction and again on every dataset reset, so
 * data() reads cells by index. A changed dataset row becomes one dataChanged over the whole row.
 */
#include "data/store/dataset_model.h"

#include "data/services/number_format.h"
#include "data/store/dataset.h"

namespace vajh {

DatasetModel::DatasetModel(Dataset *dataset, QList<Column> columns, QObject *parent)
    : QAbstractTableModel(parent), m_dataset(dataset), m_columns(std::move(columns))
{
    resolveColumns();
    // Columns are looked up again inside the reset because a reopened dataset may hold other
    // fields, and views must not read with the old indices.
    connect(dataset, &Dataset::rowsReset, this, [this] {
        beginResetModel();
        resolveColumns();
        endResetModel();
    });
    // The whole row is refreshed because the dataset reports only which row changed, not which
    // field.
    connect(dataset, &Dataset::rowChanged, this, [this](int row) {
        Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
    });
}

void DatasetModel::resolveColumns()
{
    // One entry per model column, in column order; -1 marks a field the dataset lacks, or no
    // dataset, and such columns show empty cells.
    m_fieldIndex.clear();
    for (const Column &column : m_columns)
        m_fieldIndex.append(m_dataset ? m_dataset->fieldIndex(column.field) : -1);
}

int DatasetModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_dataset ? 0 : m_dataset->rowCount();
}

int DatasetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant DatasetModel::data(const QModelIndex &index, int role) const
{
    // m_dataset is a QPointer, so a destroyed dataset reads as null here and the model shows no
    // rows.
    if (!index.isValid() || !m_dataset || index.row() >= m_dataset->rowCount())
        return {};
    if (m_hook) {
        const QVariant hooked = m_hook(index.row(), index.column(), role);
        // Only a valid result counts, so a hook returns an empty QVariant for the roles it leaves
        // to the model.
        if (hooked.isValid())
            return hooked;
    }
    const int fieldIndex = m_fieldIndex.value(index.column(), -1);
    if (fieldIndex < 0)
        return {};
    const QVariant value = m_dataset->valueAt(index.row(), fieldIndex);
    switch (role) {
    case Qt::DisplayRole:
        // Amount fields display through formatThousands; other fields show their text, with null
        // as "". EditRole gives editors the raw value.
        if (m_dataset->fields().at(fieldIndex).type == FieldType::Amount)
            return formatThousands(value);
        return value.isNull() ? QString() : value.toString();
    case Qt::EditRole:
        return value;
    default:
        return {};
    }
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return m_columns.value(section).title;
    return QAbstractTableModel::headerData(section, orientation, role);
}

} // namespace vajh
