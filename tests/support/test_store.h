#pragma once

#include "data/store/store_dialect.h"

#include <QString>
#include <QTemporaryDir>
#include <QVariantMap>

namespace vajh::test {

// Whether a PostgreSQL server is there for the tests (VAJH_TEST_PG_HOST, set by
// scripts/with-postgres.sh).
bool serverAvailable();

// A fresh store, made the shared connection's store for the test's life: a file in a temporary
// folder, or a new database on the test server, dropped at the end.
class TestStore
{
public:
    explicit TestStore(int lastYear = 1396);
    TestStore(StoreKind kind, int lastYear);
    ~TestStore();

    // The kind of store TestStore(lastYear) makes; test cases that run on both stores set it per
    // row of their global data.
    static void setDefaultKind(StoreKind kind);
    static StoreKind defaultKind();
    bool onServer() const { return !m_database.isEmpty(); }
    // The server's connection settings for this store (for a second clerk's connection).
    StoreConfig config() const { return m_config; }

    QString path() const { return m_path; }
    QString folder() const { return m_dir.path(); }
    // Inserts one row straight into a table (column -> value); returns its ID.
    qint64 insert(const QString &table, const QVariantMap &values);
    // A single value read straight from the store.
    QVariant scalar(const QString &sql, const QVariantList &values = {});
    int count(const QString &table);

private:
    void createServerDatabase();

    QTemporaryDir m_dir;
    QString m_path;
    QString m_database;
    StoreConfig m_config;
};

// Opens a connection of its own, named `name`, to the server database of `config` (a second
// clerk); throws DataError when it cannot.
void openServerConnection(const QString &name, const StoreConfig &config);

// The test server's connection settings for `database`.
StoreConfig serverConfig(const QString &database);
// A new empty database on the test server (no tables), and its removal; its name is returned.
QString createServerDatabase();
void dropServerDatabase(const QString &name);

// Runs a test case's functions on both stores: global data rows "sqlite" and "postgresql"; the
// server rows are skipped without a server. Call from initTestCase_data() and init().
void addStoreRows();
void useStoreOfRow();

// Where the source tree is (for fixtures).
QString sourceDir();

} // namespace vajh::test
