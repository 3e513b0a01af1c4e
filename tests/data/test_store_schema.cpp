/*
 * Qt tests that open throwaway stores through TestStore and check the schema, the per-year request
 * tables, SQLite's journal settings, failures when opening a missing or corrupt file, the data
 * layer's refusals and hashed secrets. Each schema check compares a one-line signature string
 * built from StoreSchema::columnsOf, so a changed column name, type or text size shows up as a
 * string difference. The store path is set through static Connection calls, so a test that points
 * it elsewhere puts kDefaultStore back before it returns.
 */
#include "data/connection.h"
#include "data/data_error.h"
#include "data/settings.h"
#include "data/store_schema.h"
#include "support/test_store.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

using namespace vajh;
using vajh::test::TestStore;

// A fresh store's tables and columns, year tables, store failures and the settings file's secrets.
class TestStoreSchema : public QObject
{
    Q_OBJECT

    static QString signature(const QString &table)
    {
        QStringList parts;
        // Builds "name:type" parts in column order, so the comparisons also catch reordered
        // columns.
        for (const Field &field : StoreSchema::columnsOf(table)) {
            // Indexed by int(field.type), so this order must match FieldType's numeric order:
            // AutoNumber, Integer, Text, Amount.
            static const char *names[] = {"auto", "int", "text", "amount"};
            QString part = field.name + QLatin1Char(':') + QLatin1String(names[int(field.type)]);
            // Only text columns carry their size, e.g. cod_tarh of size 20 becomes
            // "cod_tarh:text20".
            if (field.type == FieldType::Text)
                part += QString::number(field.size);
            parts.append(part);
        }
        return parts.join(QLatin1Char(' '));
    }

private Q_SLOTS:
    void freshStoreHasEveryTableAndColumn()
    {
        // The store is made with 1406 as its year, and the loop below expects a request table for
        // every year from 1395 through 1406.
        TestStore store(1406);
        QCOMPARE(signature("list_manb"), QStringLiteral("ID:auto Cod_manb:int onvan_manb:text250 tik:int"));
        QCOMPARE(signature("list_tarh"), QStringLiteral("ID:auto Cod_manb:int onvan_manb:text250 cod_tarh:text20 "
                                                        "onvan_tarh:text255 jazb:amount tik:int atbar:amount takhsis:amount"));
        QCOMPARE(signature("masolin"),
                 QStringLiteral("ID:auto sh_hesab:text255 name_bank:text255 shobe:text255 sal:int sh_hesab_2:text255 "
                                "name_bank_2:text255 shobe_2:text255 temp1:text255 temp2:text255 temp3:text255 "
                                "temp4:text255 temp5:text255 temp6:text255 temp1_1:amount temp2_2:amount temp3_3:amount "
                                "temp4_4:amount temp5_5:amount temp6_6:amount"));
        const QString lines = QStringLiteral("ID:auto Cod_manb:int onvan_manb:text250 cod_tarh:text20 onvan_tarh:text255 "
                                             "sh_darkhast:int tarikh:text255 sh_hesab:text255 name_bank:text255 "
                                             "shobe:text255 mablagh_darkhasti:amount");
        for (int year = 1395; year <= 1406; ++year)
            QCOMPARE(signature(StoreSchema::requestTableName(year)), lines);
        // addYear returns true when it creates the table and false when the table already exists;
        // a year of 99 is refused with DataError.
        QVERIFY(!StoreSchema::tableExists("darkhast_vajh_1407"));
        QVERIFY(StoreSchema::addYear(1407));
        QVERIFY(!StoreSchema::addYear(1407));
        QCOMPARE(signature("darkhast_vajh_1407"), lines);
        QVERIFY_THROWS_EXCEPTION(DataError, StoreSchema::addYear(99));
    }

