/*
 * Keeps an in-memory snapshot of a table's or a query's rows, owned as Row objects in m_rows, and
 * a view m_view of indices into them that the filter and sort produce, with a cursor m_current
 * into the view. Editing moves through Browse, Edit and Insert states; post writes one row
 * straight to the store, keyed by the auto-number column. Every move, filter, sort, refresh,
 * append or delete first settles a pending edit through checkBrowseMode. Listeners hear of changes
 * through rowsReset, currentRowChanged, rowChanged and stateChanged.
 */
#include "data/dataset.h"

#include "data/connection.h"
#include "data/data_error.h"
#include "data/store_schema.h"
#include "data/text_collation.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>

namespace vajh {

// Values sit in field order; a row with isNew set passes any filter in rebuildView, so an appended
// row stays in view until it is written.
struct Dataset::Row
{
    QVector<QVariant> values;
    bool isNew = false; // appended, not yet written
};

namespace {

// The message is in English, like the other errors this class raises.
DataError fieldNotFound(const QString &name)
{
    return DataError(QStringLiteral("Field '%1' not found").arg(name));
}

// Double quotes make the engine read the text as a name, whatever it is spelled like.
QString quotedName(const QString &name)
{
    return QLatin1Char('"') + name + QLatin1Char('"');
}

// The store hands back integers as qlonglong; give each field its own type.
QVariant typed(const Field &field, const QVariant &raw)
{
    // Null stays null; Integer becomes int, AutoNumber and Amount become qlonglong, Text becomes
    // QString; any other type keeps the raw value.
    if (raw.isNull())
        return QVariant();
    switch (field.type) {
    case FieldType::Integer: return raw.toInt();
    case FieldType::AutoNumber:
    case FieldType::Amount: return raw.toLongLong();
    case FieldType::Text: return raw.toString();
    }
    return raw;
}

// Two nulls are equal and a null never equals a value; when either side is a string both are
// compared as text, so 5 and "5" match; otherwise both are compared as qlonglong, so int 7 and
// qlonglong 7 match.
bool sameValue(const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    if (a.typeId() == QMetaType::QString || b.typeId() == QMetaType::QString)
        return a.toString() == b.toString();
    return a.toLongLong() == b.toLongLong();
}

// Nulls sort before any value; text uses compareText, everything else compares as numbers, e.g.
// null against 3 gives -1 and 3 against 5 gives -1.
int compareValues(const Field &field, const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull() ? 0 : a.isNull() ? -1 : 1;
    if (field.type == FieldType::Text)
        return compareText(a.toString(), b.toString());
    const qlonglong x = a.toLongLong(), y = b.toLongLong();
    return x < y ? -1 : x > y ? 1 : 0;
}

// Values bind to the ? marks in order; a failure to prepare or run becomes a DataError with the
// engine's text. Forward-only because each result is read through once.
QSqlQuery run(const QString &sql, const QVariantList &values)
{
    QSqlQuery query(Connection::database());
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        throw DataError(query.lastError().text());
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!query.exec())
        throw DataError(query.lastError().text());
    return query;
}

} // namespace

Dataset::Dataset(QObject *parent) : QObject(parent) {}

// The dataset owns every Row it points to.
Dataset::~Dataset()
{
    qDeleteAll(m_rows);
}

// Closes an open dataset first; an empty column list means every column of the table. Clears any
// query and makes the dataset writable.
void Dataset::setTable(const QString &table, const QStringList &columns)
{
    if (isOpen())
        close();
    m_table = table;
    m_sql.clear();
    m_declared = columns;
    m_readOnly = false;
}

// A query dataset is always read-only; baseTable only lends its column types to the result columns
// that share their names.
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
    // Opening an open dataset does nothing and keeps its snapshot and cursor.
    if (isOpen())
        return;
    fetch();
    m_state = State::Browse;
    m_modified = false;
    // Filter and sort set before opening apply to the fresh snapshot.
    m_filter = FilterExpression::compile(m_filterText, m_fields);
    m_sortColumns = sortColumnsOf(m_sortText);
    // With -1 the cursor lands on the first row of the new view, or -1 when the view is empty.
    rebuildView(-1);
    m_bof = true;
    Q_EMIT stateChanged();
}

