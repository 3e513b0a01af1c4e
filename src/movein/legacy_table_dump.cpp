/*
 * Turns every table of a LegacyTableReader into one QDataStream and reads it back into a
 * LegacyTablesInMemory. The stream starts with a header of table names, typed columns and declared
 * row counts. Then come each table's rows, each tagged kRow, with kEndOfTable after each table and
 * kEndOfStream at the end. read checks the stream's status after each step and caps every count,
 * so a cut or garbled stream becomes a DataError and never a huge allocation.
 */
#include "movein/legacy_table_dump.h"

#include "data/services/data_error.h"
#include "movein/legacy_tables_in_memory.h"

#include <QDataStream>
#include <QIODevice>

namespace vajh::LegacyTableDump {
namespace {

constexpr quint32 kMagic = 0x766a6d31; // "vjm1"
// Both ends fix the stream version, so strings and numbers are encoded alike in the writing and
// reading processes.
constexpr QDataStream::Version kVersion = QDataStream::Qt_6_0;
constexpr quint8 kRow = 1;
constexpr quint8 kEndOfTable = 2;
constexpr quint8 kEndOfStream = 3;
// Far beyond any table of the old program; a count beyond it is a damaged stream.
constexpr quint32 kMostColumns = 4096;

DataError damaged()
{
    return DataError(QStringLiteral("داده‌هایی که از فایل برنامه قبلی خوانده شد ناقص است."));
}

void check(const QDataStream &in)
{
    if (in.status() != QDataStream::Ok)
        throw damaged();
}

} // namespace

void write(LegacyTableReader &reader, QIODevice &out)
{
    QDataStream stream(&out);
    stream.setVersion(kVersion);
    const QStringList names = reader.tableNames();
    stream << kMagic << quint32(names.size());
    for (const QString &name : names) {
        const QList<LegacyColumn> columns = reader.columns(name);
        stream << name << quint32(columns.size());
        for (const LegacyColumn &column : columns)
            stream << column.name << quint8(column.type);
        stream << qint64(reader.rowCount(name));
    }
    for (const QString &name : names) {
        reader.readRows(name, [&](const LegacyRow &row) {
            stream << kRow << quint32(row.size());
            for (const LegacyValue &value : row) {
                // A presence flag comes before each value, so a null and an empty text stay
                // distinct.
                stream << bool(value);
                if (value)
                    stream << *value;
            }
        });
        stream << kEndOfTable;
    }
    stream << kEndOfStream;
}

std::unique_ptr<LegacyTableReader> read(const QByteArray &bytes)
{
    QDataStream in(bytes);
    in.setVersion(kVersion);
    quint32 magic = 0;
    quint32 tableCount = 0;
    in >> magic >> tableCount;
    check(in);
    // The table count is capped by the same bound as the columns.
    if (magic != kMagic || tableCount > kMostColumns)
        throw damaged();
    using Table = LegacyTablesInMemory::Table;
    QList<Table> tables(tableCount);
    for (Table &table : tables) {
        quint32 columnCount = 0;
        in >> table.name >> columnCount;
        check(in);
        if (columnCount > kMostColumns)
            throw damaged();
        for (quint32 i = 0; i < columnCount; ++i) {
            LegacyColumn column;
            quint8 type = 0;
            in >> column.name >> type;
            // An unknown type code becomes Other instead of refusing the stream.
            column.type = type <= quint8(LegacyColumnType::Other) ? LegacyColumnType(type) : LegacyColumnType::Other;
            table.columns.append(column);
        }
        qint64 declaredRows = 0;
        in >> declaredRows;
        check(in);
        table.declaredRows = declaredRows;
    }
    for (Table &table : tables) {
        for (;;) {
            quint8 tag = 0;
            in >> tag;
            check(in);
            if (tag == kEndOfTable)
                break;
            quint32 size = 0;
            in >> size;
            check(in);
            // Any tag other than a row or an end of table marks the stream as damaged.
            if (tag != kRow || size > kMostColumns)
                throw damaged();
            LegacyRow row;
            row.reserve(size);
            for (quint32 i = 0; i < size; ++i) {
                bool present = false;
                in >> present;
                QString value;
                if (present)
                    in >> value;
                row.append(present ? LegacyValue(value) : LegacyValue());
            }
            // A read that runs short inside the row leaves the status bad, and the row is refused
            // here.
            check(in);
            table.rows.append(row);
        }
    }
    quint8 end = 0;
    in >> end;
    check(in);
    // Bytes after the end mark also refuse the stream, so only exactly one whole stream is
    // accepted.
    if (end != kEndOfStream || !in.atEnd())
        throw damaged();
    // The reader is built only after the entire stream has checked out.
    auto reader = std::make_unique<LegacyTablesInMemory>();
    for (Table &table : tables)
        reader->add(std::move(table));
    return reader;
}

} // namespace vajh::LegacyTableDump
