#include "data/services/messages.h"
#include "support/fake_legacy_reader.h"
#include "support/tool_runner.h"
#include "ui/start/legacy_import_offer.h"

#include <QDir>
#include <QProcess>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#ifndef Q_OS_WIN
#include <unistd.h>
#endif

using namespace vajh::test;

namespace {

const QString kNow = QStringLiteral("VAJH_NOW=2026-12-13T08:00:00");
// Longer than a start or a verb waits for the store (five seconds), or well within it.
const QString kLongPause = QStringLiteral("8000");
const QString kShortPause = QStringLiteral("1500");

QString jetSample()
{
    return qEnvironmentVariable("VAJH_JET4_FIXTURES", QStringLiteral(VAJH_JET4_FIXTURES)) + "/testUnicodeCompV2003.mdb";
}

// A folder the program may start in: its internet check asks nothing outside this machine.
void prepareFolder(const QString &folder)
{
    writeFile(QDir(folder).filePath("vajh.ini"), "[internet]\naddresses=127.0.0.1:9\n");
}

// What a store holds, as seen by a connection of its own: its project numbers, an agency's name,
// and whether the engine finds it whole.
struct Contents
{
    bool exists = false;
    QString integrity;
    QSet<QString> projects;
    QString agency55;
};

Contents contentsOf(const QString &store)
{
    Contents contents;
    if (!QFile::exists(store))
        return contents;
    contents.exists = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "contents");
        db.setDatabaseName(store);
        if (db.open()) {
            QSqlQuery query(db);
            query.exec("PRAGMA integrity_check");
            contents.integrity = query.next() ? query.value(0).toString() : query.lastError().text();
            query.exec("SELECT cod_tarh FROM list_tarh");
            while (query.next())
                contents.projects.insert(query.value(0).toString());
            query.exec("SELECT name FROM agencies WHERE code = '55'");
            if (query.next())
                contents.agency55 = query.value(0).toString();
        } else {
            contents.integrity = db.lastError().text();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase("contents");
    return contents;
}

// The files the process has open (Linux), as the system names them: a file that was replaced is
// named with " (deleted)" after it.
QStringList openFiles(qint64 pid)
{
    QStringList files;
#ifdef Q_OS_WIN
    Q_UNUSED(pid); // no /proc there: the test that asks skips
#else
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
    for (const QString &fd : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        char target[4096];
        const ssize_t size = ::readlink(qPrintable(fds.filePath(fd)), target, sizeof target - 1);
        if (size > 0)
            files.append(QString::fromLocal8Bit(target, size));
    }
#endif
    return files;
}

QProcessEnvironment environmentWith(const QStringList &pairs)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    for (const QString &pair : pairs)
        env.insert(pair.section('=', 0, 0), pair.section('=', 1));
    return env;
}

// Waits until the process says on standard error that it has reached its pause.
bool reachesPause(QProcess &process, const QString &step)
{
    QByteArray said;
    QDeadlineTimer deadline(60000);
    while (!deadline.hasExpired() && process.state() != QProcess::NotRunning) {
        process.waitForReadyRead(100);
        said += process.readAllStandardError();
        if (said.contains(("vajh: paused at " + step).toUtf8()))
            return true;
    }
    qWarning("%s", said.constData());
    return false;
}

// The old program's file, whose rows come slowly: `meanwhile` runs when the first is read.
class SlowLegacyReader : public FakeLegacyReader
{
public:
    explicit SlowLegacyReader(std::function<void()> meanwhile) : m_meanwhile(std::move(meanwhile))
    {
        add("list_tarh", {integerColumn("ID"), textColumn("cod_tarh")}, {{"1", "701"}, {"2", "702"}});
    }
    void readRows(const QString &table, const std::function<void(const vajh::LegacyRow &)> &take) override
    {
        if (m_meanwhile)
            std::exchange(m_meanwhile, nullptr)();
        FakeLegacyReader::readRows(table, take);
    }

private:
    std::function<void()> m_meanwhile;
};

} // namespace

// A store is never opened while it is replaced or filled, and never replaced while it is open:
// the program or a writing verb started in the middle of a restore, a move-in or a copy waits for it
// (or gives up, saying what holds the store), and the store is then whole and holds what it held
// before or what the operation put there, with every write reported as done in it.
class StoreReplacersTest : public QObject
{
    Q_OBJECT

private:
    struct Replacer
    {
        QStringList args;
        QString runsIn;     // the operation's working folder
        QString step;       // where it pauses
        QString folder;     // where the other process starts
        QString store;      // the store both work on
        Contents before;    // what it held before
        QSet<QString> after; // the projects the operation is to leave there
    };