    void createIfMissingLeavesAnExistingStoreAlone()
    {
        TestStore store(1396);
        store.insert("list_manb", {{"Cod_manb", 1}});
        // After the reset, createIfMissing on the existing file returns false, keeps the row
        // inserted above and adds no table for 1410.
        Connection::reset();
        QVERIFY(!StoreSchema::createIfMissing(store.path(), 1410));
        QCOMPARE(store.count("list_manb"), 1);
        QVERIFY(!StoreSchema::tableExists("darkhast_vajh_1410"));
    }

    void postedRowsAreDurable()
    {
        TestStore store;
        QSqlQuery query(Connection::database());
        // The journal must be in WAL mode and synchronous must be FULL, so that committed rows
        // survive a crash.
        QVERIFY(query.exec("PRAGMA journal_mode") && query.next());
        QCOMPARE(query.value(0).toString(), QStringLiteral("wal"));
        QVERIFY(query.exec("PRAGMA synchronous") && query.next());
        QCOMPARE(query.value(0).toInt(), 2); // FULL
    }

    void storeFailures()
    {
        QTemporaryDir dir;
        Connection::reset();
        // Opening a path that does not exist must throw, not create an empty database there.
        Connection::setStorePath(dir.filePath("missing.db"));
        try {
            Connection::database();
            QFAIL("a missing store opened");
        } catch (const DataError &error) {
            QVERIFY(error.message().startsWith("Could not find file"));
        }
        QVERIFY(!QFile::exists(dir.filePath("missing.db"))); // nothing created

        QFile garbage(dir.filePath("garbage.db"));
        QVERIFY(garbage.open(QIODevice::WriteOnly));
        // Four kilobytes of 'x' is not an SQLite file, so opening it must throw and leave no open
        // connection.
        garbage.write(QByteArray(4096, 'x'));
        garbage.close();
        Connection::setStorePath(garbage.fileName());
        QVERIFY_THROWS_EXCEPTION(DataError, Connection::database());
        QVERIFY(!Connection::isOpen());
        // Restores the shared connection state so that later tests open the default store.
        Connection::reset();
        Connection::setStorePath(Connection::kDefaultStore);
    }

    void databaseRefusesWhatTheDataLayerRefuses()
    {
        TestStore store;
        // Each insert breaks one column rule: 21 characters where cod_tarh allows 20, text in an
        // integer column, and a fraction in an amount column.
        QVERIFY_THROWS_EXCEPTION(DataError, store.insert("list_tarh", {{"cod_tarh", QString(21, 'x')}}));
        QVERIFY_THROWS_EXCEPTION(DataError, store.insert("list_tarh", {{"Cod_manb", "abc"}}));
        QVERIFY_THROWS_EXCEPTION(DataError, store.insert("list_tarh", {{"jazb", 1.5}}));
        // Zero rows shows that none of the refused inserts left anything behind.
        QCOMPARE(store.count("list_tarh"), 0);
    }

    void secretsAreStoredHashed()
    {
        QTemporaryDir dir;
        Settings settings(dir.filePath("vajh.ini"));
        // Before any secret is set, the third argument is the code that is accepted, and an empty
        // entry is not.
        QVERIFY(settings.checkSecret("access/code", "1234", "1234"));
        QVERIFY(!settings.checkSecret("access/code", "", "1234"));
        settings.setSecret("access/code", "8642");
        QVERIFY(settings.checkSecret("access/code", "8642", "1234"));
        // Once a secret is set, the fallback no longer opens it.
        QVERIFY(!settings.checkSecret("access/code", "1234", "1234"));
        QFile file(settings.filePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The plain digits must not appear anywhere in the settings file.
        QVERIFY(!file.readAll().contains("8642"));
        // The same secret set twice gets a different salt.
        const QString first = settings.value("access/code").toString();
        settings.setSecret("access/code", "8642");
        QVERIFY(settings.value("access/code").toString() != first);
    }
};

QTEST_GUILESS_MAIN(TestStoreSchema)
#include "test_store_schema.moc"
