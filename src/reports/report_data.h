#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace vajh {

class Dataset;

// Rows of one named data source of a report, copied out of whatever held them.
struct ReportTable
{
    QStringList columns;
    QVector<QVariantList> rows;

    int columnIndex(const QString &column) const; // names ignore case; -1 when missing
    // Null for a missing column or row.
    QVariant value(int row, const QString &column) const;

    // The rows a dataset shows (filter and sort applied), in its order. Empty columns: every field.
    static ReportTable fromDataset(const Dataset &dataset, const QStringList &columns = {});
};

// Everything a report run reads: named tables and the texts of memos filled by name before the run.
struct ReportData
{
    QHash<QString, ReportTable> tables;
    QHash<QString, QString> memos;
};

} // namespace vajh
