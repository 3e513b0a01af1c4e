#include "data/services/data_error.h"
#include "data/store/dataset.h"
#include "requests/request_lines.h"
#include "support/test_store.h"

#include <QSemaphore>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QtTest>

#include <memory>

using namespace vajh;

// The numbering of a new request at its first line, on both stores: a number another clerk wrote
// lines under since it was proposed is given up for the highest + 1, and the request's lines all
// follow it; a request that was loaded with lines keeps its number.
class RequestLinesTest : public QObject
{
    Q_OBJECT

    static const inline QString kTable = QStringLiteral("darkhast_vajh_1395");

    // Another clerk's line, written straight into the store.
    static void othersLine(test::TestStore &store, int number)
    {
        store.insert(kTable, {{"sh_darkhast", number}, {"Cod_manb", 2}, {"onvan_manb", "دو درصد نفت"},
                              {"cod_tarh", "X"}, {"mablagh_darkhasti", 222}});
    }

    static RequestHeader ourHeader(int number)
    {
        return {.number = number, .sourceCode = 1, .sourceTitle = "استانی", .date = "05/09/21", .account = "111",
                .bank = "ملی", .branch = "مرکزی"};
    }

    // Stamps our header on a new line with a project and an amount; the line is not written yet.
    static void addOurLine(RequestLines &request, int number, const QString &project)
    {
        request.lines().append();
        request.stamp(ourHeader(number));
        request.lines().setValue("cod_tarh", project);
        request.lines().setValue("mablagh_darkhasti", 111);
    }

    // Every line of the year as "number source project", in the order written.
    static QStringList storedLines()
    {
        Dataset all;
        all.setTable(kTable);
        all.setSort("ID");
        all.open();
        QStringList lines;
        for (all.first(); !all.eof(); all.next())
            lines.append(QStringList{all.text("sh_darkhast"), all.text("onvan_manb"), all.text("cod_tarh")}.join(' '));
        return lines;
    }

    // A clerk on a connection of its own, in a thread of its own: it writes a line under a number
    // inside its write transaction and holds the transaction open for a while.
    class ClerkWritingNow
    {
    public:
        ClerkWritingNow(const test::TestStore &store, int number)
        {
            m_thread.reset(QThread::create([this, path = store.path(), config = store.config(), number] {
                const QString name = QStringLiteral("clerk-writing-now");
                {
                    QSqlDatabase db;
                    if (config.isServer()) {
                        test::openServerConnection(name, config);
                        db = QSqlDatabase::database(name, false);
                    } else {
                        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
                        db.setDatabaseName(path);
                        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=3000"));
                        db.open();
                    }
                    QSqlQuery query(db);
                    m_ok = query.exec(config.isServer() ? "BEGIN" : "BEGIN IMMEDIATE")
                        && query.exec(QStringLiteral("INSERT INTO %1 (sh_darkhast, onvan_manb, cod_tarh) "
                                                     "VALUES (%2, 'دو درصد نفت', 'X')").arg(kTable).arg(number));
                    m_written.release();
                    QThread::msleep(400);
                    m_ok = m_ok && query.exec("COMMIT");
                    db.close();
                }
                QSqlDatabase::removeDatabase(name);
            }));
            m_thread->start();
            m_written.acquire();
        }
        ~ClerkWritingNow() { m_thread->wait(); }
        bool finishedWell()
        {
            m_thread->wait();
            return m_ok;
        }

    private:
        std::unique_ptr<QThread> m_thread;
        QSemaphore m_written;
        bool m_ok = false;
    };

private Q_SLOTS:
    void initTestCase_data() { test::addStoreRows(); }
    void init() { test::useStoreOfRow(); }

