#pragma once

#include "support/test_store.h"

#include "data/services/data_error.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QTest>

// Skips the test function it stands in when no PostgreSQL server is there for the tests (QSKIP
// returns from the function it is written in, so this cannot be a function).
#define VAJH_REQUIRE_SERVER()                                                                                   \
    do {                                                                                                        \
        if (!vajh::test::serverAvailable())                                                                     \
            QSKIP("no PostgreSQL server for the tests (run them through scripts/with-postgres.sh)");             \
    } while (false)

namespace vajh::test {

// An empty database of the test server for one test, dropped at its end.
class ServerDatabase
{
public:
    ServerDatabase() : m_name(createServerDatabase()) {}
    ~ServerDatabase() { dropServerDatabase(m_name); }
    ServerDatabase(const ServerDatabase &) = delete;
    ServerDatabase &operator=(const ServerDatabase &) = delete;

    QString name() const { return m_name; }
    StoreConfig config() const { return serverConfig(m_name); }

    // copy-store's options naming this database as the target.
    QStringList targetOptions() const
    {
        const StoreConfig server = config();
        return {"--to", "postgresql", "--host", server.host, "--port", QString::number(server.port), "--user", server.user,
                "--database", m_name};
    }

    // Makes `folder`'s vajh.ini name this database as the store, as a workstation's does.
    void configure(const QString &folder) const
    {
        const StoreConfig server = config();
        QFile ini(QDir(folder).filePath("vajh.ini"));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write(QStringLiteral("[store]\ndriver=postgresql\nhost=%1\nport=%2\nuser=%3\ndatabase=%4\n")
                      .arg(server.host)
                      .arg(server.port)
                      .arg(server.user, m_name)
                      .toUtf8());
    }

    // Runs statements on the database through a connection of the test's own; the rows of the
    // last one, each value as "NULL" or its text, joined by "|".
    QStringList run(const QStringList &statements, const QVariantList &values = {}) const
    {
        const QString connection = QStringLiteral("server-test-%1").arg(m_name);
        QStringList rows;
        {
            openServerConnection(connection, config());
            QSqlQuery query(QSqlDatabase::database(connection, false));
            query.setNumericalPrecisionPolicy(QSql::HighPrecision);
            for (const QString &statement : statements) {
                const bool bound = &statement == &statements.constLast() && !values.isEmpty();
                // The server prepares only queries and row changes; other statements run as they are.
                bool done = false;
                if (bound) {
                    done = query.prepare(statement);
                    for (const QVariant &value : values)
                        query.addBindValue(value);
                    done = done && query.exec();
                } else {
                    done = query.exec(statement);
                }
                if (!done)
                    throw DataError(query.lastError().text());
            }
            while (query.isSelect() && query.next()) {
                QStringList row;
                for (int i = 0; i < query.record().count(); ++i)
                    row.append(query.isNull(i) ? QStringLiteral("NULL") : query.value(i).toString());
                rows.append(row.join(QLatin1Char('|')));
            }
        }
        QSqlDatabase::removeDatabase(connection);
        return rows;
    }

private:
    QString m_name;
};

} // namespace vajh::test
