/*
 * Tests the StoreFiles helpers, which decide whether a path is a store file or one of the files
 * beside it, resolve links to the real store file when naming marks and locks, and delete the side
 * files that stopped operations leave behind. Each test builds its files in a QTemporaryDir and
 * checks the helpers against them. Rows and tests that need links the file system follows run only
 * where kFileSystemLinks is set.
 */
#include "data/store/store_files.h"
#include "support/test_files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace vajh;
using vajh::test::touchFile;

namespace {
// QFile::link makes a shell shortcut on Windows, not a link the file system follows: the rows about
// links are this system's.
#ifdef Q_OS_WIN
constexpr bool kFileSystemLinks = false;
#else
// Every link row and the link test depend on this flag, so on Windows those cases are dropped or
// skipped.
constexpr bool kFileSystemLinks = true;
#endif
} // namespace

// The files that make up a store and lie beside it: which names no verb may write, where a link
// leads, and what stopped operations leave behind.
class StoreFilesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each name is relative to the temporary folder, and guarded says whether it must be treated
    // as the store or a companion of the working folder's kelbor.db. A name that only begins
    // alike, a bare side tag with nothing after it, and the log of sub/kelbor.db (a different
    // store) are not guarded. The spelling sub/../kelbor.db-wal resolves to the working folder's
    // log, so it is guarded.
    void namesTheStoreAndWhatLiesBesideIt_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("guarded");
        QTest::newRow("the store") << "kelbor.db" << true;
        QTest::newRow("write-ahead log") << "kelbor.db-wal" << true;
        QTest::newRow("shared memory") << "kelbor.db-shm" << true;
        QTest::newRow("journal") << "kelbor.db-journal" << true;
        QTest::newRow("in-use mark") << "kelbor.db.in-use" << true;
        QTest::newRow("single-copy lock") << "kelbor.db.lock" << true;
        QTest::newRow("a build's side file") << "kelbor.db.new-12-0a1b2c3d" << true;
        QTest::newRow("its journal") << "kelbor.db.new-12-0a1b2c3d-journal" << true;
        QTest::newRow("a move-in's side file") << "kelbor.db.import-1-ff" << true;
        QTest::newRow("a restore's copy") << "kelbor.db.restore-9-00" << true;
        QTest::newRow("a copy's side file") << "kelbor.db.copy-3-1" << true;
        QTest::newRow("another spelling") << "sub/../kelbor.db-wal" << true;
        if (kFileSystemLinks) {
            // Because the working folder's kelbor.db is a link into real/, the companions of
            // real/kelbor.db are guarded as well, and so is a link that points at the working
            // folder's log.
            QTest::newRow("a link to the log") << "wal-link" << true;
            QTest::newRow("the log of the linked store's file") << "real/kelbor.db-wal" << true;
            QTest::newRow("the mark of the linked store's file") << "real/kelbor.db.in-use" << true;
        }
        QTest::newRow("a name that only begins alike") << "kelbor.db.txt" << false;
        QTest::newRow("a side tag alone") << "kelbor.db.new-" << false;
        QTest::newRow("another store's log") << "sub/kelbor.db-wal" << false;
        QTest::newRow("a backup") << "backups/kelbor-1405-09-21.db" << false;
    }

    void namesTheStoreAndWhatLiesBesideIt()
    {
        QFETCH(QString, name);
        QFETCH(bool, guarded);
        QTemporaryDir dir;
        QDir folder(dir.path());
        // All three folders must exist so that spellings through them can be resolved; only
        // real/kelbor.db is created as a file.
        QVERIFY(folder.mkpath("sub") && folder.mkpath("real") && folder.mkpath("backups"));
        touchFile(folder.filePath("real/kelbor.db"));
        if (kFileSystemLinks) {
            // The working folder's store is a link to a store file in another folder.
            QVERIFY(QFile::link(folder.filePath("real/kelbor.db"), folder.filePath("kelbor.db")));
            // The log this link points at is never created, so the row shows that a dangling link
            // to a companion still counts as guarded.
            QVERIFY(QFile::link(folder.filePath("kelbor.db-wal"), folder.filePath("wal-link")));
        }
        QCOMPARE(StoreFiles::isStoreOrCompanion(folder.filePath(name), folder.filePath("kelbor.db")), guarded);
        // Relative spellings come to the same answer.
        QDir::setCurrent(dir.path());
        // This second check passes the names as given, so they are resolved against the current
        // folder set on the line above.
        QCOMPARE(StoreFiles::isStoreOrCompanion(name, "kelbor.db"), guarded);
    }

    void marksAndLocksFollowALinkToTheStoreFile()
    {
        if (!kFileSystemLinks)
            QSKIP("QFile::link makes a shell shortcut on Windows");
        QTemporaryDir dir;
        QDir folder(dir.path());
        QVERIFY(folder.mkpath("a") && folder.mkpath("b"));
        touchFile(folder.filePath("a/kelbor.db"));
        QVERIFY(QFile::link(folder.filePath("a/kelbor.db"), folder.filePath("b/kelbor.db")));
        // canonicalFilePath resolves the link and any "." parts, so the mark and lock names are
        // built from the real file in a/. That is why the b/./ spelling gives the same lock.
        const QString real = QFileInfo(folder.filePath("a/kelbor.db")).canonicalFilePath();
        QCOMPARE(StoreFiles::realPath(folder.filePath("b/kelbor.db")), real);
        QCOMPARE(StoreFiles::markPath(folder.filePath("b/kelbor.db")), real + ".in-use");
        QCOMPARE(StoreFiles::lockPath(folder.filePath("b/./kelbor.db")), real + ".lock");
        // A link to a store not made yet names the file it will be.
        QVERIFY(QFile::link(folder.filePath("a/later.db"), folder.filePath("b/later.db")));
        // later.db does not exist, so its own canonical path would be empty; the expected name is
        // built from the canonical folder plus the file name.
        QCOMPARE(StoreFiles::realPath(folder.filePath("b/later.db")), QFileInfo(folder.filePath("a")).canonicalFilePath() + "/later.db");
    }

    void removesOnlyTheSideFilesOfItsStore()
    {
        QTemporaryDir dir;
        QDir folder(dir.path());
        // The five names in left are side files of kelbor.db and must go. The names in kept
        // include the store, its log and mark, another store's side file and a name that only
        // begins alike, and all of them must stay.
        const QStringList left{"kelbor.db.new-1-aa", "kelbor.db.new-1-aa-journal", "kelbor.db.import-2-bb",
                               "kelbor.db.restore-3-cc", "kelbor.db.copy-4-dd"};
        const QStringList kept{"kelbor.db", "kelbor.db-wal", "kelbor.db.in-use", "other.db.new-1-aa", "kelbor.db.notes"};
        for (const QString &name : left + kept)
            touchFile(folder.filePath(name));
        StoreFiles::removeLeftSideFiles(folder.filePath("kelbor.db"));
        QStringList expected = kept;
        expected.sort();
        // entryList is sorted by name, so expected is sorted the same way before the two lists are
        // compared.
        QCOMPARE(folder.entryList(QDir::Files, QDir::Name), expected);
    }
};

QTEST_GUILESS_MAIN(StoreFilesTest)
#include "store_files_test.moc"
