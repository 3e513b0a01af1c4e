/*
 * Keeps a snapshot of one table's or query's rows in a ColumnStore and shows them through m_view,
 * a list of snapshot row indices that the compiled filter picks and the sort columns order.
 * Navigation moves m_current over m_view. Edits change the snapshot in place, and post writes them
 * back with INSERT, UPDATE or DELETE through Connection, keyed by the AutoNumber column. The state
 * goes from Inactive to Browse on open, then to Edit or Insert and back; navigation, sorting,
 * refresh and filtering an open dataset first post or cancel a pending edit. storeChanged marks
 * the cached full sort and the shown rows stale, and rebuildView recomputes them before resetView
 * moves the cursor.
 */
#include "data/store/dataset.h"

#include "data/services/data_error.h"
#include "data/store/columns.h"
#include "data/store/connection.h"
#include "data/store/snapshot_reader.h"
#include "data/store/store_dialect.h"
#include "data/store/store_schema.h"
#include "data/store/text_collation.h"
#include "data/store/text_sort.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <functional>
#include <numeric>

namespace vajh {
namespace {

DataError fieldNotFound(const QString &name)
{
    return DataError(QStringLiteral("Field '%1' not found").arg(name));
}

QString quotedName(const QString &name)
{
    return StoreSchema::quotedName(name);
}

// Null equals only null. When either side is a string both are compared as text, so "7" and 7 are
// equal. Anything else is compared as a 64-bit integer.
bool sameValue(const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    if (a.typeId() == QMetaType::QString || b.typeId() == QMetaType::QString)
        return a.toString() == b.toString();
    return a.toLongLong() == b.toLongLong();
}

// One sort column's values for comparing rows, read once per sort: plain integers for numbers;
// texts are compared in the Persian order.
class SortColumn
{
public:
    // The vectors are sized to the whole snapshot so they are indexed by snapshot row, but only
    // the rows in `rows` are filled. Texts are not copied but read from the store on each
    // comparison, so the store must not change while a sort runs.
    SortColumn(const ColumnStore &store, int column, bool text, const QVector<int> &rows)
        : m_store(store), m_column(column), m_text(text)
    {
        m_nulls.resize(size_t(store.rowCount()));
        if (!text)
            m_numbers.resize(size_t(store.rowCount()));
        for (int row : rows) {
            m_nulls[size_t(row)] = store.isNull(row, column);
            if (!text && !m_nulls[size_t(row)])
                m_numbers[size_t(row)] = store.number(row, column);
        }
    }

    bool isText() const { return m_text; }

    // Nulls first.
    int compare(int a, int b) const
    {
        // A null compares below any value: null against 3 gives -1, and two nulls tie.
        const bool nullA = m_nulls[size_t(a)], nullB = m_nulls[size_t(b)];
        if (nullA || nullB)
            return nullA == nullB ? 0 : nullA ? -1 : 1;
        if (m_text)
            return TextOrder::compare(m_store.text(a, m_column), m_store.text(b, m_column));
        const qlonglong x = m_numbers[size_t(a)], y = m_numbers[size_t(b)];
        return x < y ? -1 : x > y ? 1 : 0;
    }

private:
    const ColumnStore &m_store;
    int m_column;
    bool m_text;
    std::vector<bool> m_nulls;
    std::vector<qlonglong> m_numbers;
};

QSqlQuery run(const QString &sql, const QVariantList &values)
{
    return Connection::run(sql, values);
}

} // namespace

Dataset::Dataset(QObject *parent) : QObject(parent) {}

Dataset::~Dataset() = default;

// Closes first so the next open reads the new table. Empty `columns` means every column of the
// table.
void Dataset::setTable(const QString &table, const QStringList &columns)
{
    if (isOpen())
        close();
    m_table = table;
    m_sql.clear();
    m_declared = columns;
    m_readOnly = false;
}

// A query's rows are never written back; `baseTable` only supplies the column descriptions the
// reader gets.
void Dataset::setQuery(const QString &sql, const QString &baseTable)
{
    if (isOpen())
        close();
    m_table = baseTable;
    m_sql = sql;
    m_declared.clear();
    m_readOnly = true;
}

// ---------------------------------------------------------------------------------------------
// Opening

void Dataset::open()
{
    if (isOpen())
        return;
    // The snapshot's fields must be read before the filter is compiled, since compiling resolves
    // names against m_fields.
    fetch();
    m_viewIsFiltered = false;
    m_state = State::Browse;
    m_modified = false;
    // Filter and sort set before opening apply to the fresh snapshot.
    m_filter = FilterExpression::compile(m_filterText, m_fields);
    m_sortColumns = sortColumnsOf(m_sortText);
    // -1 keeps no row, so the cursor lands on the first shown row.
    rebuildView(-1);
    m_bof = true;
    Q_EMIT stateChanged();
}

void Dataset::fetch()
{
    FieldList fields;
    ColumnStore rows = readRows(fields);
    m_store = std::move(rows);
    // Every row just read already exists in the store, so none is marked new.
    m_newRows.assign(size_t(m_store.rowCount()), false);
    storeChanged();
    m_fields = fields;
    m_idColumn = -1;
    // The loop does not stop at a match, so when several columns are AutoNumber the last one
    // becomes the key.
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields.at(i).type == FieldType::AutoNumber)
            m_idColumn = i;
}

