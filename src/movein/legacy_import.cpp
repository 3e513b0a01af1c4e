/*
 * Copies the agency's tables from a LegacyTableReader into the store in one transaction. run
 * chooses the path: a server store goes through runOnServer, an existing store file is switched to
 * and backed up first when it holds data, and a missing store is built in a side file that is
 * renamed into place only when complete. copyIntoOpenStore maps legacy names with targetTable,
 * orders the copies, and empties the data tables when replacing. It then runs copyTable and
 * advanceCounterPastKeys for each table. copyTable plans columns with planColumns and converts
 * each value through storeValue into one prepared INSERT. Any DataError rolls the whole
 * transaction back.
 */
#include "movein/legacy_import.h"

#include "backup/store_backup.h"
#include "backup/store_in_use.h"
#include "data/services/data_error.h"
#include "data/services/file_moves.h"
#include "data/services/persian_date.h"
#include "data/services/test_pause.h"
#include "data/services/whole_number.h"
#include "data/store/columns.h"
#include "data/store/connection.h"
#include "data/store/field.h"
#include "data/store/store_dialect.h"
#include "data/store/store_files.h"
#include "data/store/store_schema.h"
#include "movein/store_contents.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

namespace vajh {
namespace {

// Besides the start and end of each table, progress is reported every this many rows; a table of
// 600 rows reports 0, 250, 500 and 600.
constexpr qint64 kProgressStep = 250;

// The message for a refused value or insert. A failed insert has no column, so the place names
// only the table and the row, counted from 1 in read order.
DataError refused(const QString &table, qint64 row, const QString &column, const QString &reason)
{
    const QString where = column.isEmpty() ? QStringLiteral("جدول %1، ردیف %2").arg(table).arg(row)
                                           : QStringLiteral("جدول %1، ردیف %2، ستون %3").arg(table).arg(row).arg(column);
    return DataError(QStringLiteral("انتقال متوقف شد و هیچ داده‌ای نوشته نشد. %1: %2").arg(where, reason));
}

// The store's field of each column of the old table, or none for a column the store does not know.
struct ColumnPlan
{
    QList<qsizetype> fieldOf; // per legacy column: index into fields, or -1
    FieldList fields;         // the store's fields that receive values, in insert order
};

// Matches each legacy column to a store field by name, ignoring case. fieldOf keeps one entry per
// legacy column, so row values can be placed by index. Example: legacy Id, name, NAME and Extra
// against store fields id and name give fieldOf {0, 1, -1, -1} and skipped {NAME, Extra}.
ColumnPlan planColumns(const QList<LegacyColumn> &legacy, const FieldList &store, QStringList &skipped)
{
    ColumnPlan plan;
    for (const LegacyColumn &column : legacy) {
        const auto match = std::find_if(store.cbegin(), store.cend(), [&](const Field &field) {
            return field.name.compare(column.name, Qt::CaseInsensitive) == 0;
        });
        const bool known = match != store.cend();
        // A second column of the same name (names differ only in case) is not copied twice.
        const bool taken = known && std::any_of(plan.fields.cbegin(), plan.fields.cend(),
                                                [&](const Field &field) { return field.name == match->name; });
        if (!known || taken) {
            plan.fieldOf.append(-1);
            skipped.append(column.name);
            continue;
        }
        plan.fieldOf.append(plan.fields.size());
        plan.fields.append(*match);
    }
    return plan;
}

// One positional mark per field, in the plan's order, which is also the order copyTable binds its
// values in.
QString insertStatement(const QString &table, const FieldList &fields)
{
    QStringList names;
    QStringList marks;
    for (const Field &field : fields) {
        names.append(StoreSchema::quotedName(field.name));
        marks.append(QStringLiteral("?"));
    }
    // Table and column names are the store's own (checked plain names), never the file's.
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(StoreSchema::quotedName(table), names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
}

// Runs on the shared connection, so inside copyIntoOpenStore the statement is part of the open
// transaction; a failure throws, and the caller rolls back.
void exec(const QString &sql)
{
    QSqlQuery query(Connection::database());
    if (!query.exec(sql))
        throw DataError(query.lastError().text());
}

// Keys are copied from the file, so the store's auto-number must go on after the highest of them
// (the server's counter does not move by itself when a key is given).
void advanceCounterPastKeys(const QString &table)
{
    QSqlQuery query(Connection::database());
    if (!query.exec(QStringLiteral("SELECT max(%1) FROM %2")
                        .arg(StoreSchema::quotedName(kRowKey), StoreSchema::quotedName(table)))
        || !query.next())
        throw DataError(query.lastError().text());
    // An empty table gives a null max, which toLongLong turns into 0.
    StoreDialect::advanceCounter(table, query.value(0).toLongLong());
}

// A store table's rank in the copy order: its place among the fixed tables, or 3 for any other
// table, which puts request tables after the fixed ones.
int tableOrder(const QString &target)
{
    static const QStringList fixed = StoreContents::fixedTables();
    const qsizetype at = fixed.indexOf(target);
    return at >= 0 ? int(at) : 3;
}

// The store's shared connection pointed at another file for the length of a move-in.
class StorePathSwitch
{
public:
    // Resetting before the switch drops any handle still on the previous file. The destructor
    // resets again and restores the previous path, even when the move-in throws.
    explicit StorePathSwitch(const QString &path) : m_previous(Connection::storePath())
    {
        Connection::reset();
        Connection::setStorePath(path);
    }
    ~StorePathSwitch()
    {
        Connection::reset();
        Connection::setStorePath(m_previous);
    }

private:
    QString m_previous;
};

} // namespace

qint64 LegacyImportReport::totalRows() const
{
    qint64 total = 0;
    for (const Table &table : tables)
        total += table.rows;
    return total;
}

// Pads names to the longest one, at least 18 characters wide, and row counts to 8, so the lines
// read as columns. A negative width in arg pads on the right.
QStringList LegacyImportReport::summaryLines() const
{
    QStringList lines;
    int width = 18;
    for (const Table &table : tables)
        width = std::max(width, int(table.name.size()));
    lines.append(QStringLiteral("%1  %2  %3").arg(QStringLiteral("جدول"), -width).arg(QStringLiteral("ردیف"), 8).arg(QStringLiteral("توضیح")));
    for (const Table &table : tables) {
        QStringList notes;
        if (table.created)
            notes.append(QStringLiteral("جدول تازه ساخته شد"));
        if (!table.skippedColumns.isEmpty())
            notes.append(QStringLiteral("ستون‌های منتقل‌نشده: ") + table.skippedColumns.join(QStringLiteral("، ")));
        lines.append(QStringLiteral("%1  %2  %3").arg(table.name, -width).arg(table.rows, 8).arg(notes.join(QStringLiteral("؛ "))));
    }
    lines.append(QStringLiteral("%1  %2").arg(QStringLiteral("جمع"), -width).arg(totalRows(), 8));
    if (!skippedTables.isEmpty())
        lines.append(QStringLiteral("جدول‌های منتقل‌نشده: ") + skippedTables.join(QStringLiteral("، ")));
    if (!backupPath.isEmpty())
        lines.append(QStringLiteral("پشتیبان بانک پیشین: ") + QDir::toNativeSeparators(backupPath));
    return lines;
}

LegacyImport::LegacyImport(LegacyTableReader &reader) : m_reader(reader)
{
}

// Fixed tables match regardless of case and come back in the store's spelling. A name made of the
// request prefix and 1 to 6 digits maps to that year's request table, but only when StoreSchema
// accepts the year.
QString LegacyImport::targetTable(const QString &legacyName)
{
    for (const QString &fixed : StoreContents::fixedTables())
        if (legacyName.compare(fixed, Qt::CaseInsensitive) == 0)
            return fixed;
    static const QRegularExpression yearTable(QStringLiteral("^%1(\\d{1,6})$").arg(RequestTable::kNamePrefix),
                                              QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = yearTable.match(legacyName);
    if (match.hasMatch() && StoreSchema::isValidYear(match.captured(1).toInt()))
        return StoreSchema::requestTableName(match.captured(1).toInt());
    return {};
}

void LegacyImport::report(const QString &table, qint64 done, qint64 total) const
{
    if (m_progress)
        m_progress(table, done, total);
}

// A null legacy value stays null for every field type. A key must parse as a whole number above
// zero; a key that does not parse counts as 0 and is refused. Fields other than text refuse an
// empty text instead of storing null. The English reasons here are wrapped by copyTable through
// refused.
QVariant LegacyImport::storeValue(const Field &field, const LegacyValue &value)
{
    if (!value)
        return QVariant();
    if (field.type == FieldType::AutoNumber) {
        const qlonglong key = wholeNumber(*value).value_or(0);
        if (key <= 0)
            throw DataError(QStringLiteral("'%1' is not a valid row key").arg(*value));
        return key;
    }
    // Texts go in exactly as read; an empty text stays an empty text.
    if (field.type == FieldType::Text)
        return coerceFieldValue(field, QVariant(*value));
    if (value->isEmpty())
        throw DataError(QStringLiteral("'' is not a valid number for field '%1'").arg(field.name));
    return coerceFieldValue(field, QVariant(*value));
}

LegacyImportReport::Table LegacyImport::copyTable(const QString &legacyName, const QString &target)
{
    LegacyImportReport::Table result;
    result.name = target;
    // Only a request table may be missing: addYear builds it from the year in its name, and any
    // other missing table stops the move-in.
    if (!StoreSchema::tableExists(target)) {
        static const QRegularExpression yearTable(QStringLiteral("^%1(\\d+)$").arg(RequestTable::kNamePrefix));
        const QRegularExpressionMatch year = yearTable.match(target);
        if (!year.hasMatch())
            throw DataError(QStringLiteral("بانک جدول %1 را ندارد؛ انتقال انجام نشد.").arg(target));
        StoreSchema::addYear(year.captured(1).toInt());
        result.created = true;
    }
    // planColumns adds the unmatched column names straight into the report.
    const ColumnPlan plan = planColumns(m_reader.columns(legacyName), StoreSchema::columnsOf(target), result.skippedColumns);
    const qint64 total = m_reader.rowCount(legacyName);
    report(target, 0, total);
    // With no column the store knows, no row is inserted, and the table is reported with zero
    // rows.
    if (plan.fields.isEmpty())
        return result;

    QSqlQuery insert(Connection::database());
    if (!insert.prepare(insertStatement(target, plan.fields)))
        throw DataError(insert.lastError().text());
    // The legacy columns again, used only to name the column in a refusal; index i matches the
    // row's value index.
    const QList<LegacyColumn> columns = m_reader.columns(legacyName);
    m_reader.readRows(legacyName, [&](const LegacyRow &row) {
        const qint64 number = result.rows + 1;
        QVariantList values(plan.fields.size());
        // Values beyond the planned columns are ignored. Fields that a short row lacks stay null.
        for (qsizetype i = 0; i < row.size() && i < plan.fieldOf.size(); ++i) {
            const qsizetype at = plan.fieldOf.at(i);
            if (at < 0)
                continue;
            // Rethrown through refused, so the clerk sees the table, row and column of the value.
            try {
                values[at] = storeValue(plan.fields.at(at), row.at(i));
            } catch (const DataError &error) {
                throw refused(target, number, columns.at(i).name, error.message());
            }
        }
        for (const QVariant &value : values)
            insert.addBindValue(value);
        if (!insert.exec())
            throw refused(target, number, QString(), insert.lastError().text());
        // Counts only rows actually inserted, so a refusal names the next row's number.
        result.rows = number;
        if (number % kProgressStep == 0)
            report(target, number, total);
    });
    // The final report uses the larger count, so done never exceeds total when the reader declared
    // fewer rows than it gave.
    report(target, result.rows, std::max(total, result.rows));
    return result;
}

LegacyImportReport LegacyImport::copyIntoOpenStore(bool replace)
{
    LegacyImportReport result;
    QList<QPair<QString, QString>> copies; // legacy name, store table
    // Tables with no store counterpart are listed as skipped. Two legacy names that map to one
    // store table, for example names differing only in case, refuse the move-in.
    for (const QString &name : m_reader.tableNames()) {
        const QString target = targetTable(name);
        if (target.isEmpty())
            result.skippedTables.append(name);
        else if (std::any_of(copies.cbegin(), copies.cend(), [&](const auto &copy) { return copy.second == target; }))
            throw DataError(QStringLiteral("فایل دو جدول به نام %1 دارد؛ انتقال انجام نشد.").arg(target));
        else
            copies.append({name, target});
    }
    if (copies.isEmpty())
        throw DataError(QStringLiteral("فایل هیچ‌یک از جدول‌های list_manb، list_tarh، masolin و darkhast_vajh_<سال> را ندارد؛ انتقال انجام نشد."));
    // The stable sort puts the fixed tables first, in their listed order, then the request tables
    // ordered by name.
    std::stable_sort(copies.begin(), copies.end(), [](const auto &a, const auto &b) {
        const int left = tableOrder(a.second);
        const int right = tableOrder(b.second);
        return left != right ? left < right : a.second < b.second;
    });

    QSqlDatabase db = Connection::database();
    if (!db.transaction())
        throw DataError(db.lastError().text());
    try {
        // The data check and the deletes run inside the transaction, so a refusal or rollback
        // leaves the earlier data in place.
        if (!replace && StoreContents::holdsData())
            throw DataError(QStringLiteral("بانک داده‌های دیگری دارد؛ برای جایگزینی آنها --replace را بدهید."));
        if (replace)
            for (const QString &table : StoreContents::dataTables())
                if (StoreSchema::tableExists(table))
                    exec(QStringLiteral("DELETE FROM %1").arg(StoreSchema::quotedName(table)));
        for (const auto &copy : copies) {
            result.tables.append(copyTable(copy.first, copy.second));
            // Each table's counter is moved right after its rows, still within the transaction.
            advanceCounterPastKeys(copy.second);
        }
        if (!db.commit())
            throw DataError(db.lastError().text());
    } catch (...) {
        db.rollback();
        throw;
    }
    return result;
}

LegacyImportReport LegacyImport::runOnServer(bool replace)
{
    const QString store = Connection::storeDescription();
    // A replacement on a server is refused before anything is touched.
    if (replace)
        throw DataError(QStringLiteral("بانک روی سرور PostgreSQL است (%1) و این برنامه از آن پشتیبان نمی‌گیرد؛ "
                                       "پیش از جایگزینی با pg_dump پشتیبان بگیرید و انتقال را در پایگاه خالی تازه‌ای انجام دهید.")
                            .arg(store));
    // The tables are made, up to the year after the current one, before the data check;
    // copyIntoOpenStore checks again within its transaction.
    StoreSchema::prepareStore(Connection::storePath(), PersianDate::currentYear() + 1);
    if (StoreContents::holdsData())
        throw DataError(QStringLiteral("بانک %1 داده دارد؛ انتقال فقط در بانک خالی انجام می‌شود.").arg(store));
    return copyIntoOpenStore(false);
}

LegacyImportReport LegacyImport::run(const QString &storePath, bool replace, const QDateTime &now)
{
    if (Connection::config().isServer())
        return runOnServer(replace);
    // Nothing opens the store while it is filled or replaced, and nothing fills it while it is open.
    const QString store = StoreFiles::realPath(storePath);
    // The in-use mark is held for the whole move-in, whichever path below is taken.
    const StoreInUse mark(store, StoreInUse::Use::Replacing, QStringLiteral("انتقال از فایل برنامه قبلی"));
    if (QFileInfo::exists(store)) {
        QString backup;
        StorePathSwitch switched(store);
        // The data check runs on the connection switched to the real store path.
        if (StoreContents::holdsData()) {
            if (!replace)
                throw DataError(QStringLiteral("بانک %1 داده دارد؛ برای جایگزینی آن --replace را بدهید (پیش از آن پشتیبان گرفته می‌شود).")
                                    .arg(QDir::toNativeSeparators(store)));
            // The backup is taken before copyIntoOpenStore deletes any row.
            backup = StoreBackup::copyNow(storePath, now);
        }
        pauseForTests("move-in");
        // A store that exists but holds no data is filled here without a backup.
        LegacyImportReport result = copyIntoOpenStore(replace);
        result.backupPath = backup;
        return result;
    }

    // No store yet: build the new one under a side name, so an interrupted move-in leaves none.
    const QString side = StoreFiles::createSideFile(store, StoreFiles::Side::MoveIn);
    try {
        pauseForTests("move-in");
        StoreSchema::createIfMissing(side, PersianDate::currentYear() + 1);
        LegacyImportReport result;
        {
            StorePathSwitch switched(side);
            result = copyIntoOpenStore(false);
        }
        QString error;
        // The rename refuses to overwrite; if a store appeared meanwhile, the move-in is refused
        // and the side file is removed.
        if (!FileMoves::renameWithoutReplacing(side, store, &error))
            throw DataError(QStringLiteral("بانک %1 در همین میان ساخته شد؛ انتقال انجام نشد (%2).")
                                .arg(QDir::toNativeSeparators(store), error));
        // The folder is synced so the rename persists.
        FileMoves::syncFolder(QFileInfo(store).absolutePath());
        StoreFiles::removeSideFile(side);
        return result;
    } catch (...) {
        StoreFiles::removeSideFile(side);
        throw;
    }
}

} // namespace vajh
