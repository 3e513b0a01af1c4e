#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

class QSqlError;

namespace vajh {

class Settings;

enum class StoreKind { Sqlite, Postgres };

// Where the shared store lives: the embedded file (the default), or a PostgreSQL server named in
// vajh.ini under "store/". No password is ever kept there: the server is reached through libpq's
// own means (PGPASSFILE or ~/.pgpass, peer or certificate authentication).
struct StoreConfig
{
    StoreKind kind = StoreKind::Sqlite;
    QString host;     // host name, or the folder of the server's socket; empty: libpq's default
    int port = 0;     // 0: libpq's default
    QString database; // empty: libpq's default (the user's name)
    QString user;     // empty: the workstation's user

    // Reads store/driver ("sqlite" or "postgresql"), store/host, store/port, store/database and
    // store/user. Throws DataError for an unknown driver or a port that is not a number.
    static StoreConfig fromSettings(const Settings &settings);
    bool isServer() const { return kind == StoreKind::Postgres; }
    // The server's database as the clerk and the tool name it ("postgresql://host:port/database").
    QString description() const;
};

// Everything that differs between the two stores' SQL is decided here, for the kind of store the
// shared connection is configured for.
namespace StoreDialect {

StoreKind kind();

// A table or column name as it stands in a statement: in double quotes, its own quotes doubled.
// On the server the name is folded to lower case, as the server folds the unquoted names of the
// fixed queries, so "Cod_manb" and Cod_manb name the same column there.
QString quotedName(const QString &name);

// Column declarations of the store's tables.
QString autoNumberKey(const QString &name);
QString integerColumn(const QString &name);
QString textColumn(const QString &name, int size);
QString amountColumn(const QString &name);

// A value as it is bound to a statement, so the store keeps a text letter for letter (a leading
// U+FEFF or U+FFFE included). Every value bound to a statement goes through it.
QVariant bound(const QVariant &value);

// "column equals the bound value, null equal to null".
QString nullSafeEquals(const QString &quotedColumn);

// Starts a write transaction that holds `table` against other writers until COMMIT or ROLLBACK,
// so a look-up and the write that depends on it are one step for every other copy.
void beginWriteOf(const QString &table);

// The key of the server's advisory lock that orders building a store's tables and copying a whole
// store into it.
constexpr long long kStoreBuildLock = 7426501;

// Starts a transaction that reads every table as of one moment, whatever other clerks write
// meanwhile (a copy of the whole store).
void beginSnapshot();

// Starts a write transaction over the whole store: no other copy builds tables or writes a row of
// `tables` until COMMIT or ROLLBACK.
void beginWriteOfStore(const QStringList &tables);

// The highest number the auto-number key of `table` has given out (rows deleted since included),
// 0 when it has given none.
qint64 counterOf(const QString &table);
// Makes the auto-number key of `table` give numbers above `highest` from now on; a counter that is
// already past it stays.
void advanceCounter(const QString &table, qint64 highest);

// A text that names the store the shared connection reaches, the same however it is reached (a
// file through a link, a server through another host name): tells whether two stores are one.
QString storeIdentity();

// The engine's error in the words the clerk sees, with the engine's own text in brackets: a store
// busy with another clerk's write reads the same on both stores.
QString messageOf(const QSqlError &error);

} // namespace StoreDialect
} // namespace vajh