// Reads the table's declared columns (or the query's) from the store; `fields` receives them.
ColumnStore Dataset::readRows(FieldList &fields) const
{
    const FieldList tableFields = StoreSchema::columnsOf(m_table);
    if (!m_sql.isEmpty())
        return SnapshotReader::read(m_sql, fields, tableFields);

    auto tableField = [&](const QString &name) -> const Field * {
        for (const Field &f : tableFields)
            if (f.name.compare(name, Qt::CaseInsensitive) == 0)
                return &f;
        return nullptr;
    };
    if (m_declared.isEmpty()) {
        fields = tableFields;
    } else {
        // When the declared list leaves out the kRowKey column and the table has one, it is put
        // first so the dataset can still update and delete by key. For example, declared {Name}
        // gives fields key, Name.
        if (const Field *id = tableField(kRowKey); id && !m_declared.contains(kRowKey, Qt::CaseInsensitive))
            fields.append(*id);
        for (const QString &name : m_declared) {
            const Field *f = tableField(name);
            if (!f)
                throw fieldNotFound(name);
            fields.append(*f);
        }
    }
    const QString sql = QStringLiteral("SELECT %1 FROM %2").arg(StoreSchema::selectList(fields), quotedName(m_table));
    return SnapshotReader::read(sql, fields, tableFields);
}

void Dataset::close()
{
    if (!isOpen())
        return;
    // Drops the snapshot, the shown rows and the cached order, and puts the cursor before any row.
    // rowsReset is emitted before stateChanged.
    m_store = ColumnStore();
    m_newRows.clear();
    m_view = {};
    m_sorted = {};
    m_sortedValid = m_viewIsFiltered = false;
    m_current = -1;
    m_bof = m_eof = true;
    m_modified = false;
    m_state = State::Inactive;
    Q_EMIT rowsReset();
    Q_EMIT stateChanged();
}

// ---------------------------------------------------------------------------------------------
// Fields and values

