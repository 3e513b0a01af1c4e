#include "app/local_listener.h"
#include "app/single_instance.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QUuid>
#include <QtTest>

#include <atomic>
#include <thread>

using vajh::SingleInstance;

namespace {

// Runs `work` in a thread of its own while this one goes on serving events, as a copy in a process
// of its own would: a Windows pipe keeps no bytes for a listener that is not reading, so a second
// copy on the listener's own thread would wait for itself.
template <typename Work>
auto besideThisThread(Work work)
{
    std::atomic<bool> finished = false;
    decltype(work()) result{};
    std::thread other([&] {
        result = work();
        finished = true;
    });
    QTest::qWaitFor([&] { return finished.load(); }, 20000);
    other.join();
    return result;
}

bool secondCopyStarts(const QString &key)
{
    return besideThisThread([&key] { return SingleInstance(key).tryStart(); });
}

} // namespace

// One running copy per store: a second copy is refused and the first is asked to come forward.
class SingleInstanceTest : public QObject
{
    Q_OBJECT

    static QString freshKey() { return QStringLiteral("vajh-test-") + QUuid::createUuid().toString(QUuid::Id128); }

private Q_SLOTS:
    void secondCopyEndsAndRaisesTheFirst()
    {
        const QString key = freshKey();
        SingleInstance first(key);
        QVERIFY(first.tryStart());
        QSignalSpy raised(&first, &SingleInstance::raiseRequested);

        QVERIFY(!secondCopyStarts(key));
        QTRY_COMPARE_WITH_TIMEOUT(raised.count(), 1, 5000);

        // A third try is refused as well, and asks again.
        QVERIFY(!secondCopyStarts(key));
        QTRY_COMPARE(raised.count(), 2);
    }

    // Whatever else reaches the socket (too much, nothing, a caller that never closes) neither
    // raises the window nor stops a later copy from raising it.
    void strayCallersAreDropped()
    {
        const QString key = freshKey();
        SingleInstance first(key);
        QVERIFY(first.tryStart());
        QSignalSpy raised(&first, &SingleInstance::raiseRequested);
        const QString socketPath = QDir(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation)).filePath(key);
        QVERIFY(
            besideThisThread([&socketPath] { return vajh::LocalListener::send(socketPath, QByteArray(100000, 'x')); }));
        QVERIFY(besideThisThread([&socketPath] { return vajh::LocalListener::send(socketPath, QByteArray()); }));
        QTest::qWait(100);
        QCOMPARE(raised.count(), 0);

        QVERIFY(!secondCopyStarts(key));
        QTRY_COMPARE_WITH_TIMEOUT(raised.count(), 1, 5000);
        QTest::qWait(100);
        QCOMPARE(raised.count(), 1);
    }

    // A lock that cannot be made at all is not taken for another copy: the program still starts.
    void aLockThatCannotBeMadeDoesNotStopTheProgram()
    {
        QTemporaryDir dir;
        SingleInstance alone(freshKey(), dir.filePath("missing/kelbor.db.lock"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("cannot be taken"));
        QVERIFY(alone.tryStart());
    }

    void aCopyThatEndsFreesItsPlace()
    {
        const QString key = freshKey();
        {
            SingleInstance first(key);
            QVERIFY(first.tryStart());
        }
        SingleInstance next(key);
        QVERIFY(next.tryStart());
    }

    void copiesOnOtherStoresRunSideBySide()
    {
        const QString a = SingleInstance::keyForStore("/opt/one/kelbor.db");
        const QString b = SingleInstance::keyForStore("/opt/two/kelbor.db");
        QVERIFY(a != b);
        QCOMPARE(SingleInstance::keyForStore("/opt/one/kelbor.db"), a);
        // Folders whose names differ only by where a separator or blank stands are still different folders.
        QVERIFY(SingleInstance::keyForStore("/a/bc/kelbor.db") != SingleInstance::keyForStore("/ab/c/kelbor.db"));
        QVERIFY(SingleInstance::keyForStore("/opt/o ne/kelbor.db") != a);
        // Safe for a local socket name and a file name, whatever the path holds.
        const QRegularExpression safe("^[a-z0-9-]{1,40}$");
        QVERIFY(safe.match(SingleInstance::keyForStore("/tmp/دستگاه 'x'/;rm -rf/kelbor.db")).hasMatch());
        SingleInstance one(a);
        SingleInstance two(b);
        QVERIFY(one.tryStart());
        QVERIFY(two.tryStart());
    }

    void oneStoreHasOneGuardHoweverItsPathIsSpelt()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath("sub"));
        QStringList spellings{dir.filePath("sub/../kelbor.db"), dir.filePath("./kelbor.db")};
#ifndef Q_OS_WIN // QFile::link makes a shell shortcut there, not a link the file system follows
        QVERIFY(QFile::link(dir.path(), dir.filePath("link")));
        spellings << dir.filePath("link/kelbor.db");
#endif
        const QString store = dir.filePath("kelbor.db");
        const QString key = SingleInstance::keyForStore(store);
        for (const QString &spelling : std::as_const(spellings))
            QCOMPARE(SingleInstance::keyForStore(spelling), key);
        // The lock lies beside the store, where every copy looks, whatever its temporary folder.
        QCOMPARE(SingleInstance::lockPathForStore(spellings.constLast()),
                 QDir(QFileInfo(dir.path()).canonicalFilePath()).filePath("kelbor.db.lock"));

        auto first = SingleInstance::forStore(store);
        QVERIFY(first->tryStart());
        QVERIFY(QFile::exists(SingleInstance::lockPathForStore(store)));
        auto second = SingleInstance::forStore(spellings.constLast());
        QVERIFY(!second->tryStart());
    }

    // A folder whose kelbor.db is a link to another folder's store runs on that store: the guard
    // is the store file's own, not the link's.
    void aLinkedStoreFileSharesItsGuard()
    {
#ifdef Q_OS_WIN
        QSKIP("QFile::link makes a shell shortcut on Windows, not a link the file system follows");
#endif
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath("office") && QDir(dir.path()).mkpath("desk"));
        const QString store = dir.filePath("office/kelbor.db");
        QFile file(store);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QVERIFY(QFile::link(store, dir.filePath("desk/kelbor.db")));
        QCOMPARE(SingleInstance::keyForStore(dir.filePath("desk/kelbor.db")), SingleInstance::keyForStore(store));
        QCOMPARE(SingleInstance::lockPathForStore(dir.filePath("desk/kelbor.db")), SingleInstance::lockPathForStore(store));

        auto office = SingleInstance::forStore(store);
        QVERIFY(office->tryStart());
        auto desk = SingleInstance::forStore(dir.filePath("desk/kelbor.db"));
        QVERIFY(!desk->tryStart());
        QVERIFY(!QFile::exists(dir.filePath("desk/kelbor.db.lock")));
    }
};

QTEST_GUILESS_MAIN(SingleInstanceTest)
#include "single_instance_test.moc"
