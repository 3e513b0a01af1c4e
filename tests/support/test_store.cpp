#include "support/test_store.h"

#include "data/connection.h"
#include "data/data_error.h"
#include "data/store_schema.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

namespace vajh::test {

TestStore::TestStore(int lastYear)
{
    m_path = m_dir.filePath(QStringLiteral("kelbor.db"));
    Connection::reset();
    StoreSchema::createIfMissing(m_path, lastYear);
    Connection::setStorePath(m_path);
}

TestStore::~TestStore()
{
    Connection::reset();
    Connection::setStorePath(QString::fromLatin1(Connection::kDefaultStore));
}

qint64 TestStore::insert(const QString &table, const QVariantMap &values)
{
    QStringList columns;
    QStringList marks;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        columns.append(StoreSchema::quotedName(it.key()));
        marks.append(QStringLiteral("?"));
    }
    QSqlQuery query(Connection::database());
    query.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(StoreSchema::quotedName(table), columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))));
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!query.exec())
        throw DataError(query.lastError().text());
    return query.lastInsertId().toLongLong();
}

QVariant TestStore::scalar(const QString &sql, const QVariantList &values)
{
    QSqlQuery query(Connection::database());
    query.prepare(sql);
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!query.exec())
        throw DataError(query.lastError().text());
    return query.next() ? query.value(0) : QVariant();
}

int TestStore::count(const QString &table)
{
    return scalar(QStringLiteral("SELECT count(*) FROM %1").arg(StoreSchema::quotedName(table))).toInt();
}

QString sourceDir()
{
    return qEnvironmentVariable("VAJH_TEST_SOURCE", QStringLiteral(VAJH_SOURCE_DIR));
}

} // namespace vajh::test