int Dataset::fieldIndex(const QString &name) const
{
    // Names match case-insensitively and the first match wins; -1 when there is none.
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

const Field &Dataset::field(const QString &name) const
{
    const int index = fieldIndex(name);
    if (index < 0)
        throw fieldNotFound(name);
    return m_fields.at(index);
}

QVariant Dataset::value(const QString &name) const
{
    requireOpen();
    const int index = fieldIndex(name);
    if (index < 0)
        throw fieldNotFound(name);
    // With no current row the value is null, not an error.
    return m_current < 0 ? QVariant() : m_store.value(currentStoreRow(), index);
}

QString Dataset::text(const QString &name) const
{
    const QVariant v = value(name);
    return v.isNull() ? QString() : v.toString();
}

void Dataset::setValue(const QString &name, const QVariant &value)
{
    requireEditing();
    const int index = fieldIndex(name);
    if (index < 0)
        throw fieldNotFound(name);
    if (m_readOnly)
        throw DataError(QStringLiteral("Cannot modify a read-only dataset"));
    // Coercion can throw DataError, in which case the row is left as it was.
    const QVariant coerced = coerceFieldValue(m_fields.at(index), value);
    m_store.setValue(currentStoreRow(), index, coerced);
    // A value the sort does not read leaves every row in its place, and the shown rows keep every
    // row that passes the filter: a narrower filter still starts from them.
    if (m_sortColumns.contains(index))
        storeChanged();
    m_modified = true;
    Q_EMIT rowChanged(m_current);
}

// Out-of-range rows or columns give null here. The accessors below take a shown row index that
// must be in range.
QVariant Dataset::valueAt(int row, int column) const
{
    if (row < 0 || row >= m_view.size() || column < 0 || column >= m_fields.size())
        return {};
    return m_store.value(m_view.at(row), column);
}

bool Dataset::isNullAt(int row, int column) const
{
    return m_store.isNull(m_view.at(row), column);
}

qlonglong Dataset::numberAt(int row, int column) const
{
    return m_store.number(m_view.at(row), column);
}

QStringView Dataset::textAt(int row, int column) const
{
    return m_store.text(m_view.at(row), column);
}

void Dataset::cellsAt(int row, std::span<Cell> cells) const
{
    m_store.cells(m_view.at(row), cells);
}

// ---------------------------------------------------------------------------------------------
// Navigation

int Dataset::recordCount() const
{
    // Counts the rows shown through the filter, not the rows of the snapshot.
    return isOpen() ? int(m_view.size()) : 0;
}

int Dataset::recNo() const
{
    // 0 when there is no current row.
    return m_current + 1;
}

void Dataset::moveTo(int row)
{
    // Clamps into the shown rows: with 5 rows, moveTo(9) lands on row 4. Both bof and eof are set
    // only when nothing is shown.
    m_current = m_view.isEmpty() ? -1 : std::clamp(row, 0, int(m_view.size()) - 1);
    m_bof = m_eof = m_view.isEmpty();
    Q_EMIT currentRowChanged(m_current);
}

void Dataset::first()
{
    requireOpen();
    checkBrowseMode();
    moveTo(0);
    // Set after moveTo, which clears it on a non-empty view.
    m_bof = true;
}

void Dataset::last()
{
    requireOpen();
    checkBrowseMode();
    moveTo(int(m_view.size()) - 1);
    m_eof = true;
}

void Dataset::next()
{
    requireOpen();
    checkBrowseMode();
    // On the last row, next does not move and only raises eof; bof stays false unless nothing is
    // shown.
    if (m_current + 1 < m_view.size()) {
        moveTo(m_current + 1);
    } else {
        m_eof = true;
        m_bof = m_view.isEmpty();
    }
}

void Dataset::prior()
{
    requireOpen();
    checkBrowseMode();
    if (m_current > 0) {
        moveTo(m_current - 1);
    } else {
        m_bof = true;
        m_eof = m_view.isEmpty();
    }
}

void Dataset::setRecNo(int recNo)
{
    requireOpen();
    checkBrowseMode();
    // recNo is 1-based and clamped like moveTo.
    moveTo(recNo - 1);
}

bool Dataset::locate(const QString &name, const QVariant &value)
{
    requireOpen();
    const int index = fieldIndex(name);
    if (index < 0)
        throw fieldNotFound(name);
    checkBrowseMode();
    const Field &f = m_fields.at(index);
    QVariant wanted;
    try {
        // Key values are taken as plain integers rather than coerced.
        wanted = f.type == FieldType::AutoNumber ? QVariant(value.toLongLong()) : coerceFieldValue(f, value);
    } catch (const DataError &) {
        return false; // a value the column cannot hold is in no row
    }
    // A linear search in shown order; the first matching row becomes current.
    for (int i = 0; i < m_view.size(); ++i) {
        if (sameValue(m_store.value(m_view.at(i), index), wanted)) {
            moveTo(i);
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// Editing

void Dataset::requireOpen() const
{
    if (!isOpen())
        throw DataError(QStringLiteral("Cannot perform this operation on a closed dataset"));
}

void Dataset::requireEditing() const
{
    requireOpen();
    if (m_state != State::Edit && m_state != State::Insert)
        throw DataError(QStringLiteral("Dataset not in edit or insert mode"));
}

int Dataset::currentStoreRow() const
{
    // Only valid while m_current >= 0.
    return m_view.at(m_current);
}

qint64 Dataset::currentId() const
{
    // -1 when there is no current row, no key column, or a null key.
    if (m_current < 0 || m_idColumn < 0 || m_store.isNull(currentStoreRow(), m_idColumn))
        return -1;
    return m_store.number(currentStoreRow(), m_idColumn);
}

void Dataset::checkBrowseMode()
{
    if (m_state != State::Edit && m_state != State::Insert)
        return;
    // Leaving an appended row that was never changed cancels it, which removes the row from the
    // snapshot.
    if (m_modified)
        post();
    else
        cancel();
}

void Dataset::append()
{
    requireOpen();
    if (m_readOnly)
        throw DataError(QStringLiteral("Cannot modify a read-only dataset"));
    checkBrowseMode();
    // The new row goes at the end of both the snapshot and the shown rows. Being marked new lets
    // it pass any filter until it is written.
    m_store.appendNullRow();
    m_newRows.push_back(true);
    m_view.append(m_store.rowCount() - 1);
    storeChanged(); // the new row stands last, out of the sort's order
    m_state = State::Insert;
    m_modified = false;
    resetView(int(m_view.size()) - 1);
    m_bof = m_eof = false;
    Q_EMIT stateChanged();
}

void Dataset::edit()
{
    requireOpen();
    if (m_state == State::Edit || m_state == State::Insert)
        return;
    if (m_readOnly)
        throw DataError(QStringLiteral("Cannot modify a read-only dataset"));
    if (m_current < 0) {
        append(); // editing an empty dataset starts a new row
        return;
    }
    // The row as it was: cancel restores it, and updateRow compares against it and takes the key
    // from it.
    m_before = m_store.rowValues(currentStoreRow());
    m_state = State::Edit;
    m_modified = false;
    Q_EMIT stateChanged();
}

void Dataset::post()
{
    requireOpen();
    // When the write throws, the state stays Insert or Edit with the changes kept, so the caller
    // can retry or cancel.
    if (m_state == State::Insert) {
        insertRow(currentStoreRow());
    } else if (m_state == State::Edit) {
        updateRow(currentStoreRow());
    } else {
        return;
    }
    m_state = State::Browse;
    m_modified = false;
    Q_EMIT rowChanged(m_current);
    Q_EMIT stateChanged();
}

void Dataset::insertRow(int row)
{
    // m_insertStep receives a callable that writes the row. The flag makes the write happen once,
    // whether or not the step calls it.
    if (!m_insertStep) {
        writeNewRow(row);
        return;
    }
    bool written = false;
    const auto insert = [&] {
        if (!written)
            writeNewRow(row);
        written = true;
    };
    m_insertStep(insert);
    insert(); // a step never drops the row
}

void Dataset::writeNewRow(int row)
{
    // The key column is left out so the engine assigns the key, which is then read back into the
    // snapshot. A table with only the key column gets DEFAULT VALUES.
    const QVector<QVariant> rowValues = m_store.rowValues(row);
    QStringList names;
    QStringList marks;
    QVariantList values;
    for (int i = 0; i < m_fields.size(); ++i) {
        if (i == m_idColumn)
            continue;
        names.append(quotedName(m_fields.at(i).name));
        marks.append(QStringLiteral("?"));
        values.append(rowValues.at(i));
    }
    const QString sql = names.isEmpty()
        ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quotedName(m_table))
        : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
              .arg(quotedName(m_table), names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
    QSqlQuery query = run(sql, values);
    if (m_idColumn >= 0) {
        m_store.setValue(row, m_idColumn, query.lastInsertId().toLongLong());
        if (m_sortColumns.contains(m_idColumn))
            storeChanged();
    }
    // Once written, the row is no longer new and must pass the filter like any other.
    m_newRows[size_t(row)] = false;
}

// Only columns that differ from m_before are set, and the key column is never set. For example,
// with before {1,"a",5} and now {1,"b",5}, the statement is SET name=? WHERE key=? with values
// "b", 1.
void Dataset::updateRow(int row)
{
    const QVector<QVariant> rowValues = m_store.rowValues(row);
    QStringList sets;
    QStringList checks;
    QVariantList values;
    QVariantList oldValues;
    for (int i = 0; i < m_fields.size(); ++i) {
        if (i == m_idColumn || sameValue(rowValues.at(i), m_before.at(i)))
            continue;
        sets.append(quotedName(m_fields.at(i).name) + QStringLiteral("=?"));
        values.append(rowValues.at(i));
        checks.append(StoreDialect::nullSafeEquals(quotedName(m_fields.at(i).name)));
        oldValues.append(m_before.at(i));
    }
    if (sets.isEmpty())
        return; // nothing changed: the edit is dropped
    if (m_idColumn < 0)
        throw DataError(QStringLiteral("Insufficient key column information for updating or refreshing"));
    QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3=?")
                      .arg(quotedName(m_table), sets.join(QLatin1Char(',')), quotedName(m_fields.at(m_idColumn).name));
    values.append(m_before.at(m_idColumn));
    // The stricter criteria also require each changed column to still hold its old value,
    // appending the old "a" in the example.
    if (m_criteria == UpdateCriteria::KeyAndChangedColumns) {
        sql += QStringLiteral(" AND ") + checks.join(QStringLiteral(" AND "));
        values += oldValues;
    }
    QSqlQuery query = run(sql, values);
    // No row matched: the key is gone, or under the stricter criteria another process changed one
    // of those columns.
    if (query.numRowsAffected() == 0)
        throw DataError(QStringLiteral("Row cannot be located for updating. Some values may have been changed since it was last read."));
}

void Dataset::cancel()
{
    requireOpen();
    if (m_state == State::Insert) {
        // The state is set before dropCurrentRow so that listeners of the signals it emits already
        // see Browse.
        m_state = State::Browse;
        m_modified = false;
        dropCurrentRow();
    } else if (m_state == State::Edit) {
        m_store.setRow(currentStoreRow(), m_before);
        // The restored values may include a sort column, so the cached order is dropped.
        storeChanged();
        m_state = State::Browse;
        m_modified = false;
        Q_EMIT rowChanged(m_current);
    } else {
        return;
    }
    Q_EMIT stateChanged();
}

void Dataset::remove()
{
    requireOpen();
    // An inserted row is not in the store yet, so discarding it is enough.
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    // Any pending edit is posted before the delete.
    checkBrowseMode();
    if (m_current < 0)
        throw DataError(QStringLiteral("Cannot perform this operation on an empty dataset"));
    if (m_readOnly)
        throw DataError(QStringLiteral("Cannot modify a read-only dataset"));
    if (m_idColumn < 0)
        throw DataError(QStringLiteral("Insufficient key column information for deleting"));
    QSqlQuery query = run(QStringLiteral("DELETE FROM %1 WHERE %2=?").arg(quotedName(m_table), quotedName(m_fields.at(m_idColumn).name)),
                          {currentId()});
    if (query.numRowsAffected() == 0)
        throw DataError(QStringLiteral("Row cannot be located for deleting. Some values may have been changed since it was last read."));
    dropCurrentRow();
}

// Removing a snapshot row shifts the ones after it down. With view [4,2,7] and the current row at
// 0, row 4 is removed and the view becomes [2,6]; the cursor stays at index 0, now row 2.
void Dataset::dropCurrentRow()
{
    const int rowIndex = m_view.at(m_current);
    m_store.removeRow(rowIndex);
    m_newRows.erase(m_newRows.begin() + rowIndex);
    m_view.removeAt(m_current);
    for (int &index : m_view)
        if (index > rowIndex)
            --index;
    storeChanged();
    resetView(m_current); // the row that followed, or the new last one
}

void Dataset::refresh()
{
    requireOpen();
    checkBrowseMode();
    // checkBrowseMode has already posted or dropped any new row, so every snapshot row has a key
    // here.
    const qint64 keep = currentId();
    if (m_readOnly || m_idColumn < 0) {
        fetch();
    } else {
        // Re-read the rows of the snapshot by key; a row deleted elsewhere leaves it.
        FieldList fields = m_fields;
        // Every row of the table is read again, but only keys already in the snapshot are kept, in
        // snapshot order. Rows added elsewhere are not picked up.
        const ColumnStore read = SnapshotReader::read(
            QStringLiteral("SELECT %1 FROM %2").arg(StoreSchema::selectList(fields), quotedName(m_table)), fields, fields);
        QHash<qint64, int> byId;
        byId.reserve(read.rowCount());
        for (int row = 0; row < read.rowCount(); ++row)
            byId.insert(read.number(row, m_idColumn), row);
        ColumnStore fresh(m_fields);
        for (int row = 0; row < m_store.rowCount(); ++row) {
            const auto found = byId.constFind(m_store.number(row, m_idColumn));
            if (found != byId.cend())
                fresh.appendRowFrom(read, found.value());
        }
        m_store = std::move(fresh);
        m_newRows.assign(size_t(m_store.rowCount()), false);
        storeChanged();
    }
    // The cursor returns to the row with the same key, or to the first row when that row is gone.
    rebuildView(keep);
}

// ---------------------------------------------------------------------------------------------
// Filter and sort

void Dataset::setFilter(const QString &text)
{
    if (!isOpen()) {
        // Compiled against the fields at open, so a bad filter throws from open.
        m_filterText = text; // checked when the dataset opens
        return;
    }
    checkBrowseMode();
    // Compiling can throw, leaving the old filter and the shown rows in place.
    FilterExpression compiled = FilterExpression::compile(text, m_fields);
    // A character added to a box narrows the filter: only the rows shown can still pass.
    const bool narrowing = compiled.narrows(m_filter);
    m_filter = std::move(compiled);
    m_filterText = text;
    rebuildView(-1, narrowing);
    m_bof = true;
}

// Swaps the filter without recomputing the shown rows. Clearing m_viewIsFiltered makes the next
// filter change start from every row instead of narrowing the current view.
void Dataset::replaceFilterKeepingRows(const QString &text)
{
    if (isOpen())
        m_filter = FilterExpression::compile(text, m_fields);
    m_filterText = text;
    m_viewIsFiltered = false; // the rows shown are no longer those the filter picks
}

void Dataset::setSort(const QString &columns)
{
    QVector<int> sortColumns;
    if (isOpen()) {
        // Names are checked before a pending edit is posted, so a bad name throws with the edit
        // and the old sort untouched. When closed, the names are resolved at open.
        sortColumns = sortColumnsOf(columns);
        checkBrowseMode();
    }
    m_sortText = columns;
    m_sortColumns = sortColumns;
    m_sorted = {};
    m_sortedValid = m_viewIsFiltered = false;
    if (isOpen())
        rebuildView(currentId());
}

// Parts are split on ';' and only the first word of each is read. "Name DESC; Age" gives the
// indices of Name and Age, and the words after a name are ignored.
QVector<int> Dataset::sortColumnsOf(const QString &columns) const
{
    QVector<int> indices;
    for (const QString &part : columns.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString name = part.trimmed().section(QLatin1Char(' '), 0, 0);
        const int index = fieldIndex(name);
        if (index < 0)
            throw fieldNotFound(name);
        indices.append(index);
    }
    return indices;
}

// m_viewIsFiltered being false stops the next filter change from narrowing a view that no longer
// matches the snapshot.
void Dataset::storeChanged()
{
    m_sortedValid = false;
    m_viewIsFiltered = false;
}

// The rows shown, in the sort's order: picked by the filter from the rows shown before when the
// filter only narrowed, else from every row in the kept order. A filter on rows not yet sorted
// sorts only the rows it passes (a report's few marked rows); the whole order waits until needed.
void Dataset::rebuildView(qint64 keepId, bool narrowing)
{
    QVector<int> shown;
    if (narrowing && m_viewIsFiltered) {
        shown = picked(m_view, passingRows(&m_view));
    } else if (m_filter.isEmpty()) {
        shown = sortedRows();
    } else if (m_sortedValid || m_sortColumns.isEmpty()) {
        shown = picked(sortedRows(), passingRows(nullptr));
    } else {
        // Only the passing rows are sorted, and m_sorted stays invalid.
        const std::vector<quint8> passing = passingRows(nullptr);
        for (int row = 0; row < m_store.rowCount(); ++row)
            if (passing[size_t(row)])
                shown.append(row);
        sortRows(shown);
    }
    m_view = std::move(shown);
    // The view is now exactly the filter's result, which later narrowing relies on.
    m_viewIsFiltered = true;
    int at = 0;
    if (keepId >= 0 && m_idColumn >= 0) {
        for (int i = 0; i < m_view.size(); ++i)
            if (!m_store.isNull(m_view.at(i), m_idColumn) && m_store.number(m_view.at(i), m_idColumn) == keepId) {
                at = i;
                break;
            }
    }
    resetView(at);
}

// Per snapshot row, whether it passes the filter (of `candidates` only, when given; unwritten new
// rows always do). The rows are tested in table order, where their texts lie one after another in
// memory: tested in a sorted order, each would be looked for somewhere else.
std::vector<quint8> Dataset::passingRows(const QVector<int> *candidates) const
{
    const int rows = m_store.rowCount();
    // With no candidates every row is tested; otherwise only the candidate rows are.
    std::vector<quint8> passing(size_t(rows), candidates ? 0 : 1);
    if (candidates)
        for (int row : *candidates)
            passing[size_t(row)] = 1;
    for (int row = 0; row < rows; ++row)
        if (passing[size_t(row)])
            passing[size_t(row)] = m_newRows[size_t(row)] || m_filter.matches(m_store, row);
    return passing;
}

QVector<int> Dataset::picked(const QVector<int> &order, const std::vector<quint8> &passing)
{
    QVector<int> kept;
    kept.reserve(order.size());
    for (int row : order)
        if (passing[size_t(row)])
            kept.append(row);
    return kept;
}

const QVector<int> &Dataset::sortedRows()
{
    if (!m_sortedValid) {
        // The full order is built once and reused until storeChanged clears m_sortedValid.
        m_sorted.resize(m_store.rowCount());
        std::iota(m_sorted.begin(), m_sorted.end(), 0);
        sortRows(m_sorted);
        m_sortedValid = true;
    }
    return m_sorted;
}

// Stable: rows that tie keep their snapshot order, which the index decides last.
void Dataset::sortRows(QVector<int> &rows) const
{
    // With no sort columns the rows keep the order given, which for m_sorted is snapshot order.
    if (m_sortColumns.isEmpty())
        return;
    std::vector<SortColumn> columns;
    columns.reserve(size_t(m_sortColumns.size()));
    for (int column : std::as_const(m_sortColumns))
        columns.emplace_back(m_store, column, m_fields.at(column).type == FieldType::Text, rows);
    // Compares from the second sort column on. A tie on every column falls back to the snapshot
    // index, which makes the order total.
    const auto after = [&columns](int a, int b) {
        for (size_t i = 1; i < columns.size(); ++i)
            if (const int order = columns[i].compare(a, b); order != 0)
                return order < 0;
        // Because of the index fallback, std::sort gives the same result as a stable sort. For
        // example, rows 3 and 8 tied on every column keep 3 before 8.
        return a < b;
    };
    const auto inOrder = [&columns, &after](int a, int b) {
        if (const int order = columns.front().compare(a, b); order != 0)
            return order < 0;
        return after(a, b);
    };
    // When the first sort column is text, TextSort receives that column with both comparisons.
    if (columns.front().isText())
        TextSort(m_store, m_sortColumns.front(), inOrder, after).sort(rows);
    else
        std::sort(rows.begin(), rows.end(), inOrder);
}

void Dataset::resetView(int current)
{
    // The cursor is valid before anyone hears of the new rows.
    m_current = m_view.isEmpty() ? -1 : std::clamp(current, 0, int(m_view.size()) - 1);
    Q_EMIT rowsReset();
    moveTo(m_current);
}

} // namespace vajh
