#include "data/store/server_snapshot.h"

#include "data/services/amount.h"
#include "data/services/data_error.h"
#include "data/services/library_on_demand.h"
#include "data/store/connection.h"

#include <libpq-fe.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <optional>
#include <utility>

namespace vajh::SnapshotReader {
namespace {

// The client library Qt's driver opened for the connection: its results are read cell by cell as
// the server's UTF-8 bytes, without a QVariant and a QString per cell.
PGconn *serverHandle()
{
    return static_cast<PGconn *>(Connection::engineHandle({"pg_conn*", "PGconn*"})); // the library's struct, or its typedef
}

struct ClearResult
{
    void operator()(PGresult *result) const { VAJH_LIBPQ(PQclear)(result); }
};
using Result = std::unique_ptr<PGresult, ClearResult>;

DataError connectionError(PGconn *connection)
{
    return DataError(QString::fromUtf8(VAJH_LIBPQ(PQerrorMessage)(connection)).trimmed());
}

// `result` when it is `wanted`; otherwise fails with the server's words.
Result checked(Result result, PGconn *connection, ExecStatusType wanted)
{
    if (!result)
        throw connectionError(connection);
    if (VAJH_LIBPQ(PQresultStatus)(result.get()) != wanted)
        throw DataError(QString::fromUtf8(VAJH_LIBPQ(PQresultErrorMessage)(result.get())).trimmed());
    return result;
}

Result run(PGconn *connection, const QString &sql, ExecStatusType wanted)
{
    return checked(Result(VAJH_LIBPQ(PQexec)(connection, sql.toUtf8().constData())), connection, wanted);
}

// The rows come in batches of a cursor, so the program never holds a whole result beside the
// snapshot. Outside a transaction the cursor gets one of its own, read-only, ended however the
// reading ends; a cursor held past its statement would make the server copy every row first.
class ServerCursor
{
public:
    static constexpr int kBatch = 10000;

    explicit ServerCursor(const QString &sql)
        : m_connection(serverHandle()), m_name(QStringLiteral("vajh_snapshot_%1").arg(++s_serial)),
          m_ownTransaction(VAJH_LIBPQ(PQtransactionStatus)(m_connection) == PQTRANS_IDLE)
    {
        if (m_ownTransaction)
            run(m_connection, QStringLiteral("BEGIN READ ONLY"), PGRES_COMMAND_OK);
        try {
            run(m_connection, QStringLiteral("DECLARE %1 NO SCROLL CURSOR FOR %2").arg(m_name, sql), PGRES_COMMAND_OK);
        } catch (...) {
            end();
            throw;
        }
    }
    ~ServerCursor() { end(); }
    ServerCursor(const ServerCursor &) = delete;
    ServerCursor &operator=(const ServerCursor &) = delete;

    // Asks for the next batch without waiting for it: the server reads it while the program keeps
    // the last one.
    void requestNext()
    {
        const QByteArray sql = QStringLiteral("FETCH %1 FROM %2").arg(kBatch).arg(m_name).toUtf8();
        if (!VAJH_LIBPQ(PQsendQuery)(m_connection, sql.constData()))
            throw connectionError(m_connection);
        m_pending = true;
    }

    // Takes in what the server has sent of the batch asked for, so that it is not held up by a
    // full connection while the program is busy; a failure shows when the batch is taken.
    void takeInput() const
    {
        if (m_pending)
            VAJH_LIBPQ(PQconsumeInput)(m_connection);
    }

    // The batch asked for, once it has come whole.
    Result next()
    {
        Result result(VAJH_LIBPQ(PQgetResult)(m_connection));
        finishRequest();
        return checked(std::move(result), m_connection, PGRES_TUPLES_OK);
    }

private:
    // The rest of a request's results, up to the end that lets the connection take the next one.
    void finishRequest() noexcept
    {
        while (PGresult *rest = VAJH_LIBPQ(PQgetResult)(m_connection))
            VAJH_LIBPQ(PQclear)(rest);
        m_pending = false;
    }

