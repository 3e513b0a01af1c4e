#pragma once

#include "data/store/store_dialect.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <initializer_list>

namespace vajh {

// The one shared connection to the store. It opens on first use (the first opening of a dataset)
// and stays open for the run.
class Connection
{
public:
    static constexpr const char *kDefaultStore = "kelbor.db";

    // Which store file the connection opens; relative paths are taken from the working folder.
    static void setStorePath(const QString &path);
    static QString storePath();

    // Which kind of store the connection opens (the file at storePath(), or a server). Takes effect
    // at the next opening.
    static void setConfig(const StoreConfig &config);
    static const StoreConfig &config();
    // Reads the store settings from vajh.ini beside the store file, when there is one; throws
    // DataError when a vajh.ini is there but cannot be read (it is no regular file, for example).
    static void configureFromSettingsBesideStore();
    // The store as the clerk and the tool name it: the file's path, or the server's database.
    static QString storeDescription();

    // The open connection; opens it on the first call. Throws DataError when the store is missing,
    // locked or unreadable.
    static QSqlDatabase database();
    static bool isOpen();
    // The engine's own handle behind the open connection, for reading rows with the engine's calls
    // (its driver names the handle's type one of `typeNames`). Throws DataError when there is none.
    static void *engineHandle(std::initializer_list<const char *> typeNames);

    // Closes the connection so the next use opens the (possibly other) store afresh. Only tests and
    // the command-line tool switch stores within one process.
    static void reset();

    // Puts the store in write-ahead-log mode (kept in the file), waiting for other processes as the
    // busy time-out does; throws DataError when it cannot.
    static void useWriteAheadLog(const QSqlDatabase &db);

    // True when `path` names the store file, a file the engine keeps beside it (-wal, -shm,
    // -journal), the program's marks beside it (.lock, .in-use) or its settings (vajh.ini), however
    // it is spelt. No code path may open, replace or remove these other than through the engine
    // and the marks' own classes: closing any descriptor of the store or its -wal/-shm drops every
    // lock the engine holds on it.
    static bool namesStoreFile(const QString &path);

    // True when the store at `path` can be written: the file, and its folder for the engine's log.
    static bool canWrite(const QString &path);

    // Sets up `db` to read the store at `path` without writing anything beside it: unless the
    // engine's write-ahead log is already there, the file is taken as one nobody writes, so no log
    // or index file is made. Used for stores that cannot be written.
    static void configureReadOnly(QSqlDatabase &db, const QString &path);

    // Runs one statement with bound values; throws DataError with the engine's message on failure.
    static void exec(const QString &sql, const QVariantList &values = {});
    // Prepares and runs one statement with bound values, its rows to be read forward only; throws
    // DataError with the engine's message on failure.
    static QSqlQuery run(const QString &sql, const QVariantList &values);
    // Runs one query with bound values and gives the first value of its first row (null when it
    // gives no row); throws DataError with the engine's message on failure.
    static QVariant valueOf(const QString &sql, const QVariantList &values = {});
};

} // namespace vajh
