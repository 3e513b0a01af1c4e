#pragma once

#include "data/store/field.h"
#include "movein/legacy_table_reader.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

namespace vajh {

// What a move-in copied, table by table.
struct LegacyImportReport
{
    struct Table
    {
        QString name;              // the store's table
        qint64 rows = 0;
        bool created = false;      // a request table the store did not have
        QStringList skippedColumns; // columns of the old file the store does not know
    };
    QList<Table> tables;
    QStringList skippedTables; // tables of the old file that are not the agency's data
    QString backupPath;        // the backup of the replaced store, when one was replaced

    qint64 totalRows() const;
    // The summary table the clerk sees: one line per table, then the skipped tables.
    QStringList summaryLines() const;
};

// Copies the agency's tables from the old program's file into the store: list_manb, list_tarh,
// masolin and every darkhast_vajh_<year>, all in one transaction and with every value exact. A value
// the store would refuse stops the copy with the table, row and column named, and nothing is written.
class LegacyImport
{
public:
    // table, rows copied so far, rows the table holds
    using Progress = std::function<void(const QString &table, qint64 done, qint64 total)>;

    explicit LegacyImport(LegacyTableReader &reader);
    void setProgress(Progress progress) { m_progress = std::move(progress); }

    // Into the store of the shared connection, whose data tables are emptied first when `replace`.
    // Throws DataError (in Persian) and rolls back on any refusal.
    LegacyImportReport copyIntoOpenStore(bool replace);

    // The whole move-in into the store file at `storePath`:
    // - no store yet: a new one is built beside it and put in place only when complete;
    // - a store without data: filled in one transaction;
    // - a store with data: refused unless `replace`, which backs it up first (`now` names the backup).
    // Refused while the program has the store open. The shared connection is closed afterwards.
    // On a server store the tables are made when missing and only a store without data is filled;
    // `replace` is refused there, since no backup can be made of it here.
    LegacyImportReport run(const QString &storePath, bool replace, const QDateTime &now);

    // The legacy table name -> the store's table ("" when the table is not copied).
    static QString targetTable(const QString &legacyName);

    // The value the store keeps for one value of the old file, exactly; throws DataError with the reason.
    static QVariant storeValue(const Field &field, const LegacyValue &value);

private:
    LegacyImportReport runOnServer(bool replace);
    LegacyImportReport::Table copyTable(const QString &legacyName, const QString &target);
    void report(const QString &table, qint64 done, qint64 total) const;

    LegacyTableReader &m_reader;
    Progress m_progress;
};

} // namespace vajh
