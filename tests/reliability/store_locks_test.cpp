#include "data/store/connection.h"
#include "data/store/store_schema.h"
#include "printing/paper_printing.h"
#include "support/test_context.h"
#include "support/test_store.h"
#include "transfer/transfer_export.h"
#include "ui/dialog_messages.h"
#include "ui/reports/printing_module.h"
#include "ui/transfer/export_panel.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QProcess>
#include <QSqlQuery>
#include <QScopeGuard>
#include <QTimer>
#include <QtTest>

#include <memory>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

using namespace vajh;

namespace {

enum class Action {
    ChooserAccepted,
    ChooserCancelled,
    ExportOverTheLog,   // the file name box names the store's -wal
    ExportOverTheStore, // the plain file would be the store itself
    StorePreparedAgain, // the start's check of the store, run again on the open store
    PrintFileBrowsed,   // the print dialog's "..." for the file to print into, opened and closed
};

// The byte of the engine's shared-memory file that every connection holds a shared lock on for as
// long as it has the store open (SQLite's "DMS" slot, after the eight lock slots at 120).
constexpr off_t kConnectionLockByte = 128;

#ifdef Q_OS_UNIX
// The process that holds a lock on `byte` of `path`, as another process sees it (0: none, -1: the
// file could not be looked at). Asked from a child: a process never sees its own locks as held.
pid_t lockHolderSeenFromOutside(const QString &path, off_t byte)
{
    const QByteArray name = QFile::encodeName(path);
    int channel[2];
    if (::pipe(channel) != 0)
        return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        // Only calls that are safe between fork and exit.
        pid_t holder = -1;
        const int fd = ::open(name.constData(), O_RDWR);
        struct flock probe {};
        probe.l_type = F_WRLCK;
        probe.l_whence = SEEK_SET;
        probe.l_start = byte;
        probe.l_len = 1;
        if (fd >= 0 && ::fcntl(fd, F_GETLK, &probe) == 0)
            holder = probe.l_type == F_UNLCK ? 0 : probe.l_pid;
        if (::write(channel[1], &holder, sizeof holder) != sizeof holder)
            ::_exit(1);
        ::_exit(0);
    }
    ::close(channel[1]);
    pid_t holder = -1;
    if (::read(channel[0], &holder, sizeof holder) != sizeof holder)
        holder = -1;
    ::close(channel[0]);
    ::waitpid(child, nullptr, 0);
    return holder;
}
#endif

} // namespace

Q_DECLARE_METATYPE(Action)

// Whatever the running program does beside its open store, the engine keeps its locks on it: a
// program or tool started from outside then sees the store in use, and neither removes the
// engine's log under the program nor writes beside it.
class StoreLocksTest : public QObject
{
    Q_OBJECT

    QString m_startFolder;
    QString m_home = QDir::currentPath(); // the working folder to go back to after each row

    // Answers the folder chooser once it has listed the store's folder (the folder "out" in it shows).
    void answerChooser(bool accept)
    {
        QTimer::singleShot(0, this, [this, accept] {
            auto *chooser = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            QVERIFY(chooser);
            const auto closeAnyway = qScopeGuard([chooser] {
                if (chooser->isVisible())
                    chooser->reject();
            });
            auto *model = chooser->findChild<QFileSystemModel *>();
            QVERIFY(model);
            QTRY_VERIFY_WITH_TIMEOUT(model->rowCount(model->index(m_startFolder)) > 0, 10000);
            QTest::qWait(200); // the rest of the folder's entries, listed in the same pass
            QMetaObject::invokeMethod(chooser, accept ? "accept" : "reject");
        });
    }

