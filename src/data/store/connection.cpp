#include "data/store/connection.h"

#include "data/services/canonical_path.h"
#include "data/services/data_error.h"
#include "data/services/settings.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QUrl>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace vajh {
namespace {

const char *const kConnectionName = "vajh-store";

QString &configuredPath()
{
    static QString path = QString::fromLatin1(Connection::kDefaultStore);
    return path;
}

void pragma(QSqlDatabase &db, const QString &statement)
{
    QSqlQuery query(db);
    if (!query.exec(statement))
        throw DataError(QStringLiteral("The store '%1' cannot be used: %2")
                            .arg(db.databaseName(), query.lastError().text()));
}

StoreConfig &configured()
{
    static StoreConfig config;
    return config;
}

// A server store: reached with libpq's own authentication (no password is passed), every write
// waits for another clerk's lock for as long as the embedded store's busy time-out.
QSqlDatabase openServer()
{
    const StoreConfig &config = configured();
    QSqlDatabase db = QSqlDatabase::contains(QLatin1String(kConnectionName))
        ? QSqlDatabase::database(QLatin1String(kConnectionName), false)
        : QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QLatin1String(kConnectionName));
    if (!db.isValid())
        throw DataError(QStringLiteral("The PostgreSQL driver of Qt is not installed (Debian package libqt6sql6-psql)."));
    db.setHostName(config.host);
    if (config.port > 0)
        db.setPort(config.port);
    db.setDatabaseName(config.database);
    db.setUserName(config.user);
    db.setConnectOptions(QStringLiteral("connect_timeout=10;application_name=vajh"));
    if (!db.open())
        throw DataError(QStringLiteral("The store '%1' cannot be opened: %2").arg(Connection::storeDescription(), db.lastError().text()));
    try {
        pragma(db, QStringLiteral("SET lock_timeout = 3000"));
        pragma(db, QStringLiteral("SET client_encoding = 'UTF8'"));
    } catch (...) {
        db.close();
        throw;
    }
    return db;
}

} // namespace

void Connection::setConfig(const StoreConfig &config)
{
    configured() = config;
}

const StoreConfig &Connection::config()
{
    return configured();
}

void Connection::configureFromSettingsBesideStore()
{
    const Settings settings(Settings::pathBesideStore(storePath()));
    // Settings that cannot be read may name a server: the local file is not taken in their place.
    if (!settings.readProblem().isEmpty())
        throw DataError(settings.readProblem());
    setConfig(StoreConfig::fromSettings(settings));
}

QString Connection::storeDescription()
{
    return configured().isServer() ? configured().description() : storePath();
}

namespace {

// One file, however the two paths spell it: the same file when it exists, else the same name in
// the same folder.
bool sameFile(const QString &a, const QString &b)
{
    std::error_code error;
    // From UTF-16: a narrow string would be read in the code page on Windows.
    const std::filesystem::path first(a.toStdU16String());
    const std::filesystem::path second(b.toStdU16String());
    if (std::filesystem::equivalent(first, second, error) && !error)
        return true;
    // A link whose target does not exist yet names the file it would make.
    const auto followed = [](const QString &path) {
        const QFileInfo file(path);
        return QFileInfo(file.isSymLink() ? file.symLinkTarget() : path);
    };
    const QFileInfo one = followed(a);
    const QFileInfo other = followed(b);
    if (one.exists() && other.exists())
        return false;
    const auto spelling = [](const QFileInfo &file) -> QString {
        const QString folder = canonicalPath(file.absolutePath());
        return (folder.isEmpty() ? file.absolutePath() : folder) + QLatin1Char('/') + file.fileName();
    };
    return sameSpelling(spelling(one), spelling(other));
}

} // namespace

bool Connection::namesStoreFile(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QString store = QFileInfo(storePath()).absoluteFilePath();
    for (const char *suffix : {"", "-wal", "-shm", "-journal", ".lock", ".in-use"})
        if (sameFile(path, store + QLatin1String(suffix)))
            return true;
    return sameFile(path, Settings::pathBesideStore(store));
}

bool Connection::canWrite(const QString &path)
{
    // The engine keeps its write-ahead log beside the file, so the folder must take new files too.
    const QFileInfo file(path);
    return file.isWritable() && QFileInfo(file.absolutePath()).isWritable();
}

void Connection::configureReadOnly(QSqlDatabase &db, const QString &path)
{
    const QString file = QFileInfo(path).absoluteFilePath();
    if (QFileInfo::exists(file + QStringLiteral("-wal"))) {
        db.setDatabaseName(file);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=3000;QSQLITE_OPEN_READONLY"));
        return;
    }
    db.setDatabaseName(QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded) + QStringLiteral("?immutable=1"));
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=3000;QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI"));
}

