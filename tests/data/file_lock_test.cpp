#include "data/services/file_lock.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#ifndef Q_OS_WIN
#include <sys/wait.h>
#include <unistd.h>
#endif

using vajh::FileLock;
using Outcome = FileLock::Outcome;

// The lock behind the single-copy guard and the store's in-use mark.
class FileLockTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void oneHolderAtATime()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("kelbor.db.lock");
        FileLock first(path);
        QCOMPARE(first.tryLock(), Outcome::Taken);
        QCOMPARE(first.tryLock(), Outcome::Taken); // asking again keeps it
        QVERIFY(QFile::exists(path));
        FileLock second(path);
        QCOMPARE(second.tryLock(), Outcome::HeldElsewhere);
        first.unlock();
        QVERIFY(!QFile::exists(path));
        QCOMPARE(second.tryLock(), Outcome::Taken);
    }

    // Shared holders keep out an exclusive one and the other way round; the exclusive holder says who
    // it is, and the file goes with the last holder.
    void sharedAndExclusiveHolders()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("kelbor.db.in-use");
        FileLock replacer(path);
        QCOMPARE(replacer.tryLock(FileLock::Mode::Exclusive, QStringLiteral("بازگردانی پشتیبان")), Outcome::Taken);
        QCOMPARE(FileLock::holderOf(path), QStringLiteral("بازگردانی پشتیبان"));
        FileLock program(path);
        QCOMPARE(program.tryLock(FileLock::Mode::Shared), Outcome::HeldElsewhere);

        replacer.share(); // done replacing: now one of the users
        QCOMPARE(FileLock::holderOf(path), QString());
        QCOMPARE(program.tryLock(FileLock::Mode::Shared), Outcome::Taken);
        FileLock tool(path);
        QCOMPARE(tool.tryLock(FileLock::Mode::Shared), Outcome::Taken);
        FileLock restore(path);
        QCOMPARE(restore.tryLock(FileLock::Mode::Exclusive), Outcome::HeldElsewhere);

        replacer.unlock();
        program.unlock();
        QVERIFY(QFile::exists(path)); // the tool still holds it
        QCOMPARE(restore.tryLock(FileLock::Mode::Exclusive), Outcome::HeldElsewhere);
        tool.unlock();
        QVERIFY(!QFile::exists(path));
        QCOMPARE(restore.tryLock(FileLock::Mode::Exclusive), Outcome::Taken);
    }

    // A file left behind (an older program's lock, or one that crashed) is no obstacle.
    void aLeftoverFileIsTakenOver()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("kelbor.db.in-use");
        QFile leftover(path);
        QVERIFY(leftover.open(QIODevice::WriteOnly));
        leftover.write("4242\nvajh\nsomewhere\n");
        leftover.close();
        FileLock lock(path);
        QCOMPARE(lock.tryLock(), Outcome::Taken);
    }

    // A holder that dies without releasing frees the lock at once.
    void aDeadHolderFreesTheLock()
    {
#ifdef Q_OS_WIN
        QSKIP("no fork there: running_program_test kills the program that holds the lock");
#else
        QTemporaryDir dir;
        const QString path = dir.filePath("kelbor.db.lock");
        int ready[2];
        QVERIFY(::pipe(ready) == 0);
        const pid_t child = ::fork();
        if (child == 0) {
            FileLock held(path);
            const char answer = held.tryLock() == Outcome::Taken ? 'y' : 'n';
            (void)::write(ready[1], &answer, 1);
            ::pause(); // killed below, holding the lock
            ::_exit(0);
        }
        char answer = 0;
        QCOMPARE(::read(ready[0], &answer, 1), ssize_t(1));
        QCOMPARE(answer, 'y');
        FileLock mine(path);
        QCOMPARE(mine.tryLock(), Outcome::HeldElsewhere);
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        QCOMPARE(mine.tryLock(), Outcome::Taken);
        ::close(ready[0]);
        ::close(ready[1]);
#endif
    }

    void failuresAreReported_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("folder missing") << "missing/kelbor.db.lock";
#ifndef Q_OS_WIN // QFile::link makes a shell shortcut there, not a link the file system follows
        QTest::newRow("a link in its place") << "link.lock";
#endif
    }

    void failuresAreReported()
    {
        QFETCH(QString, name);
        QTemporaryDir dir;
        QVERIFY(QFile::link(dir.filePath("elsewhere"), dir.filePath("link.lock")));
        FileLock lock(dir.filePath(name));
        QCOMPARE(lock.tryLock(), Outcome::Failed);
        QVERIFY(!lock.errorString().isEmpty());
        QVERIFY(!QFile::exists(dir.filePath("elsewhere")));
    }
};

QTEST_GUILESS_MAIN(FileLockTest)
#include "file_lock_test.moc"
