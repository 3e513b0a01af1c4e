/*
 * Sets up and tears down the store a test runs against: a TestStore makes a SQLite file in its own
 * temporary folder or, for PostgreSQL, a newly created server database, points the shared
 * Connection at it, and on destruction restores Connection's defaults and drops the server
 * database. Server settings come from the VAJH_TEST_PG_* environment variables, and creating or
 * dropping a database goes through a short-lived connection to the server's "postgres" database.
 * addStoreRows and useStoreOfRow switch the default kind per global data row, and insert, scalar
 * and count work straight on Connection::database(), throwing DataError on failure.
 */
#include "support/test_store.h"

#include "data/services/data_error.h"
#include "data/store/connection.h"
#include "data/store/store_schema.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QTest>
#include <QSqlQuery>
#include <QStringList>

namespace vajh::test {

namespace {

// The kind used by every TestStore built without one; a function-local static, so it starts as
// Sqlite on first use.
StoreKind &defaultKindSetting()
{
    static StoreKind kind = StoreKind::Sqlite;
    return kind;
}

} // namespace

StoreConfig serverConfig(const QString &database)
{
    StoreConfig config;
    config.kind = StoreKind::Postgres;
    config.host = qEnvironmentVariable("VAJH_TEST_PG_HOST");
    // qEnvironmentVariableIntValue gives 0 when the variable is unset or not a number, and
    // openServerConnection then sets no port, leaving the driver's default.
    config.port = qEnvironmentVariableIntValue("VAJH_TEST_PG_PORT");
    config.user = qEnvironmentVariable("VAJH_TEST_PG_USER");
    config.database = database;
    return config;
}

namespace {

// Runs one statement on the server's maintenance database (creating or dropping a database
// cannot run inside the store's own connection).
void onMaintenanceDatabase(const QString &statement)
{
    const QString name = QStringLiteral("vajh-test-maintenance");
    {
        // The connection is used inside an inner scope so every QSqlDatabase and QSqlQuery handle
        // is destroyed before removeDatabase, which Qt needs to remove a connection without
        // warning about it still being in use.
        openServerConnection(name, serverConfig(QStringLiteral("postgres")));
        QSqlDatabase db = QSqlDatabase::database(name, false);
        QSqlQuery query(db);
        if (!query.exec(statement))
            throw DataError(query.lastError().text());
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

} // namespace

void openServerConnection(const QString &name, const StoreConfig &config)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    db.setHostName(config.host);
    if (config.port > 0)
        db.setPort(config.port);
    db.setUserName(config.user);
    db.setDatabaseName(config.database);
    if (!db.open())
        throw DataError(db.lastError().text());
}

bool serverAvailable()
{
    // Only the host variable decides; port and user may be left empty.
    return !qEnvironmentVariableIsEmpty("VAJH_TEST_PG_HOST");
}

void TestStore::setDefaultKind(StoreKind kind)
{
    defaultKindSetting() = kind;
}

StoreKind TestStore::defaultKind()
{
    return defaultKindSetting();
}

TestStore::TestStore(int lastYear) : TestStore(defaultKind(), lastYear) {}

TestStore::TestStore(StoreKind kind, int lastYear)
{
    m_path = m_dir.filePath(QStringLiteral("kelbor.db"));
    // Order matters: reset, then the config (default-built for SQLite, server settings for
    // PostgreSQL), then the schema at m_path, then the store path.
    Connection::reset();
    if (kind == StoreKind::Postgres)
        createServerDatabase();
    Connection::setConfig(m_config);
    StoreSchema::createIfMissing(m_path, lastYear);
    Connection::setStorePath(m_path);
}

QString createServerDatabase()
{
    static QAtomicInt next;
    // Process id plus a per-process atomic counter: pid 4200 gives vajh_test_4200_0, then
    // vajh_test_4200_1, so parallel test processes and successive stores get distinct names.
    const QString name = QStringLiteral("vajh_test_%1_%2").arg(QCoreApplication::applicationPid()).arg(next.fetchAndAddRelaxed(1));
    onMaintenanceDatabase(QStringLiteral("CREATE DATABASE %1 ENCODING 'UTF8' TEMPLATE template0").arg(name));
    return name;
}

void dropServerDatabase(const QString &name)
{
    try {
        // WITH (FORCE) also ends sessions still connected, such as a second clerk's. A failure is
        // only warned about because this runs from the destructor, where a thrown exception would
        // terminate the run.
        onMaintenanceDatabase(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
    } catch (const DataError &error) {
        qWarning("test database %s was not dropped: %s", qPrintable(name), qPrintable(error.message()));
    }
}

void TestStore::createServerDatabase()
{
    m_database = vajh::test::createServerDatabase();
    m_config = serverConfig(m_database);
}

TestStore::~TestStore()
{
    // Returns the shared connection to its default config and store path so later code no longer
    // reaches this temporary store.
    Connection::reset();
    Connection::setConfig(StoreConfig());
    Connection::setStorePath(QString::fromLatin1(Connection::kDefaultStore));
    // m_database is set only on the PostgreSQL path, so only server stores are dropped.
    if (onServer())
        dropServerDatabase(m_database);
}

void addStoreRows()
{
    QTest::addColumn<bool>("server");
    QTest::newRow("sqlite") << false;
    QTest::newRow("postgresql") << true;
}

void useStoreOfRow()
{
    QFETCH_GLOBAL(bool, server);
    // Runs from init(), before each test function builds its TestStore, so every row gets its own
    // kind.
    TestStore::setDefaultKind(server ? StoreKind::Postgres : StoreKind::Sqlite);
    if (server && !serverAvailable())
        QSKIP("no PostgreSQL server for the tests (run them through scripts/with-postgres.sh)");
}

qint64 TestStore::insert(const QString &table, const QVariantMap &values)
{
    QStringList columns;
    QStringList marks;
    // QVariantMap iterates in key order and both loops walk it the same way, so each placeholder
    // binds its own column: {"b":2,"a":1} gives columns a,b and values 1,2.
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        columns.append(StoreSchema::quotedName(it.key()));
        marks.append(QStringLiteral("?"));
    }
    QSqlQuery query(Connection::database());
    if (!query.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(StoreSchema::quotedName(table), columns.join(QLatin1Char(',')), marks.join(QLatin1Char(',')))))
        throw DataError(query.lastError().text());
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!query.exec())
        throw DataError(query.lastError().text());
    // A driver that reports no insert id yields an invalid QVariant, which toLongLong turns into
    // 0.
    return query.lastInsertId().toLongLong();
}

QVariant TestStore::scalar(const QString &sql, const QVariantList &values)
{
    QSqlQuery query(Connection::database());
    // Amounts of eighteen digits are read as text, never through a double.
    query.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!query.prepare(sql))
        throw DataError(query.lastError().text());
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!query.exec())
        throw DataError(query.lastError().text());
    // Only the first column of the first row is returned; a query with no rows gives an invalid
    // QVariant.
    return query.next() ? query.value(0) : QVariant();
}

int TestStore::count(const QString &table)
{
    return scalar(QStringLiteral("SELECT count(*) FROM %1").arg(StoreSchema::quotedName(table))).toInt();
}

QString sourceDir()
{
    // VAJH_TEST_SOURCE, when set, overrides the build-time VAJH_SOURCE_DIR.
    return qEnvironmentVariable("VAJH_TEST_SOURCE", QStringLiteral(VAJH_SOURCE_DIR));
}

} // namespace vajh::test