    // Ending the transaction closes the cursor too; in the caller's transaction only the cursor
    // goes. A failure here leaves nothing to undo.
    void end() noexcept
    {
        if (m_pending)
            finishRequest();
        const QByteArray sql =
            (m_ownTransaction ? QStringLiteral("ROLLBACK") : QStringLiteral("CLOSE ") + m_name).toUtf8();
        VAJH_LIBPQ(PQclear)(VAJH_LIBPQ(PQexec)(m_connection, sql.constData()));
    }

    static inline int s_serial = 0;
    PGconn *m_connection;
    QString m_name;
    bool m_ownTransaction;
    bool m_pending = false;
};

// The result's columns, typed from the table by name; the server hands names back folded, so the
// table's own spelling is kept.
FieldList resultFields(const PGresult *result, const FieldList &tableFields)
{
    FieldList fields;
    for (int i = 0; i < VAJH_LIBPQ(PQnfields)(result); ++i) {
        const QString name = QString::fromUtf8(VAJH_LIBPQ(PQfname)(result, i));
        Field field{name, FieldType::Text, 0};
        for (const Field &f : tableFields)
            if (f.name.compare(name, Qt::CaseInsensitive) == 0)
                field = f;
        fields.append(field);
    }
    return fields;
}

// A whole number as the server writes it in text: an optional minus and ASCII digits, nothing else.
std::optional<qlonglong> serverNumber(QByteArrayView text)
{
    const QByteArrayView digits = text.startsWith('-') ? text.sliced(1) : text;
    if (digits.isEmpty() || !std::all_of(digits.begin(), digits.end(), [](char ch) { return ch >= '0' && ch <= '9'; }))
        return std::nullopt;
    bool ok = false;
    const qlonglong number = text.toLongLong(&ok);
    return ok ? std::optional<qlonglong>(number) : std::nullopt;
}

// Exact decimals arrive as text, so an amount of eighteen digits never passes through a double.
void readCell(const PGresult *result, int row, int column, const Field &field, ColumnStore &store)
{
    if (VAJH_LIBPQ(PQgetisnull)(result, row, column)) {
        store.addNull(column);
        return;
    }
    const QByteArrayView text(VAJH_LIBPQ(PQgetvalue)(result, row, column), VAJH_LIBPQ(PQgetlength)(result, row, column));
    switch (field.type) {
    case FieldType::Text: store.addUtf8(column, text); return;
    case FieldType::Amount: {
        std::optional<qlonglong> amount = serverNumber(text);
        if (!amount)
            amount = parseAmount(QString::fromUtf8(text)); // "12.00" and the like
        if (!amount || !isAmount(*amount))
            throw DataError(invalidAmountMessage(QString::fromUtf8(text), field));
        store.addNumber(column, *amount);
        return;
    }
    case FieldType::AutoNumber:
    case FieldType::Integer: {
        const std::optional<qlonglong> number = serverNumber(text);
        if (!number || (field.type == FieldType::Integer && (*number < INT_MIN || *number > INT_MAX)))
            throw DataError(invalidIntegerMessage(QString::fromUtf8(text), field));
        store.addNumber(column, *number);
        return;
    }
    }
}

} // namespace

ColumnStore readFromServer(const QString &sql, FieldList &fields, const FieldList &tableFields)
{
    constexpr int kInputEvery = 512; // rows kept between looks at the connection
    ServerCursor cursor(sql);
    cursor.requestNext();
    std::optional<ColumnStore> store;
    for (bool more = true; more;) {
        const Result batch = cursor.next();
        if (!store) {
            if (fields.isEmpty())
                fields = resultFields(batch.get(), tableFields);
            store.emplace(fields);
        }
        const int rows = VAJH_LIBPQ(PQntuples)(batch.get());
        more = rows == ServerCursor::kBatch;
        if (more)
            cursor.requestNext();
        const int columns = int(fields.size());
        for (int row = 0; row < rows; ++row) {
            if (row % kInputEvery == 0)
                cursor.takeInput();
            for (int column = 0; column < columns; ++column)
                readCell(batch.get(), row, column, fields.at(column), *store);
            store->finishRow();
        }
    }
    return std::move(*store);
}

} // namespace vajh::SnapshotReader
