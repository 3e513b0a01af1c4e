#include "backup/store_copy.h"

#include "backup/store_in_use.h"
#include "data/services/data_error.h"
#include "data/services/file_moves.h"
#include "data/services/test_pause.h"
#include "data/store/column_store.h"
#include "data/store/columns.h"
#include "data/store/connection.h"
#include "data/store/snapshot_reader.h"
#include "data/store/store_files.h"
#include "data/store/store_schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <optional>
#include <vector>

namespace vajh {
namespace {

const QString kOperation = QStringLiteral("رونوشت بانک");

// Statements carry at most this many values, well under either engine's limit of bound values.
constexpr int kValuesPerStatement = 1000;

// One table of the source as read: its columns, its rows by key, and its auto-number counter.
struct TableImage
{
    QString name;
    FieldList fields;
    ColumnStore rows;
    qint64 counter = 0;
};

struct StoreImage
{
    std::vector<TableImage> tables;
    QStringList skippedTables;
    QString identity;
};

QString nativePath(const QString &path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

// The shared connection pointed at another store for the length of a scope, then back.
class StoreSwitch
{
public:
    StoreSwitch(const StoreConfig &config, const QString &path)
        : m_config(Connection::config()), m_path(Connection::storePath())
    {
        Connection::reset();
        Connection::setConfig(config);
        Connection::setStorePath(path);
    }
    ~StoreSwitch()
    {
        Connection::reset();
        Connection::setConfig(m_config);
        Connection::setStorePath(m_path);
    }
    StoreSwitch(const StoreSwitch &) = delete;
    StoreSwitch &operator=(const StoreSwitch &) = delete;

private:
    StoreConfig m_config;
    QString m_path;
};

void rollBack()
{
    try {
        QSqlQuery(Connection::database()).exec(QStringLiteral("ROLLBACK"));
    } catch (const DataError &) {
        // The connection is gone; the engine has dropped the transaction with it.
    }
}

QString columnList(const FieldList &fields)
{
    QStringList names;
    for (const Field &field : fields)
        names.append(StoreSchema::quotedName(field.name));
    return names.join(QStringLiteral(", "));
}

qint64 highestKey(const TableImage &table)
{
    const auto key = std::find_if(table.fields.cbegin(), table.fields.cend(),
                                  [](const Field &field) { return field.type == FieldType::AutoNumber; });
    if (key == table.fields.cend())
        return 0;
    const int column = int(key - table.fields.cbegin());
    qint64 highest = 0;
    for (int row = 0; row < table.rows.rowCount(); ++row)
        if (!table.rows.isNull(row, column))
            highest = std::max(highest, qint64(table.rows.number(row, column)));
    return highest;
}

// Every table of ours in one snapshot of the shared connection's store, rows in key order.
StoreImage readStore()
{
    StoreImage image;
    StoreDialect::beginSnapshot();
    try {
        image.identity = StoreDialect::storeIdentity();
        const QStringList ours = StoreSchema::tablesOfOurs();
        // A store setting that names the wrong database or file must not pass for an empty agency.
        if (ours.isEmpty())
            throw DataError(QStringLiteral("هیچ‌یک از جدول‌های این برنامه در آن نیست."));
        for (const QString &name : StoreSchema::tableNames())
            if (!ours.contains(name) && !name.startsWith(QLatin1String("sqlite_"))) // the engine's own
                image.skippedTables.append(name);
        for (const QString &name : ours) {
            TableImage table;
            table.name = name.toLower();
            table.fields = StoreSchema::columnsOf(name);
            const bool keyed = std::any_of(table.fields.cbegin(), table.fields.cend(),
                                           [](const Field &field) { return field.type == FieldType::AutoNumber; });
            QString sql = QStringLiteral("SELECT %1 FROM %2").arg(StoreSchema::selectList(table.fields), StoreSchema::quotedName(name));
            if (keyed)
                sql += QStringLiteral(" ORDER BY %1").arg(StoreSchema::quotedName(kRowKey));
            FieldList fields = table.fields;
            table.rows = SnapshotReader::read(sql, fields, table.fields);
            table.counter = std::max(StoreDialect::counterOf(name), highestKey(table));
            image.tables.push_back(std::move(table));
        }
        Connection::exec(QStringLiteral("COMMIT"));
    } catch (...) {
        rollBack();
        throw;
    }
    return image;
}

bool holdsRow(const QString &table)
{
    QSqlQuery query(Connection::database());
    if (!query.exec(QStringLiteral("SELECT 1 FROM %1 LIMIT 1").arg(StoreSchema::quotedName(table))))
        throw DataError(StoreDialect::messageOf(query.lastError()));
    return query.next();
}

// A value of the snapshot as it is bound: typed as its field, null as a null of that type.
QVariant boundValue(const ColumnStore &rows, int row, int column, const Field &field)
{
    if (field.type == FieldType::Text) {
        if (rows.isNull(row, column))
            return QVariant(QMetaType::fromType<QString>());
        // A null QString would be bound as NULL: an empty text stays an empty text.
        QString text = rows.text(row, column).toString();
        return text.isNull() ? QVariant(QStringLiteral("")) : QVariant(text);
    }
    if (field.type == FieldType::Integer)
        return rows.isNull(row, column) ? QVariant(QMetaType::fromType<int>()) : QVariant(int(rows.number(row, column)));
    return rows.isNull(row, column) ? QVariant(QMetaType::fromType<qlonglong>()) : QVariant(qlonglong(rows.number(row, column)));
}

// The target's spelling of each source column; a column the target lacks would be lost.
FieldList targetColumns(const TableImage &table)
{
    const FieldList target = StoreSchema::columnsOf(table.name);
    FieldList matched;
    for (const Field &field : table.fields) {
        const auto found = std::find_if(target.cbegin(), target.cend(), [&](const Field &candidate) {
            return candidate.name.compare(field.name, Qt::CaseInsensitive) == 0;
        });
        if (found == target.cend())
            throw DataError(QStringLiteral("جدول %1 در مقصد ستون %2 را ندارد.").arg(table.name, field.name));
        matched.append(*found);
    }
    return matched;
}

QString insertStatement(const QString &table, const FieldList &columns, int rows)
{
    const QString row = QLatin1Char('(') + QStringList(columns.size(), QStringLiteral("?")).join(QLatin1Char(',')) + QLatin1Char(')');
    const QStringList marks(rows, row); // "(?,?,…)" for each row
    return QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
        .arg(StoreSchema::quotedName(table), columnList(columns), marks.join(QLatin1Char(',')));
}

void insertRows(const TableImage &table)
{
    if (table.fields.isEmpty() || table.rows.rowCount() == 0)
        return;
    const FieldList columns = targetColumns(table);
    const int perStatement = std::max(1, kValuesPerStatement / int(columns.size()));
    QSqlQuery full(Connection::database());
    std::optional<int> prepared; // rows of the statement `full` holds
    for (int first = 0; first < table.rows.rowCount(); first += perStatement) {
        const int count = std::min(perStatement, table.rows.rowCount() - first);
        if (prepared != count) {
            if (!full.prepare(insertStatement(table.name, columns, count)))
                throw DataError(QStringLiteral("جدول %1: %2").arg(table.name, StoreDialect::messageOf(full.lastError())));
            prepared = count;
        }
        for (int row = first; row < first + count; ++row)
            for (int column = 0; column < table.fields.size(); ++column)
                full.addBindValue(StoreDialect::bound(boundValue(table.rows, row, column, table.fields.at(column))));
        if (!full.exec())
            throw DataError(QStringLiteral("جدول %1: %2").arg(table.name, StoreDialect::messageOf(full.lastError())));
    }
}

// Writes the image into the shared connection's store, all of it or nothing.
void writeStore(const StoreImage &image)
{
    if (StoreDialect::storeIdentity() == image.identity)
        throw DataError(QStringLiteral("مبدأ و مقصد یک بانک‌اند."));
    const QStringList existing = StoreSchema::tablesOfOurs();
    StoreDialect::beginWriteOfStore(existing);
    try {
        for (const QString &table : existing)
            if (holdsRow(table))
                throw DataError(QStringLiteral("جدول %1 در مقصد ردیف دارد؛ رونوشت فقط در بانکی نوشته می‌شود که "
                                               "جدول‌های این برنامه در آن هیچ ردیفی ندارند (بانک‌ها یکی نمی‌شوند).")
                                    .arg(table));
        QList<int> years;
        for (const TableImage &table : image.tables)
            if (const int year = StoreSchema::yearOfRequestTable(table.name))
                years.append(year);
        StoreSchema::ensureTables(years);
        for (const TableImage &table : image.tables) {
            insertRows(table);
            StoreDialect::advanceCounter(table.name, table.counter);
        }
        Connection::exec(QStringLiteral("COMMIT"));
    } catch (...) {
        rollBack();
        throw;
    }
}

bool isStoreFile(const QString &path)
{
    QFile file(path);
    static const QByteArray header("SQLite format 3\0", 16);
    return file.open(QIODevice::ReadOnly) && file.read(header.size()) == header;
}

// A store file that does not exist yet: built whole under a side name, then renamed into place.
void writeNewFile(const StoreImage &image, const QString &path)
{
    const QString side = StoreFiles::createSideFile(path, StoreFiles::Side::Copy);
    try {
        {
            StoreSwitch store(StoreConfig(), side);
            writeStore(image);
        }
        QString error;
        if (!FileMoves::renameWithoutReplacing(side, QFileInfo(path).absoluteFilePath(), &error))
            throw DataError(QStringLiteral("فایل %1 در همین میان پیدا شد یا نامش داده نشد (%2).").arg(nativePath(path), error));
        FileMoves::syncFolder(QFileInfo(path).absolutePath());
    } catch (...) {
        StoreFiles::removeSideFile(side);
        throw;
    }
}

void writeTarget(const StoreImage &image, const StoreCopy::Target &target)
{
    if (target.isServer()) {
        StoreSwitch store(target.server, Connection::storePath());
        writeStore(image);
        return;
    }
    if (!QFileInfo::exists(target.file) && !QFileInfo(target.file).isSymLink()) {
        writeNewFile(image, target.file);
        return;
    }
    // Reading the header of the source store (or its log) here would drop the engine's locks on it.
    if (Connection::namesStoreFile(target.file))
        throw DataError(QStringLiteral("مبدأ و مقصد یک بانک‌اند: «%1» خود بانک مبدأ یا یکی از فایل‌های کنار آن است.")
                            .arg(nativePath(target.file)));
    if (!QFileInfo(target.file).isFile() || !isStoreFile(target.file))
        throw DataError(QStringLiteral("«%1» پیش از این هست و بانک این برنامه نیست؛ نام فایلی را بدهید که هنوز نیست.")
                            .arg(nativePath(target.file)));
    StoreSwitch store(StoreConfig(), target.file);
    writeStore(image);
}

} // namespace

QString StoreCopy::Target::description() const
{
    return isServer() ? server.description() : nativePath(file);
}

qint64 StoreCopy::Report::totalRows() const
{
    qint64 total = 0;
    for (const auto &table : tables)
        total += table.second;
    return total;
}

StoreCopy::Report StoreCopy::copy(const Target &target)
{
    // No one writes a source file while it is copied: rows written after the reading would stay
    // behind.
    std::optional<StoreInUse> sourceMark;
    if (!Connection::config().isServer())
        sourceMark.emplace(Connection::storePath(), StoreInUse::Use::Replacing, kOperation);
    // Nothing opens a target file while it is filled, nor fills it while it is open.
    std::optional<StoreInUse> targetMark;
    if (!target.isServer())
        targetMark.emplace(target.file, StoreInUse::Use::Replacing, kOperation);
    StoreImage image;
    try {
        image = readStore();
    } catch (const DataError &error) {
        throw DataError(QStringLiteral("بانک مبدأ «%1» خوانده نشد و چیزی نوشته نشد: %2")
                            .arg(Connection::storeDescription(), error.message()));
    }
    pauseForTests("copy");
    try {
        writeTarget(image, target);
    } catch (const DataError &error) {
        throw DataError(QStringLiteral("رونوشت به «%1» انجام نشد و در آن چیزی نوشته نشد: %2")
                            .arg(target.description(), error.message()));
    }
    Report report;
    for (const TableImage &table : image.tables)
        report.tables.append({table.name, table.rows.rowCount()});
    report.skippedTables = image.skippedTables;
    return report;
}

} // namespace vajh