    void firstLineTakesTheNumber_data()
    {
        QTest::addColumn<QList<int>>("before");    // requests in the year when the number is proposed
        QTest::addColumn<int>("loaded");           // the number loaded; 0: the proposal
        QTest::addColumn<QList<int>>("meanwhile"); // other clerks' lines written after loading
        QTest::addColumn<int>("written");          // the number our lines end under
        QTest::newRow("the proposal still free") << QList<int>{3} << 0 << QList<int>{} << 4;
        QTest::newRow("the proposal taken meanwhile") << QList<int>{3} << 0 << QList<int>{4} << 5;
        QTest::newRow("taken, and higher numbers written too") << QList<int>{3} << 0 << QList<int>{4, 9} << 10;
        QTest::newRow("a free number typed below the highest") << QList<int>{3, 7} << 5 << QList<int>{} << 5;
        QTest::newRow("a number typed and taken meanwhile") << QList<int>{3, 7} << 5 << QList<int>{5} << 8;
        QTest::newRow("in an empty year, taken meanwhile") << QList<int>{} << 0 << QList<int>{1} << 2;
        // A request loaded with its lines is written to knowingly, whoever adds to it.
        QTest::newRow("a request loaded with lines") << QList<int>{3} << 3 << QList<int>{3} << 3;
    }
    void firstLineTakesTheNumber()
    {
        QFETCH(QList<int>, before);
        QFETCH(int, loaded);
        QFETCH(QList<int>, meanwhile);
        QFETCH(int, written);
        test::TestStore store;
        for (int number : before)
            othersLine(store, number);
        Dataset lines;
        RequestLines request(lines);
        request.useYear(1395);
        const int number = loaded ? loaded : request.proposeNumber();
        QCOMPARE(request.load(number), before.contains(number));
        for (int other : meanwhile)
            othersLine(store, other);
        QSignalSpy taken(&request, &RequestLines::numberTaken);

        // The first line is written when the second is appended; the second was stamped with the
        // number the clerk saw and follows the first.
        addOurLine(request, number, "P1");
        addOurLine(request, number, "P2");
        lines.post();

        QCOMPARE(request.loadedNumber(), written);
        QCOMPARE(taken.size(), written == number ? 0 : 1);
        if (written != number)
            QCOMPARE(taken.first(), (QVariantList{number, written}));
        QStringList expected;
        for (int other : before + meanwhile)
            expected.append(QString::number(other) + " دو درصد نفت X");
        expected.append(QString::number(written) + " استانی P1");
        expected.append(QString::number(written) + " استانی P2");
        std::sort(expected.begin(), expected.end());
        QStringList stored = storedLines();
        std::sort(stored.begin(), stored.end());
        QCOMPARE(stored, expected);

        // The lines shown are the request's own, and the save stamps the header onto the request's
        // lines only: no line under another number carries it, none under its number lacks it.
        QCOMPARE(lines.recordCount(), 2 + int(before.count(number)));
        request.save(ourHeader(number));
        QCOMPARE(request.loadedNumber(), written);
        const QString mixed = QStringLiteral("SELECT count(*) FROM %1 WHERE (sh_darkhast = ?) <> (onvan_manb = ?)").arg(kTable);
        QCOMPARE(store.scalar(mixed, {written, "استانی"}).toInt(), 0);
    }

    // The project picker's choice, put on the request's current line (a new line when the request has
    // none), waits in edit to be written with the line; the line's amount stays as it was.
    void putProjectOnTheCurrentLine_data()
    {
        QTest::addColumn<bool>("emptyRequest");
        QTest::newRow("request without lines") << true;
        QTest::newRow("line of a loaded request") << false;
    }
    void putProjectOnTheCurrentLine()
    {
        QFETCH(bool, emptyRequest);
        test::TestStore store;
        if (!emptyRequest)
            othersLine(store, 4);
        Dataset lines;
        RequestLines request(lines);
        request.useYear(1395);
        QCOMPARE(request.load(4), !emptyRequest);
        request.putProject("120", "مدرسه");
        QCOMPARE(lines.text("cod_tarh"), QStringLiteral("120"));
        QCOMPARE(lines.text("onvan_tarh"), QStringLiteral("مدرسه"));
        QVERIFY(lines.state() == (emptyRequest ? Dataset::State::Insert : Dataset::State::Edit));
        if (!emptyRequest)
            QCOMPARE(lines.text("mablagh_darkhasti"), QStringLiteral("222"));
        QCOMPARE(storedLines(), emptyRequest ? QStringList() : QStringList{"4 دو درصد نفت X"});
    }

    // The other clerk's line is not yet committed when the first line is written: the number is
    // taken inside the write lock, which waits for the other clerk's transaction and then sees its
    // line, so the request does not end up under the other clerk's number.
    void aColleagueWritingAtTheSameMoment()
    {
        test::TestStore store;
        othersLine(store, 3);
        Dataset lines;
        RequestLines request(lines);
        request.useYear(1395);
        const int proposed = request.proposeNumber();
        QCOMPARE(proposed, 4);
        QVERIFY(!request.load(proposed));
        addOurLine(request, proposed, "P1");
        QSignalSpy taken(&request, &RequestLines::numberTaken);
        ClerkWritingNow colleague(store, proposed);
        lines.post();
        QVERIFY(colleague.finishedWell());
        QCOMPARE(taken.size(), 1);
        QCOMPARE(request.loadedNumber(), 5);
        QCOMPARE(store.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE sh_darkhast = 4").arg(kTable)).toInt(), 1);
        QCOMPARE(store.scalar(QStringLiteral("SELECT cod_tarh FROM %1 WHERE sh_darkhast = 5").arg(kTable)).toString(),
                 QString("P1"));
    }
};

QTEST_GUILESS_MAIN(RequestLinesTest)
#include "request_lines_test.moc"