    // Opens the print dialog, chooses printing into a file in the store's folder, opens the file
    // browser there and closes it once it has listed the folder, then closes the print dialog.
    void browseForThePrintFile()
    {
        QString error;
        const PaperPrinting::PrintFunction print = PrintingModule::find({QStringLiteral(VAJH_MODULE_FOLDER)}, &error);
        QVERIFY2(print, qPrintable(error));
        QTimer::singleShot(0, this, [this] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            const auto closeAnyway = qScopeGuard([dialog] { dialog->reject(); });
            auto *printers = dialog->findChild<QComboBox *>("printers");
            QVERIFY(printers);
            printers->setCurrentIndex(printers->count() - 1); // "Print to File (PDF)" comes last
            dialog->findChild<QLineEdit *>("filename")->setText(QDir(m_startFolder).filePath("letter.pdf"));
            answerChooser(false);
            dialog->findChild<QAbstractButton *>("fileBrowser")->click();
        });
        auto paint = [](void *, QPagedPaintDevice &) { return true; };
        QCOMPARE(print(nullptr, QPageLayout(), paint, nullptr), int(PaperPrinting::Cancelled));
    }

    void act(Action action, ExportPanel::Description description)
    {
        DialogMessages dialogs;
        ScriptedMessages scripted;
        const bool choosing = action == Action::ChooserAccepted || action == Action::ChooserCancelled;
        Messages &messages = choosing ? static_cast<Messages &>(dialogs) : scripted;
        Settings settings(QDir(m_startFolder).filePath("vajh.ini"));
        Clock clock;
        AppContext context(settings, messages, clock);
        context.signIn({.agencyCode = "1234"});
        QWidget host;
        QString exported;
        ExportPanel panel(context, description,
                          [&](const QString &path) {
                              exported = path;
                              return true;
                          },
                          &host);
        host.show();
        switch (action) {
        case Action::ChooserAccepted:
        case Action::ChooserCancelled:
            answerChooser(action == Action::ChooserAccepted);
            panel.chooseFolder();
            QVERIFY(panel.currentFolder() == QDir::toNativeSeparators(m_startFolder));
            break;
        case Action::ExportOverTheLog:
        case Action::ExportOverTheStore: {
            const QString store = Connection::storePath();
            const QString box = action == Action::ExportOverTheLog ? store + "-wal" : store + "x";
            // Both windows' accept ends here, with the box's text.
            QVERIFY(!TransferExport::writeAndEncrypt(box, {"1234"}, scripted));
            QVERIFY2(scripted.lastText().contains("از فایل‌های اطلاعات برنامه است"), qPrintable(scripted.lastText()));
            break;
        }
        case Action::StorePreparedAgain:
            QCOMPARE(StoreSchema::prepareStore(Connection::storePath(), 1396), StoreSchema::StoreOutcome::Existing);
            break;
        case Action::PrintFileBrowsed:
            browseForThePrintFile();
            break;
        }
    }

private Q_SLOTS:
    void cleanup() { QDir::setCurrent(m_home); }

    void theProgramKeepsItsLocksOnTheStore_data()
    {
        QTest::addColumn<Action>("action");
        QTest::addColumn<bool>("request"); // the request editor's panel, else the absorption register's
        QTest::newRow("request chooser, accepted") << Action::ChooserAccepted << true;
        QTest::newRow("request chooser, cancelled") << Action::ChooserCancelled << true;
        QTest::newRow("absorption chooser, accepted") << Action::ChooserAccepted << false;
        QTest::newRow("absorption chooser, cancelled") << Action::ChooserCancelled << false;
        QTest::newRow("export named as the log") << Action::ExportOverTheLog << false;
        QTest::newRow("export named as the store") << Action::ExportOverTheStore << true;
        QTest::newRow("store checked again") << Action::StorePreparedAgain << false;
        QTest::newRow("print dialog's file browser") << Action::PrintFileBrowsed << false;
    }

    void theProgramKeepsItsLocksOnTheStore()
    {
#ifndef Q_OS_UNIX
        QSKIP("the system's record locks are what this checks");
#else
        QFETCH(Action, action);
        QFETCH(bool, request);
        test::TestStore store;
        m_startFolder = store.folder();
        QVERIFY(QDir(m_startFolder).mkdir("out"));
        QVERIFY(QDir::setCurrent(m_startFolder));
        // A row the program wrote: it is in the engine's log until a checkpoint.
        Connection::exec("INSERT INTO list_manb (Cod_manb, onvan_manb) VALUES (?, ?)", {71, "پیش از کار"});
        QVERIFY(QFileInfo(store.path() + "-wal").size() > 0);

        act(action, request ? ExportPanel::request() : ExportPanel::absorption());
        Connection::exec("INSERT INTO list_manb (Cod_manb, onvan_manb) VALUES (?, ?)", {72, "پس از کار"});

        QCOMPARE(lockHolderSeenFromOutside(store.path() + "-shm", kConnectionLockByte), ::getpid());
        // A reading tool from outside sees both rows, and leaves the program's log in place.
        QProcess tool;
        tool.setWorkingDirectory(m_startFolder);
        tool.start(QStringLiteral(VAJH_TOOL), {"query", "list_manb"});
        QVERIFY(tool.waitForFinished(60000));
        const QString rows = QString::fromUtf8(tool.readAllStandardOutput());
        QVERIFY2(tool.exitCode() == 0, tool.readAllStandardError().constData());
        QVERIFY2(rows.contains("پیش از کار") && rows.contains("پس از کار"), qPrintable(rows));
        QVERIFY(QFile::exists(store.path() + "-wal"));
        QCOMPARE(lockHolderSeenFromOutside(store.path() + "-shm", kConnectionLockByte), ::getpid());
        QSqlQuery count(Connection::database());
        QVERIFY(count.exec("SELECT count(*) FROM list_manb WHERE Cod_manb IN (71, 72)") && count.next());
        QCOMPARE(count.value(0).toInt(), 2);
#endif
    }
};

QTEST_MAIN(StoreLocksTest)
#include "store_locks_test.moc"
