#include "support/tool_runner.h"

#include <QDir>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

using namespace vajh::test;

namespace {

const QString kNow = QStringLiteral("VAJH_NOW=2026-12-12T14:35:07"); // 1405: request tables up to 1406
const QStringList kBaseTables {"agencies", "list_manb", "list_tarh", "masolin"};

QStringList tablesIn(const QString &path)
{
    QStringList tables;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "inspect");
        // Looked at without leaving the engine's log files behind.
        db.setDatabaseName(QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded) + "?immutable=1");
        db.setConnectOptions("QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI");
        if (db.open()) {
            QSqlQuery query(db);
            query.exec("SELECT name FROM sqlite_master WHERE type = 'table' AND name <> 'sqlite_sequence' ORDER BY name");
            while (query.next())
                tables.append(query.value(0).toString());
        }
    }
    QSqlDatabase::removeDatabase("inspect");
    return tables;
}

QStringList completeStoreTables()
{
    QStringList tables = kBaseTables;
    for (int year = 1395; year <= 1406; ++year)
        tables.append(QStringLiteral("darkhast_vajh_%1").arg(year));
    tables.sort();
    return tables;
}

QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

} // namespace

// The store is made whole or not at all, by one process or by several at once, and a store that
// cannot be written can still be read.
class StoreIntegrityTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A creation stopped at any moment leaves no store or a complete one, and the next start
    // makes or finds a complete one. The creation is slowed between tables so kills land inside it.
    void aKilledCreationLeavesNoStoreOrAWholeOne()
    {
        int stoppedHalfWay = 0;
        for (int round = 0; round < 16; ++round) {
            QTemporaryDir dir;
            QProcess init;
            prepareTool(init, dir.path(), {kNow, "VAJH_STORE_BUILD_PAUSE_MS=15"});
            init.start(QStringLiteral(VAJH_TOOL), {"init"});
            QVERIFY(init.waitForStarted());
            // Every fourth run is stopped a fixed time after its start (before, during or after the
            // build); the others a varied time after the side file appeared.
            if (round % 4 == 0) {
                QTest::qWait(round * 40);
            } else {
                QTRY_VERIFY_WITH_TIMEOUT(!filesIn(dir.path()).isEmpty() || init.state() != QProcess::Running, 20000);
                QTest::qWait((round * 37) % 500);
            }
            init.kill();
            init.waitForFinished();

            const QString store = dir.filePath("kelbor.db");
            if (QFile::exists(store))
                QCOMPARE(tablesIn(store), completeStoreTables());
            else if (!filesIn(dir.path()).isEmpty())
                ++stoppedHalfWay; // only the side file under construction is there

            const ToolRun again = runTool(dir.path(), {"init"}, {kNow});
            QCOMPARE(again.exitCode, 0);
            QCOMPARE(tablesIn(store), completeStoreTables());
        }
        QVERIFY2(stoppedHalfWay > 0, "no kill landed inside a creation");
    }

    // The review's reproduction: two agency runs at once in an empty folder, twenty times; and the
    // same over an empty store file, which both find and one completes.
    void twoCreationsAtOnceEndWithOneCompleteStore_data()
    {
        QTest::addColumn<bool>("emptyFile");
        QTest::newRow("empty folder") << false;
        QTest::newRow("empty store file") << true;
    }

    void twoCreationsAtOnceEndWithOneCompleteStore()
    {
        QFETCH(bool, emptyFile);
        for (int round = 0; round < 20; ++round) {
            QTemporaryDir dir;
            if (emptyFile) {
                QFile empty(dir.filePath("kelbor.db"));
                QVERIFY(empty.open(QIODevice::WriteOnly));
            }
            QProcess first;
            QProcess second;
            prepareTool(first, dir.path(), {kNow});
            prepareTool(second, dir.path(), {kNow});
            first.start(QStringLiteral(VAJH_TOOL), {"agency", "12", "استانداری", "یزد"});
            second.start(QStringLiteral(VAJH_TOOL), {"agency", "12", "استانداری یزد"});
            const ToolRun a = finishedRun(first);
            const ToolRun b = finishedRun(second);
            QVERIFY2(a.exitCode == 0 && b.exitCode == 0, qPrintable(a.err + b.err));
            QCOMPARE(QStringList({a.out.left(5), b.out.left(5)}).count("added"), 1);
            QCOMPARE(tablesIn(dir.filePath("kelbor.db")), completeStoreTables());
            const ToolRun agencies = runTool(dir.path(), {"query", "agencies"});
            QCOMPARE(agencies.out.count("\t12\t"), 1);
            QCOMPARE(filesIn(dir.path()), QStringList{"kelbor.db"});
        }
    }

    void initCompletesAnEmptyStoreAndRefusesOtherFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("said");
        QTest::newRow("empty file") << QByteArray() << 0 << "completed kelbor.db";
        QTest::newRow("text") << QByteArray("a clerk's notes\n") << 1 << "فایل اطلاعات این برنامه نیست";
        QTest::newRow("random bytes") << QByteArray::fromHex("00ff13d4c2a1").repeated(700) << 1
                                      << "فایل اطلاعات این برنامه نیست";
    }

    void initCompletesAnEmptyStoreAndRefusesOtherFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, exitCode);
        QFETCH(QString, said);
        QTemporaryDir dir;
        const QString store = dir.filePath("kelbor.db");
        QFile file(store);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        const QByteArray before = fileDigest(store);

        const ToolRun run = runTool(dir.path(), {"init"}, {kNow});
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY2((run.out + run.err).contains(said), qPrintable(run.out + run.err));
        if (exitCode == 0) {
            QCOMPARE(tablesIn(store), completeStoreTables());
        } else {
            QVERIFY(run.err.contains(QFileInfo(store).absoluteFilePath()));
            QCOMPARE(fileDigest(store), before);
            // The other verbs that open the store leave it alone as well.
            QCOMPARE(runTool(dir.path(), {"agency", "12", "x"}).exitCode, 1);
            QCOMPARE(fileDigest(store), before);
        }
        QCOMPARE(filesIn(dir.path()), QStringList{"kelbor.db"});
    }

    // A store that cannot be written is read; a write is refused with the engine's message and
    // leaves no log files beside it.
    void aStoreThatCannotBeWrittenIsRead_data()
    {
        QTest::addColumn<bool>("folderWritable");
        QTest::newRow("read-only folder") << false;
        QTest::newRow("read-only file in a writable folder") << true;
    }

    void aStoreThatCannotBeWrittenIsRead()
    {
        QFETCH(bool, folderWritable);
        QTemporaryDir dir;
        QCOMPARE(runTool(dir.path(), {"agency", "12", "یزد"}).exitCode, 0);
        const QString store = dir.filePath("kelbor.db");
        const QByteArray before = fileDigest(store);
        // Root owns both; the tool runs without privileges. Without root, permissions do the same.
        const auto readable = QFileDevice::ReadOwner | QFileDevice::ReadUser | QFileDevice::ReadGroup | QFileDevice::ReadOther;
        const auto traversable = readable | QFileDevice::ExeOwner | QFileDevice::ExeUser | QFileDevice::ExeGroup | QFileDevice::ExeOther;
        const auto writable = QFileDevice::WriteOwner | QFileDevice::WriteUser | QFileDevice::WriteGroup | QFileDevice::WriteOther;
        QVERIFY(QFile::setPermissions(store, readable | (runsPrivileged() ? QFileDevice::WriteOwner : QFileDevice::Permissions())));
        QVERIFY(QFile::setPermissions(dir.path(), traversable | QFileDevice::WriteOwner | (folderWritable ? writable : QFileDevice::Permissions())));
        if (!runsPrivileged() && !folderWritable)
            QVERIFY(QFile::setPermissions(dir.path(), traversable));

        const ToolRun read = runToolUnprivileged(dir.path(), {"query", "agencies"});
        QCOMPARE(read.exitCode, 0);
        QVERIFY2(read.out.contains("\t12\tیزد"), qPrintable(read.out + read.err));
        const ToolRun write = runToolUnprivileged(dir.path(), {"agency", "13", "کرمان"});
        QCOMPARE(write.exitCode, 1);
        QVERIFY2(write.err.contains("readonly"), qPrintable(write.err));
        QCOMPARE(filesIn(dir.path()), QStringList{"kelbor.db"});
        QCOMPARE(fileDigest(store), before);
        QFile::setPermissions(dir.path(), traversable | writable);
    }
};

QTEST_GUILESS_MAIN(StoreIntegrityTest)
#include "store_integrity_test.moc"