// All rows are read into new Row objects before the old ones are freed, so a failing query throws
// from run() and leaves the previous snapshot as it was.
void Dataset::fetch()
{
    const FieldList tableFields = StoreSchema::columnsOf(m_table);
    auto tableField = [&](const QString &name) -> const Field * {
        for (const Field &f : tableFields)
            if (f.name.compare(name, Qt::CaseInsensitive) == 0)
                return &f;
        return nullptr;
    };

    FieldList fields;
    QString sql = m_sql;
    if (m_sql.isEmpty()) {
        if (m_declared.isEmpty()) {
            fields = tableFields;
        } else {
            // When columns are named, the table's ID column is put first if it is not among them,
            // so a key is there for update and delete.
            if (const Field *id = tableField(QStringLiteral("ID")); id && !m_declared.contains(QStringLiteral("ID"), Qt::CaseInsensitive))
                fields.append(*id);
            for (const QString &name : m_declared) {
                const Field *f = tableField(name);
                // A declared name the table lacks throws before any query runs.
                if (!f)
                    throw fieldNotFound(name);
                fields.append(*f);
            }
        }
        QStringList names;
        for (const Field &f : fields)
            names.append(quotedName(f.name));
        // The table name was checked against the store by columnsOf().
        sql = QStringLiteral("SELECT %1 FROM %2").arg(names.join(QLatin1Char(',')), quotedName(m_table));
    }

    QSqlQuery query = run(sql, {});
    // For a query the fields come from the result: "t.code" is cut to "code", a name the base
    // table knows takes its type and size, and any other becomes Text with size 0.
    if (!m_sql.isEmpty()) {
        const QSqlRecord record = query.record();
        for (int i = 0; i < record.count(); ++i) {
            const QString name = record.fieldName(i).section(QLatin1Char('.'), -1);
            const Field *f = tableField(name);
            fields.append(f ? Field{name, f->type, f->size} : Field{name, FieldType::Text, 0});
        }
    }

    QVector<Row *> rows;
    while (query.next()) {
        auto *row = new Row;
        row->values.reserve(fields.size());
        for (int i = 0; i < fields.size(); ++i)
            row->values.append(typed(fields.at(i), query.value(i)));
        rows.append(row);
    }
    qDeleteAll(m_rows);
    m_rows = rows;
    m_fields = fields;
    // The last AutoNumber field becomes the key; with none, m_idColumn stays -1 and updates,
    // deletes and keyed refresh cannot work.
    m_idColumn = -1;
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields.at(i).type == FieldType::AutoNumber)
            m_idColumn = i;
}

