#include "movein/mdb_table_reader.h"

#include "data/services/data_error.h"
#include "data/services/library_on_demand.h"

#include <QDir>
#include <QFileInfo>

#include <memory>
#include <vector>

// glib first: mdbtools.h uses its types without including it. The Windows build's libmdb is made
// without GLib and its mdbtools.h brings the small stand-in it was built with.
#if __has_include(<glib.h>)
#include <glib.h>
#endif
#include <mdbtools.h>

namespace vajh {
namespace {

// Row offsets on a Jet 4 data page carry flags in their top bits.
constexpr int kRowOffsetMask = 0x1fff;

struct TableDeleter
{
    void operator()(MdbTableDef *table) const { VAJH_LIBMDB(mdb_free_tabledef)(table); }
};
using TablePtr = std::unique_ptr<MdbTableDef, TableDeleter>;

LegacyColumnType typeOf(int mdbType)
{
    switch (mdbType) {
    case MDB_BYTE:
    case MDB_INT:
    case MDB_LONGINT:
        return LegacyColumnType::Integer;
    case MDB_NUMERIC:
        return LegacyColumnType::Numeric;
    case MDB_TEXT:
    case MDB_MEMO:
        return LegacyColumnType::Text;
    default:
        return LegacyColumnType::Other;
    }
}

} // namespace

struct MdbTableReader::Handle
{
    MdbHandle *mdb = nullptr;
};

MdbTableReader::MdbTableReader(const QString &path) : m_handle(new Handle), m_path(path)
{
    if (!QFileInfo(path).isFile()) {
        delete m_handle;
        throw DataError(QStringLiteral("فایل %1 پیدا نشد.").arg(QDir::toNativeSeparators(path)));
    }
    // UTF-8, never the Windows code page, which cannot name a folder such as C:\Users\<Persian
    // name>: the Windows build's libmdb opens UTF-8 names through the wide-character calls.
    m_handle->mdb = VAJH_LIBMDB(mdb_open)(path.toUtf8().constData(), MDB_NOFLAGS);
    if (!m_handle->mdb || !VAJH_LIBMDB(mdb_read_catalog)(m_handle->mdb, MDB_TABLE)) {
        if (m_handle->mdb)
            VAJH_LIBMDB(mdb_close)(m_handle->mdb);
        delete m_handle;
        throw DataError(QStringLiteral("فایل %1 یک فایل Access (Jet) خواندنی نیست.").arg(QDir::toNativeSeparators(path)));
    }
    // Texts come out as UTF-8. The store's longest text column holds 255 characters, so a value cut
    // at 64 KiB is still far too long and refused rather than copied short.
    VAJH_LIBMDB(mdb_set_bind_size)(m_handle->mdb, 1 << 16);
}

MdbTableReader::~MdbTableReader()
{
    VAJH_LIBMDB(mdb_close)(m_handle->mdb);
    delete m_handle;
}

QStringList MdbTableReader::tableNames()
{
    QStringList names;
    GPtrArray *catalog = m_handle->mdb->catalog;
    for (guint i = 0; catalog && i < catalog->len; ++i) {
        auto *entry = static_cast<MdbCatalogEntry *>(g_ptr_array_index(catalog, i));
        if (entry->object_type == MDB_TABLE && !VAJH_LIBMDB(mdb_is_system_table)(entry))
            names.append(QString::fromUtf8(entry->object_name));
    }
    return names;
}

namespace {

TablePtr openTable(MdbHandle *mdb, const QString &name, const QString &path)
{
    QByteArray utf8 = name.toUtf8();
    TablePtr table(VAJH_LIBMDB(mdb_read_table_by_name)(mdb, utf8.data(), MDB_TABLE));
    if (!table || !VAJH_LIBMDB(mdb_read_columns)(table.get()))
        throw DataError(QStringLiteral("جدول %1 از فایل %2 خوانده نشد.").arg(name, QDir::toNativeSeparators(path)));
    return table;
}

} // namespace

QList<LegacyColumn> MdbTableReader::columns(const QString &table)
{
    const TablePtr def = openTable(m_handle->mdb, table, m_path);
    QList<LegacyColumn> result;
    for (guint i = 0; i < def->num_cols; ++i) {
        auto *column = static_cast<MdbColumn *>(g_ptr_array_index(def->columns, i));
        result.append({QString::fromUtf8(column->name), typeOf(column->col_type)});
    }
    return result;
}

qint64 MdbTableReader::rowCount(const QString &table)
{
    return openTable(m_handle->mdb, table, m_path)->num_rows;
}

void MdbTableReader::readRows(const QString &table, const std::function<void(const LegacyRow &)> &take)
{
    MdbHandle *mdb = m_handle->mdb;
    const TablePtr def = openTable(m_handle->mdb, table, m_path);
    const guint count = def->num_cols;
    std::vector<std::vector<char>> buffers(count, std::vector<char>(mdb->bind_size + 1));
    std::vector<int> lengths(count);
    for (guint i = 0; i < count; ++i)
        VAJH_LIBMDB(mdb_bind_column)(def.get(), int(i) + 1, buffers[i].data(), &lengths[i]);
    VAJH_LIBMDB(mdb_rewind_table)(def.get());

    std::vector<MdbField> fields(MDB_MAX_COLS);
    while (VAJH_LIBMDB(mdb_fetch_row)(def.get())) {
        // A bound value is "" both for null and for an empty text; the row's null mask tells them
        // apart, so the row just read is cracked once more from the page it lies on.
        std::vector<bool> isNull(count, false);
        int start = 0;
        size_t size = 0;
        if (VAJH_LIBMDB(mdb_find_row)(mdb, int(def->cur_row) - 1, &start, &size) == 0) {
            const int found = VAJH_LIBMDB(mdb_crack_row)(def.get(), start & kRowOffsetMask, size, fields.data());
            for (int f = 0; f < found; ++f) {
                const int column = fields[f].colnum;
                // A Yes/No column keeps its value in the null mask; it is never null.
                if (column >= 0 && guint(column) < count
                    && static_cast<MdbColumn *>(g_ptr_array_index(def->columns, column))->col_type != MDB_BOOL)
                    isNull[column] = fields[f].is_null;
            }
        }
        LegacyRow row;
        row.reserve(count);
        for (guint i = 0; i < count; ++i) {
            if (isNull[i])
                row.append(std::nullopt);
            else
                row.append(QString::fromUtf8(buffers[i].data(), lengths[i]));
        }
        take(row);
    }
}

} // namespace vajh