    // Sets up the store and the operation of one row.
    Replacer replacerFor(const QString &kind, const QTemporaryDir &dir, const QTemporaryDir &other)
    {
        prepareFolder(dir.path());
        prepareFolder(other.path());
        Replacer replacer;
        replacer.folder = dir.path();
        replacer.runsIn = dir.path();
        replacer.store = dir.filePath("kelbor.db");
        if (runTool(dir.path(), {"demo"}, {kNow}).exitCode != 0)
            return replacer;
        if (kind == "restore") {
            const QString backup = runTool(dir.path(), {"backup"}, {kNow}).out.trimmed();
            replacer.after = contentsOf(replacer.store).projects;
            execStatements(replacer.store, {"DELETE FROM list_tarh WHERE ID > 20"});
            replacer.args = QStringList{"restore", backup};
            replacer.step = "restore";
        } else if (kind == "copy into a file") {
            replacer.after = contentsOf(replacer.store).projects;
            replacer.folder = other.path();
            replacer.store = other.filePath("kelbor.db");
            replacer.args = QStringList{"copy-store", "--to", "sqlite", "--file", replacer.store};
            replacer.step = "copy";
        } else if (kind == "import-mdb --replace") {
            replacer.args = QStringList{"import-mdb", "--replace", jetSample()};
            replacer.step = "move-in";
            replacer.after = contentsOf(replacer.store).projects; // the sample holds none of the agency's tables
        } else if (kind == "import-mdb into no store") {
            replacer.folder = other.path();
            replacer.runsIn = other.path();
            replacer.store = other.filePath("kelbor.db");
            replacer.args = QStringList{"import-mdb", jetSample()};
            replacer.step = "move-in";
        }
        replacer.before = contentsOf(replacer.store);
        return replacer;
    }

private Q_SLOTS:
    void aStoreIsNeverOpenedWhileItIsReplaced_data()
    {
        QTest::addColumn<QString>("replacer");
        QTest::addColumn<QString>("racer");
        for (const char *replacer : {"restore", "copy into a file", "import-mdb --replace", "import-mdb into no store"})
            for (const char *racer : {"verb", "program"})
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(replacer, racer))) << replacer << racer;
    }

    void aStoreIsNeverOpenedWhileItIsReplaced()
    {
        QFETCH(QString, replacer);
        QFETCH(QString, racer);
        if (replacer.startsWith("import") && !QFile::exists(jetSample()))
            QSKIP("the Jet 4 sample files are not beside the clone (../shared/fixtures/jet4)");
#ifdef Q_OS_LINUX
        const bool openFilesKnown = QDir("/proc/self/fd").exists();
#else
        const bool openFilesKnown = false;
#endif
        if (racer == "program" && !openFilesKnown)
            QSKIP("which files the program has open is read from Linux's /proc");
        QTemporaryDir dir;
        QTemporaryDir other;
        const Replacer operation = replacerFor(replacer, dir, other);
        QVERIFY(!operation.args.isEmpty());

        QProcess replacing;
        prepareTool(replacing, operation.runsIn, {kNow, "VAJH_TEST_PAUSE=" + operation.step + ":" + kShortPause});
        replacing.start(QStringLiteral(VAJH_TOOL), operation.args);
        QVERIFY(reachesPause(replacing, operation.step));

        QProcess racing;
        racing.setWorkingDirectory(operation.folder);
        racing.setProcessEnvironment(environmentWith({kNow}));
        if (racer == "verb")
            racing.start(QStringLiteral(VAJH_TOOL), {"agency", "55", "استانداری"});
        else
            racing.start(QStringLiteral(VAJH_PROGRAM), {});
        QVERIFY(racing.waitForStarted());
        QVERIFY(replacing.waitForFinished(60000));

        bool reportedDone = false;
        if (racer == "verb") {
            QVERIFY(racing.state() == QProcess::NotRunning || racing.waitForFinished(60000));
            reportedDone = racing.exitCode() == 0;
            const QString said = QString::fromUtf8(racing.readAllStandardError());
            QVERIFY2(reportedDone || said.contains("در دست کار دیگری است"), qPrintable(said));
        } else {
            // Once the program has its store open, it must be the file now in the store's place. (A
            // program that had to make the store first is still telling the clerk so.)
            const bool storeLeft = QFile::exists(operation.store);
            const QString store = QFileInfo(operation.store).absoluteFilePath();
            QStringList open;
            QDeadlineTimer deadline(storeLeft ? 20000 : 3000);
            while (!deadline.hasExpired() && !open.contains(store) && !open.contains(store + " (deleted)")) {
                QTest::qWait(100);
                open = openFiles(racing.processId());
            }
            racing.kill();
            racing.waitForFinished();
            QVERIFY2(!open.contains(store + " (deleted)"), "the program works on a store that was replaced under it");
            QVERIFY2(open.contains(store) || !storeLeft, qPrintable(open.join('\n')));
        }

        const Contents now = contentsOf(operation.store);
        if (now.exists)
            QCOMPARE(now.integrity, QStringLiteral("ok"));
        QVERIFY2(now.projects == operation.before.projects || now.projects == operation.after,
                 qPrintable(QStringLiteral("%1 projects, before %2, after %3")
                                .arg(now.projects.size())
                                .arg(operation.before.projects.size())
                                .arg(operation.after.size())));
        // A write the verb reported as done is in the store.
        QCOMPARE(now.agency55 == "استانداری", reportedDone);
    }

    // The program's move-in at start, with a verb started in its middle in the same folder.
    void aMoveInAtStartIsNotRaced()
    {
        QTemporaryDir dir;
        prepareFolder(dir.path());
        writeFile(dir.filePath("kelbor.mdb"), "old");
        const QString store = dir.filePath("kelbor.db");
        QProcess racing;
        racing.setWorkingDirectory(dir.path());
        racing.setProcessEnvironment(environmentWith({kNow}));
        const auto startVerb = [&] {
            racing.start(QStringLiteral(VAJH_TOOL), {"agency", "55", "استانداری"});
            racing.waitForFinished(1500); // the move-in goes on meanwhile, or after it
        };
        vajh::ScriptedMessages messages;
        messages.questionAnswers = {true};
        const bool movedIn = vajh::LegacyImportOffer::run(store, messages, QDateTime(QDate(2026, 12, 13), QTime(8, 0)),
                                                          nullptr, [&](const QString &) {
                                                              return std::make_unique<SlowLegacyReader>(startVerb);
                                                          });
        QVERIFY(racing.state() == QProcess::NotRunning || racing.waitForFinished(60000));
        const Contents now = contentsOf(store);
        QCOMPARE(now.integrity, QStringLiteral("ok"));
        // Either the move-in was done and holds its rows, or it was refused and the store is the verb's.
        const QSet<QString> moved{"701", "702"};
        QCOMPARE(now.projects, movedIn ? moved : QSet<QString>());
        QCOMPARE(now.agency55 == "استانداری", racing.exitCode() == 0);
        QVERIFY2(movedIn, qPrintable(messages.texts().join('\n')));
    }

    void aVerbThatWaitedInVainSaysWhatHoldsTheStore()
    {
        QTemporaryDir dir;
        QTemporaryDir other;
        const Replacer operation = replacerFor("restore", dir, other);
        QVERIFY(!operation.args.isEmpty());
        QProcess replacing;
        prepareTool(replacing, dir.path(), {kNow, "VAJH_TEST_PAUSE=restore:" + kLongPause});
        replacing.start(QStringLiteral(VAJH_TOOL), operation.args);
        QVERIFY(reachesPause(replacing, "restore"));

        const ToolRun verb = runTool(dir.path(), {"agency", "55", "استانداری"}, {kNow});
        QCOMPARE(verb.exitCode, 1);
        QVERIFY2(verb.err.contains("بازگردانی پشتیبان") && verb.err.contains("vajh-tool"), qPrintable(verb.err));
        QVERIFY(replacing.waitForFinished(60000));
        QCOMPARE(replacing.exitCode(), 0);
        const Contents now = contentsOf(operation.store);
        QCOMPARE(now.integrity, QStringLiteral("ok"));
        QCOMPARE(now.projects, operation.after);
        QCOMPARE(now.agency55, QString());
    }
};

QTEST_MAIN(StoreReplacersTest)
#include "store_replacers_test.moc"
