/*
 * Tests for DemoAgency::fill, which fills an empty store with a sample agency dated by a given
 * day. It checks that two fills with the same date give identical contents and that the contents
 * keep the register's rules for amounts, codes, request grouping and dates. It also checks that
 * fill refuses a store that already holds projects, fixed information or request lines, and that a
 * table of credit sources alone does not count as data. Helpers read rows through the shared
 * Connection, so each test needs a TestStore alive while it queries.
 */
#include "data/services/data_error.h"
#include "data/store/connection.h"
#include "data/store/store_schema.h"
#include "demo/demo_agency.h"
#include "support/test_store.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

using namespace vajh;
using vajh::test::TestStore;

namespace {

// The day passed to every fill; its year 1405 decides the request table and the dates' "05/"
// prefix.
const JalaliDate kToday{1405, 9, 22};

// Every row of the agency's tables as text, in key order.
QStringList dump()
{
    QStringList lines;
    // Tables are read in a fixed order and rows by their first column, so two dumps compare line
    // by line.
    for (const QString table : {"masolin", "list_manb", "list_tarh", "darkhast_vajh_1405", "agencies"}) {
        QSqlQuery query(Connection::database());
        query.exec(QStringLiteral("SELECT * FROM \"%1\" ORDER BY 1").arg(table));
        while (query.next()) {
            QStringList values{table};
            for (int i = 0; i < query.record().count(); ++i)
                values.append(query.value(i).toString());
            // Each line is the table name followed by the row's values, joined with '|'.
            lines.append(values.join('|'));
        }
    }
    return lines;
}

QList<QVariantList> rows(const QString &sql)
{
    QSqlQuery query(Connection::database());
    query.exec(sql);
    QList<QVariantList> result;
    while (query.next()) {
        QVariantList row;
        for (int i = 0; i < query.record().count(); ++i)
            row.append(query.value(i));
        result.append(row);
    }
    return result;
}

} // namespace

// The demonstration agency: the same store every time, plausible contents, and no writing over data.
class DemoAgencyTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sameStoreEveryTime()
    {
        QStringList first;
        {
            // The first store is closed at the end of this scope, before the second one opens.
            TestStore store;
            DemoAgency::fill(kToday);
            first = dump();
        }
        TestStore store;
        DemoAgency::fill(kToday);
        // Equal dumps from two fresh stores show that fill with the same day gives the same
        // result, and more than 200 lines show that it wrote more than a few rows.
        QCOMPARE(dump(), first);
        QVERIFY(first.size() > 200);
    }

    void aRealisticAgency()
    {
        // The store starts with years up to 1396, so the 1405 request table must be created by
        // fill itself.
        TestStore store(1396);
        const DemoAgency::Counts counts = DemoAgency::fill(kToday);
        QVERIFY(StoreSchema::tableExists("darkhast_vajh_1405"));

        const QList<QVariantList> fixed = rows("SELECT sal, sh_hesab, sh_hesab_2, temp1, temp2, temp3, temp4, temp5 FROM masolin");
        QCOMPARE(fixed.size(), 1);
        QCOMPARE(fixed.first().first().toInt(), 1405);
        for (const QVariant &value : fixed.first())
            QVERIFY(!value.toString().isEmpty());
        QCOMPARE(store.count("list_manb"), 20);

        QVERIFY(counts.projects >= 35 && counts.projects <= 45);
        QCOMPARE(store.count("list_tarh"), counts.projects);
        QVERIFY(rows("SELECT DISTINCT Cod_manb FROM list_tarh").size() >= 4);
        // For every project, atbar >= takhsis >= jazb and jazb is positive; any row that breaks
        // this fails the test.
        QVERIFY(rows("SELECT 1 FROM list_tarh WHERE NOT (atbar >= takhsis AND takhsis >= jazb AND jazb > 0)").isEmpty());
        // No source holds the same project code twice.
        QVERIFY(rows("SELECT Cod_manb, cod_tarh FROM list_tarh GROUP BY 1, 2 HAVING count(*) > 1").isEmpty());

        const QList<QVariantList> requests =
            rows("SELECT sh_darkhast, count(*), count(DISTINCT tarikh || Cod_manb || sh_hesab), count(DISTINCT cod_tarh) "
                 "FROM darkhast_vajh_1405 GROUP BY sh_darkhast");
        QCOMPARE(requests.size(), counts.requests);
        QVERIFY(counts.requests >= 24 && counts.requests <= 60);
        int longest = 0;
        for (const QVariantList &request : requests) {
            const int lines = request.at(1).toInt();
            QVERIFY(lines >= 1 && lines <= 15);
            QCOMPARE(request.at(2).toInt(), 1); // one header on every line
            QCOMPARE(request.at(3).toInt(), lines); // a project once per request
            longest = std::max(longest, lines);
        }
        // At least one request must reach the full 15 lines.
        QCOMPARE(longest, 15);
        // Every line names a project of the request's own source, and every date is yy/mm/dd up to today.
        QVERIFY(rows("SELECT 1 FROM darkhast_vajh_1405 d WHERE NOT EXISTS (SELECT 1 FROM list_tarh p "
                     "WHERE p.cod_tarh = d.cod_tarh AND p.Cod_manb = d.Cod_manb)").isEmpty());
        for (const QVariantList &date : rows("SELECT DISTINCT tarikh FROM darkhast_vajh_1405")) {
            const QString text = date.first().toString();
            QVERIFY2(QRegularExpression("^05/(0[1-9]|1[0-2])/[0-3]\\d$").match(text).hasMatch(), qPrintable(text));
            // A plain string comparison works because every date is zero-padded yy/mm/dd, so
            // "05/09/23" sorts after today and "05/10/01" does too.
            QVERIFY2(text <= QStringLiteral("05/09/22"), qPrintable(text));
        }
    }

    void refusesAStoreWithData_data()
    {
        QTest::addColumn<QString>("table");
        QTest::newRow("a project") << "list_tarh";
        QTest::newRow("fixed information") << "masolin";
        QTest::newRow("a request line") << "darkhast_vajh_1395";
    }
    void refusesAStoreWithData()
    {
        QFETCH(QString, table);
        TestStore store;
        // A single row with ID 77 is enough to mark the store as holding data.
        store.insert(table, {{"ID", 77}});
        QVERIFY_THROWS_EXCEPTION(DataError, DemoAgency::fill(kToday));
        QCOMPARE(store.count(table), 1);
        // Nothing more must be written: the sum is 1 when the planted row is in one of these three
        // tables, and 0 when it is in the request table.
        QCOMPARE(store.count("list_tarh") + store.count("masolin") + store.count("list_manb"), table == "darkhast_vajh_1395" ? 0 : 1);
    }

    void creditSourcesAloneAreNoData()
    {
        // The credit source register writes list_manb whenever it is shown.
        TestStore store;
        store.insert("list_manb", {{"Cod_manb", 1}, {"onvan_manb", "استانی"}});
        DemoAgency::fill(kToday);
        // fill still runs, and the store ends with 20 sources just as a fresh store does.
        QCOMPARE(store.count("list_manb"), 20);
    }
};

QTEST_GUILESS_MAIN(DemoAgencyTest)
#include "demo_agency_test.moc"
