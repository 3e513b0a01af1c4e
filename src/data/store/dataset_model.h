#pragma once

#include <QAbstractTableModel>
#include <QPointer>
#include <QStringList>

#include <functional>

namespace vajh {

class Dataset;

// A table model over a dataset's shown rows, for grids. Amount columns display with "#,".
class DatasetModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    struct Column
    {
        QString field;
        QString title;
    };

    explicit DatasetModel(Dataset *dataset, QList<Column> columns, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    Dataset *dataset() const { return m_dataset; }
    QString fieldAt(int column) const { return m_columns.value(column).field; }

    // Extra roles (row colours and the like) supplied by the window: (row, column, role) -> value.
    using RoleHook = std::function<QVariant(int row, int column, int role)>;
    void setRoleHook(RoleHook hook) { m_hook = std::move(hook); }

private:
    QPointer<Dataset> m_dataset;
    QList<Column> m_columns;
    QList<int> m_fieldIndex;
    RoleHook m_hook;
    void resolveColumns();
};

} // namespace vajh
