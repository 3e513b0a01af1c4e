#include "backup/store_in_use.h"
#include "data/services/data_error.h"
#include "data/services/file_lock.h"
#include "support/test_files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <functional>

#include <sys/wait.h>
#include <unistd.h>

using namespace vajh;
using namespace vajh::test;
using Use = StoreInUse::Use;
using namespace std::chrono_literals;

namespace {

// Another process holding the store's mark until it is ended (or, given `for`, for that long).
class OtherProcess
{
public:
    OtherProcess(const QString &store, Use use, const QString &operation, std::chrono::milliseconds hold = 0ms)
    {
        int ready[2];
        QVERIFY(::pipe(ready) == 0);
        m_pid = ::fork();
        if (m_pid == 0) {
            char answer = 'y';
            try {
                const StoreInUse mark(store, use, operation, 0ms);
                (void)::write(ready[1], &answer, 1);
                if (hold > 0ms)
                    ::usleep(useconds_t(hold.count() * 1000));
                else
                    ::pause();
            } catch (const DataError &) {
                answer = 'n';
                (void)::write(ready[1], &answer, 1);
            }
            ::_exit(0);
        }
        char answer = 0;
        QCOMPARE(::read(ready[0], &answer, 1), ssize_t(1));
        QCOMPARE(answer, 'y');
        ::close(ready[0]);
        ::close(ready[1]);
    }
    ~OtherProcess() { end(); }
    void end()
    {
        if (m_pid <= 0)
            return;
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
        m_pid = 0;
    }

private:
    pid_t m_pid = 0;
};

} // namespace

// The mark beside the store that keeps its users and those who replace it apart.
class StoreInUseTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void usersShareReplacersHoldItAlone()
    {
        QTemporaryDir dir;
        const QString store = dir.filePath("kelbor.db");
        {
            OtherProcess program(store, Use::Working, {});
            OtherProcess tool(store, Use::Working, {}); // the program and a verb at once
            const QString refused = dataErrorOf([&] { StoreInUse restore(store, Use::Replacing, "بازگردانی پشتیبان", 200ms); });
            QVERIFY2(refused.contains("برنامه این بانک را باز کرده است") && refused.contains(store), qPrintable(refused));
        }
        {
            OtherProcess restore(store, Use::Replacing, "بازگردانی پشتیبان");
            // A start gives up after its patience, saying what holds the store.
            const QString refused = dataErrorOf([&] { StoreInUse program(store, Use::Working, {}, 300ms); });
            QVERIFY2(refused.contains("بازگردانی پشتیبان") && refused.contains("فرایند"), qPrintable(refused));
            QVERIFY(!dataErrorOf([&] { StoreInUse copy(store, Use::Replacing, "رونوشت بانک", 0ms); }).isEmpty());
        }
        // An operation that ends within the patience is waited for.
        OtherProcess brief(store, Use::Replacing, "انتقال", 400ms);
        QCOMPARE(dataErrorOf([&] { StoreInUse program(store, Use::Working, {}, 5000ms); }), QString());
    }

    void holdsNestWithinOneProcess()
    {
        QTemporaryDir dir;
        const QString store = dir.filePath("kelbor.db");
        {
            const StoreInUse program(store, Use::Working);
            // The process works on the store itself: it may not replace it under its own feet.
            QVERIFY(!dataErrorOf([&] { StoreInUse restore(store, Use::Replacing, "بازگردانی پشتیبان"); }).isEmpty());
            const StoreInUse verb(store, Use::Working);
        }
        QVERIFY(!QFile::exists(StoreInUse::markPath(store)));

        // A start that moves the old data in holds the store alone, and the move-in nests in it.
        StoreInUse start(store, Use::Replacing, "انتقال از فایل برنامه قبلی");
        {
            const StoreInUse moveIn(store, Use::Replacing, "انتقال از فایل برنامه قبلی");
        }
        QCOMPARE(dataErrorOf([&] { StoreInUse sameProcess(store, Use::Working, {}, 0ms); }), QString());
        FileLock otherProcess(StoreInUse::markPath(store)); // a lock of its own, as another process has
        QCOMPARE(otherProcess.tryLock(FileLock::Mode::Shared), FileLock::Outcome::HeldElsewhere);
        start.settle(); // moved in: others may work on it now, none may replace it
        QCOMPARE(otherProcess.tryLock(FileLock::Mode::Shared), FileLock::Outcome::Taken);
        FileLock replacer(StoreInUse::markPath(store));
        QCOMPARE(replacer.tryLock(FileLock::Mode::Exclusive), FileLock::Outcome::HeldElsewhere);
    }

    // What stopped operations left beside the store is removed by the first to take the mark,
    // and never while another process may still be writing it.
    void leftOversGoOnlyWhenNoOneElseHoldsTheStore()
    {
        QTemporaryDir dir;
        QDir folder(dir.path());
        const QString store = folder.filePath("kelbor.db");
        touchFile(store);
        QVERIFY(folder.mkdir("backups"));
        const QStringList leftOvers{"kelbor.db.new-7-aa", "kelbor.db.import-7-bb", "kelbor.db.restore-7-cc",
                                    "kelbor.db.restore-7-cc-journal", "backups/kelbor-1405-09-21.db.part-7-dd"};
        touchFile(folder.filePath("backups/kelbor-1405-09-20.db"));
        {
            OtherProcess working(store, Use::Working, {});
            // Made while another process works on the store: its files, for all anyone knows.
            for (const QString &name : leftOvers)
                touchFile(folder.filePath(name));
            const StoreInUse mine(store, Use::Working);
            for (const QString &name : leftOvers)
                QVERIFY2(folder.exists(name), qPrintable(name));
        }
        const StoreInUse mine(store, Use::Working);
        for (const QString &name : leftOvers)
            QVERIFY2(!folder.exists(name), qPrintable(name));
        QVERIFY(folder.exists("kelbor.db") && folder.exists("backups/kelbor-1405-09-20.db"));
    }
};

QTEST_GUILESS_MAIN(StoreInUseTest)
#include "store_in_use_test.moc"