void Connection::useWriteAheadLog(const QSqlDatabase &db)
{
    // Leaving the rollback journal needs the file to itself. The engine does not wait for that
    // when another process holds a read lock while waiting for its own write lock (that wait could
    // deadlock), so the switch is tried again for a while, as its busy time-out would.
    QSqlQuery query(db);
    const QDeadlineTimer deadline(3000);
    while (!query.exec(QStringLiteral("PRAGMA journal_mode=WAL"))) {
        if (query.lastError().nativeErrorCode() != QLatin1String("5") || deadline.hasExpired())
            throw DataError(QStringLiteral("The store '%1' cannot be used: %2").arg(db.databaseName(), query.lastError().text()));
        QThread::msleep(20);
    }
}

void Connection::setStorePath(const QString &path)
{
    configuredPath() = path;
}

QString Connection::storePath()
{
    return configuredPath();
}

bool Connection::isOpen()
{
    return QSqlDatabase::contains(QLatin1String(kConnectionName))
        && QSqlDatabase::database(QLatin1String(kConnectionName), false).isOpen();
}

void *Connection::engineHandle(std::initializer_list<const char *> typeNames)
{
    const QVariant handle = database().driver()->handle();
    const bool known = handle.isValid() && std::any_of(typeNames.begin(), typeNames.end(), [&handle](const char *name) {
                           return qstrcmp(handle.typeName(), name) == 0;
                       });
    if (!known)
        throw DataError(QStringLiteral("The store's connection gives no handle of its engine"));
    void *engine = *static_cast<void *const *>(handle.constData());
    if (!engine)
        throw DataError(QStringLiteral("The store is not open"));
    return engine;
}

QSqlDatabase Connection::database()
{
    if (isOpen())
        return QSqlDatabase::database(QLatin1String(kConnectionName), false);
    if (configured().isServer())
        return openServer();

    const QFileInfo file(storePath());
    if (!file.exists())
        throw DataError(QStringLiteral("Could not find file '%1'.").arg(file.absoluteFilePath()));

    QSqlDatabase db = QSqlDatabase::contains(QLatin1String(kConnectionName))
        ? QSqlDatabase::database(QLatin1String(kConnectionName), false)
        : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QLatin1String(kConnectionName));
    // A store that cannot be written is opened for reading only.
    const bool writable = canWrite(file.absoluteFilePath());
    db.setDatabaseName(file.absoluteFilePath());
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=3000"));
    if (!writable)
        configureReadOnly(db, file.absoluteFilePath());
    if (!db.open())
        throw DataError(QStringLiteral("The store '%1' cannot be opened: %2")
                            .arg(file.absoluteFilePath(), db.lastError().text()));
    try {
        if (writable) {
            // A posted row must survive a crash or a power cut.
            useWriteAheadLog(db);
            pragma(db, QStringLiteral("PRAGMA synchronous=FULL"));
        }
        pragma(db, QStringLiteral("SELECT count(*) FROM sqlite_master"));
    } catch (...) {
        db.close();
        throw;
    }
    return db;
}

void Connection::reset()
{
    if (!QSqlDatabase::contains(QLatin1String(kConnectionName)))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(QLatin1String(kConnectionName), false);
        db.close();
    }
    QSqlDatabase::removeDatabase(QLatin1String(kConnectionName));
}

void Connection::exec(const QString &sql, const QVariantList &values)
{
    // The server cannot prepare transaction control (BEGIN, COMMIT, LOCK TABLE): a statement
    // without values runs as it is.
    if (values.isEmpty()) {
        QSqlQuery query(database());
        if (!query.exec(sql))
            throw DataError(StoreDialect::messageOf(query.lastError()));
        return;
    }
    run(sql, values);
}

QSqlQuery Connection::run(const QString &sql, const QVariantList &values)
{
    QSqlQuery query(database());
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        throw DataError(StoreDialect::messageOf(query.lastError()));
    for (const QVariant &value : values)
        query.addBindValue(StoreDialect::bound(value));
    if (!query.exec())
        throw DataError(StoreDialect::messageOf(query.lastError()));
    return query;
}

QVariant Connection::valueOf(const QString &sql, const QVariantList &values)
{
    QSqlQuery query = run(sql, values);
    return query.next() ? query.value(0) : QVariant();
}

} // namespace vajh