// Frees the rows and empties the view, but keeps the filter and sort texts, so a later open
// applies them again.
void Dataset::close()
{
    if (!isOpen())
        return;
    qDeleteAll(m_rows);
    m_rows.clear();
    m_view.clear();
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

// With no current row (empty view) the value is null rather than an error.
QVariant Dataset::value(const QString &name) const
{
    requireOpen();
    const int index = fieldIndex(name);
    if (index < 0)
        throw fieldNotFound(name);
    return m_current < 0 ? QVariant() : currentRowData().values.at(index);
}

// A null value reads as an empty string.
QString Dataset::text(const QString &name) const
{
    const QVariant v = value(name);
    return v.isNull() ? QString() : v.toString();
}

// The value is coerced to the field's type first; setting m_modified makes checkBrowseMode post
// the row rather than drop it.
void Dataset::setValue(const QString &name, const QVariant &value)
{
    requireEditing();
    const int index = fieldIndex(name);
    if (index < 0)
        throw fieldNotFound(name);
    if (m_readOnly)
        throw DataError(QStringLiteral("Cannot modify a read-only dataset"));
    const QVariant coerced = coerceFieldValue(m_fields.at(index), value);
    currentRowData().values[index] = coerced;
    m_modified = true;
    Q_EMIT rowChanged(m_current);
}

// row is a view position, not an index into m_rows; out-of-range positions give an invalid
// QVariant.
QVariant Dataset::valueAt(int row, int column) const
{
    if (row < 0 || row >= m_view.size() || column < 0 || column >= m_fields.size())
        return {};
    return m_rows.at(m_view.at(row))->values.at(column);
}

// ---------------------------------------------------------------------------------------------
// Navigation

int Dataset::recordCount() const
{
    return isOpen() ? int(m_view.size()) : 0;
}

int Dataset::recNo() const
{
    // One-based; 0 when there is no current row.
    return m_current + 1;
}

// Clamps into the view, e.g. with 5 rows moveTo(9) lands on 4; bof and eof end up both true when
// the view is empty and both false otherwise.
void Dataset::moveTo(int row)
{
    m_current = m_view.isEmpty() ? -1 : std::clamp(row, 0, int(m_view.size()) - 1);
    m_bof = m_eof = m_view.isEmpty();
    Q_EMIT currentRowChanged(m_current);
}

// bof is set after moveTo because moveTo clears it for a non-empty view.
void Dataset::first()
{
    requireOpen();
    checkBrowseMode();
    moveTo(0);
    m_bof = true;
}

void Dataset::last()
{
    requireOpen();
    checkBrowseMode();
    moveTo(int(m_view.size()) - 1);
    m_eof = true;
}

// At the last row the cursor stays put and only eof is raised; bof stays false unless the view is
// empty.
void Dataset::next()
{
    requireOpen();
    checkBrowseMode();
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

// One-based and clamped, so setRecNo(0) lands on the first row.
void Dataset::setRecNo(int recNo)
{
    requireOpen();
    checkBrowseMode();
    moveTo(recNo - 1);
}

// Searches the view in its order and moves to the first row that matches; on no match the cursor
// stays where it was. An auto-number value is compared as qlonglong without coercion.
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
        wanted = f.type == FieldType::AutoNumber ? QVariant(value.toLongLong()) : coerceFieldValue(f, value);
    } catch (const DataError &) {
        return false; // a value the column cannot hold is in no row
    }
    for (int i = 0; i < m_view.size(); ++i) {
        if (sameValue(m_rows.at(m_view.at(i))->values.at(index), wanted)) {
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

// Callers must have a current row (m_current >= 0); the view position is mapped to the owned row.
Dataset::Row &Dataset::currentRowData()
{
    return *m_rows[m_view.at(m_current)];
}

const Dataset::Row &Dataset::currentRowData() const
{
    return *m_rows.at(m_view.at(m_current));
}

// -1 when there is no current row, no key column, or the key is still null, as in an appended row
// not yet posted.
qint64 Dataset::currentId() const
{
    if (m_current < 0 || m_idColumn < 0)
        return -1;
    const QVariant id = currentRowData().values.at(m_idColumn);
    return id.isNull() ? -1 : id.toLongLong();
}

// A changed row is written and an untouched one dropped, so the cursor never leaves a row with
// edits pending.
void Dataset::checkBrowseMode()
{
    if (m_state != State::Edit && m_state != State::Insert)
        return;
    if (m_modified)
        post();
    else
        cancel();
}

// The new row goes at the end of both m_rows and the view with every value null; the cursor moves
// onto it.
void Dataset::append()
{
    requireOpen();
    if (m_readOnly)
        throw DataError(QStringLiteral("Cannot modify a read-only dataset"));
    checkBrowseMode();
    auto *row = new Row;
    row->values.resize(m_fields.size());
    row->isNew = true;
    m_rows.append(row);
    m_view.append(int(m_rows.size()) - 1);
    m_state = State::Insert;
    m_modified = false;
    resetView(int(m_view.size()) - 1);
    // resetView has just set bof and eof from the view being non-empty; they are forced false so
    // the new row reads as a row inside the data.
    m_bof = m_eof = false;
    Q_EMIT stateChanged();
}

// A second call while editing does nothing; m_before keeps the row as it was, for cancel and for
// the WHERE clause in updateRow.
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
    m_before = currentRowData().values;
    m_state = State::Edit;
    m_modified = false;
    Q_EMIT stateChanged();
}

// In Browse nothing happens. An error from the write propagates before the state changes, so the
// row stays in Edit or Insert to be corrected or cancelled.
void Dataset::post()
{
    requireOpen();
    if (m_state == State::Insert) {
        insertRow(currentRowData());
    } else if (m_state == State::Edit) {
        updateRow(currentRowData());
    } else {
        return;
    }
    m_state = State::Browse;
    m_modified = false;
    Q_EMIT rowChanged(m_current);
    Q_EMIT stateChanged();
}

// The key column is left out so the engine assigns it, then lastInsertId is written back into the
// row; a table with only the key gets DEFAULT VALUES.
void Dataset::insertRow(Row &row)
{
    QStringList names;
    QStringList marks;
    QVariantList values;
    for (int i = 0; i < m_fields.size(); ++i) {
        if (i == m_idColumn)
            continue;
        names.append(quotedName(m_fields.at(i).name));
        marks.append(QStringLiteral("?"));
        values.append(row.values.at(i));
    }
    const QString sql = names.isEmpty()
        ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quotedName(m_table))
        : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
              .arg(quotedName(m_table), names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
    QSqlQuery query = run(sql, values);
    if (m_idColumn >= 0)
        row.values[m_idColumn] = query.lastInsertId().toLongLong();
    row.isNew = false;
}

// Writes only the changed columns, found by comparing against m_before. With KeyAndChangedColumns
// each changed column must still hold its old value: changing name from "a" to "b" on row 7 runs
// UPDATE t SET "name"=? WHERE "ID"=? AND "name" IS ? with b, 7, a. IS lets a null old value match.
// No row affected means the row was changed or deleted elsewhere.
void Dataset::updateRow(Row &row)
{
    QStringList sets;
    QStringList checks;
    QVariantList values;
    QVariantList oldValues;
    for (int i = 0; i < m_fields.size(); ++i) {
        if (i == m_idColumn || sameValue(row.values.at(i), m_before.at(i)))
            continue;
        sets.append(quotedName(m_fields.at(i).name) + QStringLiteral("=?"));
        values.append(row.values.at(i));
        checks.append(quotedName(m_fields.at(i).name) + QStringLiteral(" IS ?"));
        oldValues.append(m_before.at(i));
    }
    if (sets.isEmpty())
        return; // nothing changed: the edit is dropped
    if (m_idColumn < 0)
        throw DataError(QStringLiteral("Insufficient key column information for updating or refreshing"));
    QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE \"%3\"=?")
                      .arg(quotedName(m_table), sets.join(QLatin1Char(',')), m_fields.at(m_idColumn).name);
    // The key is taken from m_before, the row as it was read.
    values.append(m_before.at(m_idColumn));
    if (m_criteria == UpdateCriteria::KeyAndChangedColumns) {
        sql += QStringLiteral(" AND ") + checks.join(QStringLiteral(" AND "));
        values += oldValues;
    }
    QSqlQuery query = run(sql, values);
    if (query.numRowsAffected() == 0)
        throw DataError(QStringLiteral("Row cannot be located for updating. Some values may have been changed since it was last read."));
}

// Cancelling an insert drops the appended row; cancelling an edit puts back the values saved in
// m_before.
void Dataset::cancel()
{
    requireOpen();
    if (m_state == State::Insert) {
        m_state = State::Browse;
        m_modified = false;
        dropCurrentRow();
    } else if (m_state == State::Edit) {
        currentRowData().values = m_before;
        m_state = State::Browse;
        m_modified = false;
        Q_EMIT rowChanged(m_current);
    } else {
        return;
    }
    Q_EMIT stateChanged();
}

// In Insert state the unwritten row is simply cancelled. Otherwise the row is deleted by key; if
// no row is affected it is left in the snapshot and an error is thrown.
void Dataset::remove()
{
    requireOpen();
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    checkBrowseMode();
    if (m_current < 0)
        throw DataError(QStringLiteral("Cannot perform this operation on an empty dataset"));
    if (m_readOnly)
        throw DataError(QStringLiteral("Cannot modify a read-only dataset"));
    if (m_idColumn < 0)
        throw DataError(QStringLiteral("Insufficient key column information for deleting"));
    QSqlQuery query = run(QStringLiteral("DELETE FROM %1 WHERE \"%2\"=?").arg(quotedName(m_table), m_fields.at(m_idColumn).name),
                          {currentId()});
    if (query.numRowsAffected() == 0)
        throw DataError(QStringLiteral("Row cannot be located for deleting. Some values may have been changed since it was last read."));
    dropCurrentRow();
}

// Removing from m_rows shifts the later indices down, so view entries above the removed one are
// lowered to keep pointing at the same rows: removing m_rows[2] turns the view [3,2,5] into [3,5]
// and then [2,4].
void Dataset::dropCurrentRow()
{
    const int rowIndex = m_view.at(m_current);
    delete m_rows.at(rowIndex);
    m_rows.remove(rowIndex);
    m_view.removeAt(m_current);
    for (int &index : m_view)
        if (index > rowIndex)
            --index;
    resetView(m_current); // the row that followed, or the new last one
}

// Remembers the current key, and for a keyed table re-reads the whole table but keeps only rows
// already in the snapshot, in their snapshot order, so rows added elsewhere do not show up. A
// query or keyless dataset is fetched whole again.
void Dataset::refresh()
{
    requireOpen();
    checkBrowseMode();
    const qint64 keep = currentId();
    if (m_readOnly || m_idColumn < 0) {
        fetch();
    } else {
        // Re-read the rows of the snapshot by key; a row deleted elsewhere leaves it.
        QVector<Row *> fresh;
        QHash<qint64, Row *> byId;
        const FieldList fields = m_fields;
        QStringList names;
        for (const Field &f : fields)
            names.append(quotedName(f.name));
        QSqlQuery query = run(QStringLiteral("SELECT %1 FROM %2").arg(names.join(QLatin1Char(',')), quotedName(m_table)), {});
        while (query.next()) {
            auto *row = new Row;
            for (int i = 0; i < fields.size(); ++i)
                row->values.append(typed(fields.at(i), query.value(i)));
            byId.insert(row->values.at(m_idColumn).toLongLong(), row);
        }
        for (Row *old : std::as_const(m_rows)) {
            Row *row = byId.take(old->values.at(m_idColumn).toLongLong());
            if (row)
                fresh.append(row);
        }
        // Rows read now whose key is not in the snapshot are freed here.
        qDeleteAll(byId);
        qDeleteAll(m_rows);
        m_rows = fresh;
    }
    // The cursor returns to the remembered key, or to the first row when it is gone.
    rebuildView(keep);
}

// ---------------------------------------------------------------------------------------------
// Filter and sort

void Dataset::setFilter(const QString &text)
{
    // On a closed dataset the text is only stored; open() compiles it against the fetched fields.
    if (!isOpen()) {
        m_filterText = text; // checked when the dataset opens
        return;
    }
    checkBrowseMode();
    // Compiling before assigning means a bad filter throws and leaves the old filter in place; a
    // pending edit has already been settled by then.
    FilterExpression compiled = FilterExpression::compile(text, m_fields);
    m_filter = std::move(compiled);
    m_filterText = text;
    rebuildView(-1);
    m_bof = true;
}

// Column names are checked before a pending edit is settled, so a bad name throws without writing
// anything. On a closed dataset parsing waits for open().
void Dataset::setSort(const QString &columns)
{
    QVector<int> sortColumns;
    if (isOpen()) {
        sortColumns = sortColumnsOf(columns);
        checkBrowseMode();
    }
    m_sortText = columns;
    m_sortColumns = sortColumns;
    if (isOpen())
        rebuildView(currentId());
}

// Parts are separated by ';' and only the first word of each is read as a name, so "code; name
// DESC" gives the indices of code and name.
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

// The stable sort keeps the snapshot order among rows with equal keys; the cursor goes to the row
// with keepId, or to position 0 when it is not found.
void Dataset::rebuildView(qint64 keepId)
{
    m_view.clear();
    for (int i = 0; i < m_rows.size(); ++i)
        if (m_rows.at(i)->isNew || m_filter.matches(m_rows.at(i)->values))
            m_view.append(i);
    if (!m_sortColumns.isEmpty()) {
        std::stable_sort(m_view.begin(), m_view.end(), [this](int a, int b) {
            for (int column : std::as_const(m_sortColumns)) {
                const int order = compareValues(m_fields.at(column), m_rows.at(a)->values.at(column),
                                                m_rows.at(b)->values.at(column));
                if (order != 0)
                    return order < 0;
            }
            return false;
        });
    }
    int at = 0;
    if (keepId >= 0 && m_idColumn >= 0) {
        for (int i = 0; i < m_view.size(); ++i)
            if (m_rows.at(m_view.at(i))->values.at(m_idColumn).toLongLong() == keepId) {
                at = i;
                break;
            }
    }
    resetView(at);
}

void Dataset::resetView(int current)
{
    // The cursor is valid before anyone hears of the new rows.
    m_current = m_view.isEmpty() ? -1 : std::clamp(current, 0, int(m_view.size()) - 1);
    Q_EMIT rowsReset();
    moveTo(m_current);
}

} // namespace vajh
