/*
 * Reads one SELECT into a ColumnStore. A server store is handed to readFromServer. Otherwise the
 * statement is prepared on the shared SQLite connection, and the columns come from the statement
 * when the caller gave none. Each row is then stepped through, every cell added in its field's
 * type, and the row closed with finishRow. Statement owns the prepared statement and turns each
 * SQLite failure into a DataError carrying SQLite's message.
 */
#include "data/store/snapshot_reader.h"

#include "data/services/amount.h"
#include "data/services/data_error.h"
#include "data/store/connection.h"
#include "data/store/server_snapshot.h"

#include <sqlite3.h>

namespace vajh::SnapshotReader {
namespace {

// The handle of the shared connection: rows are read with SQLite's own calls, which hand over
// each value in its stored type and texts as UTF-8, without a QVariant per cell.
sqlite3 *storeHandle()
{
    return static_cast<sqlite3 *>(Connection::engineHandle({"sqlite3*"}));
}

// Owns the prepared statement and finalizes it in its destructor, so a read that throws midway
// still releases it.
class Statement
{
public:
    Statement(sqlite3 *db, const QString &sql) : m_db(db)
    {
        // The length is in bytes, not characters: a 10-character statement is passed as 20 bytes
        // of UTF-16.
        if (sqlite3_prepare16_v2(db, sql.utf16(), int(sql.size() * 2), &m_statement, nullptr) != SQLITE_OK)
            throw error();
    }
    ~Statement() { sqlite3_finalize(m_statement); }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    // True for each row and false once the rows are done; any other result, such as a busy store,
    // throws.
    bool step()
    {
        const int result = sqlite3_step(m_statement);
        if (result == SQLITE_ROW)
            return true;
        if (result == SQLITE_DONE)
            return false;
        throw error();
    }
    sqlite3_stmt *get() const { return m_statement; }

private:
    DataError error() const { return DataError(QString::fromUtf8(sqlite3_errmsg(m_db))); }

    sqlite3 *m_db;
    sqlite3_stmt *m_statement = nullptr;
};

// Used only to quote a rejected cell in its error message.
QString cellText(sqlite3_stmt *statement, int column)
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, column));
    return QString::fromUtf8(text, sqlite3_column_bytes(statement, column));
}

// Each cell is taken as the statement's value and read with the value calls: the column calls
// would each lock the connection and check for a failed allocation again. The connection is used
// from this one thread only.
void readCell(sqlite3_stmt *statement, int column, const Field &field, ColumnStore &store)
{
    sqlite3_value *value = sqlite3_column_value(statement, column);
    const int type = sqlite3_value_type(value);
    if (type == SQLITE_NULL) {
        store.addNull(column);
        return;
    }
    switch (field.type) {
    case FieldType::Text: {
        const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(value));
        // A null pointer for a value that is not null means SQLite could not produce the text.
        if (!text)
            throw DataError(QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(statement))));
        store.addUtf8(column, QByteArrayView(text, sqlite3_value_bytes(value)));
        return;
    }
    case FieldType::AutoNumber:
    case FieldType::Integer: {
        const sqlite3_int64 number = sqlite3_value_int64(value);
        // An auto-number may use all 64 bits; an Integer must fit an int, so 3000000000 is
        // rejected there.
        const bool fits = field.type == FieldType::AutoNumber || (number >= INT_MIN && number <= INT_MAX);
        // The stored type is checked as well, so a 1.5 or a text is refused rather than converted
        // to an integer.
        if (type != SQLITE_INTEGER || !fits)
            throw DataError(invalidIntegerMessage(cellText(statement, column), field));
        store.addNumber(column, number);
        return;
    }
    case FieldType::Amount: {
        const sqlite3_int64 number = sqlite3_value_int64(value);
        if (type != SQLITE_INTEGER || !isAmount(number))
            throw DataError(invalidAmountMessage(cellText(statement, column), field));
        store.addNumber(column, number);
        return;
    }
    }
}

FieldList statementFields(sqlite3_stmt *statement, const FieldList &tableFields)
{
    FieldList fields;
    for (int i = 0; i < sqlite3_column_count(statement); ++i) {
        // Keeps the part after the last dot ("t.Cod" gives "Cod"); a match takes the table's type
        // and size but keeps this spelling.
        const QString name = QString::fromUtf8(sqlite3_column_name(statement, i)).section(QLatin1Char('.'), -1);
        Field field{name, FieldType::Text, 0};
        for (const Field &f : tableFields)
            if (f.name.compare(name, Qt::CaseInsensitive) == 0)
                field = Field{name, f.type, f.size};
        fields.append(field);
    }
    return fields;
}

} // namespace

ColumnStore read(const QString &sql, FieldList &fields, const FieldList &tableFields)
{
    if (Connection::config().isServer())
        return readFromServer(sql, fields, tableFields);
    Statement statement(storeHandle(), sql);
    if (fields.isEmpty())
        fields = statementFields(statement.get(), tableFields);
    ColumnStore store(fields);
    const int columns = int(fields.size());
    while (statement.step()) {
        for (int column = 0; column < columns; ++column)
            readCell(statement.get(), column, fields.at(column), store);
        store.finishRow();
    }
    return store;
}

} // namespace vajh::SnapshotReader
