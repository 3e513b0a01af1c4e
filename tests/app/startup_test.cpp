/*
 * Tests Startup and the app context it fills. It checks the fixed order of window registration,
 * which windows createWindows makes at once, which are made lazily on first lookup, and what
 * lookups give after a window is deleted or after deleteWindows. Further slots cover the VAJH_NOW
 * clock check, how prepareStore reports a store it makes or a file it refuses, each window's title
 * and frame flags, and a store that cannot be opened throwing DataError before any window exists.
 * Each slot builds its own TestStore and TestContext.
 */
#include "support/test_store.h"
#include "support/test_context.h"

#include "app/startup.h"
#include "data/services/data_error.h"
#include "data/services/messages.h"
#include "data/store/connection.h"
#include "data/store/dataset.h"
#include "requests/fund_request_tables.h"
#include "ui/start/main_menu.h"
#include "ui/start/start_window.h"
#include "ui/wait_dialog.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QtTest>

using namespace vajh;

// Every window is registered in a fixed order; the start window is made at start and the request
// editor's tables opened, and every other window, the editor too, once, when first asked for.
class StartupTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void windowsAreRegisteredInOrderAndMadeOnce()
    {
        test::TestStore store;
        test::TestContext ctx;
        const QStringList order{"TForm2", "TForm1", "Tform3", "TForm4", "Tform6", "TForm5", "TForm7",
                                "TForm8", "TForm9", "TForm10", "TForm11", "TForm13", "TForm14"};
        QCOMPARE(Startup::windowOrder(), order);
        // No connection is open before createWindows; opening it is part of the start.
        QVERIFY(!Connection::isOpen());
        Startup::createWindows(ctx.context);

        const auto madeNames = [&ctx] {
            QStringList names;
            for (QWidget *window : ctx.context.windows())
                names.append(window->objectName());
            return names;
        };
        // Only the start window exists right after createWindows.
        QCOMPARE(madeNames(), (QStringList{"TForm2"}));
        // The request editor's tables are open from the start on, and the editor takes those.
        QVERIFY(Connection::isOpen());
        // The request editor's tables are taken out of the context to check them, then put back so
        // the editor can take them.
        std::unique_ptr<FundRequestTables> tables = ctx.context.takeFundRequestTables();
        QVERIFY(tables);
        const QList<Dataset *> opened{tables->lines(), tables->fixedInformation()};
        for (const Dataset *dataset : opened)
            QVERIFY2(dataset->isOpen(), qPrintable(dataset->objectName()));
        ctx.context.setFundRequestTables(std::move(tables));
        QWidget *editor = ctx.context.window("TForm8");
        // Making the editor took the tables, so the context has none left to give.
        QVERIFY(!ctx.context.takeFundRequestTables());
        // The editor's datasets with these object names are the very objects opened at the start,
        // not fresh ones.
        for (const char *table : {"darkhast", "masolin"}) {
            auto *dataset = editor->findChild<Dataset *>(table);
            QVERIFY2(dataset && opened.contains(dataset) && dataset->isOpen(), table);
        }

        // Asking for the main menu or wait dialog role makes that window on the spot.
        QVERIFY(ctx.context.mainMenu());
        QCOMPARE(ctx.context.mainMenu(), ctx.context.window<MainMenu>("TForm1"));
        QCOMPARE(ctx.context.waitDialog(), ctx.context.window<WaitDialog>("TForm4"));
        // Four windows are made now: the start window, the two role windows and the editor.
        QCOMPARE(madeNames(), (QStringList{"TForm2", "TForm1", "TForm4", "TForm8"}));
        for (const QString &name : order) {
            QWidget *window = ctx.context.window(name);
            // Every registered name makes a hidden window of that name, and a second lookup
            // returns the same pointer.
            QVERIFY2(window && window->objectName() == name && !window->isVisible(), qPrintable(name));
            QCOMPARE(ctx.context.window(name), window);
        }
        // windows() follows registration order, not the order of making: the editor, made fourth,
        // now sits between TForm7 and TForm9.
        QCOMPARE(madeNames(), order);
        // A window deleted elsewhere is not made again.
        delete ctx.context.window("TForm14");
        // A window deleted outside the context gives null rather than a new copy.
        QVERIFY(!ctx.context.window("TForm14"));
        // Nothing is made after the run's windows are deleted.
        ctx.context.deleteWindows();
        // After deleteWindows no role makes a window again, and lookups return null.
        QVERIFY(ctx.context.windows().isEmpty());
        QVERIFY(!ctx.context.startWindow());
        QVERIFY(!ctx.context.fundRequestEditor());
    }

    // A test's context holds only what it adds: the other roles give null.
    void aContextWithoutRegistrationsMakesNoWindow()
    {
        test::TestStore store;
        test::TestContext ctx;
        // The window is added by hand, with no registrations behind it.
        auto *menu = new MainMenu(ctx.context);
        ctx.context.addWindow(menu);
        QCOMPARE(ctx.context.mainMenu(), menu);
        QVERIFY(!ctx.context.startWindow());
        QVERIFY(!ctx.context.window("TForm8"));
        // windows() lists only what was added.
        QCOMPARE(ctx.context.windows(), QList<QWidget *>{menu});
    }

    // The clerk is told once, with the full path, when the start makes a store; a file that is not
    // a store stops the start with the reason and stays as it was.
    // The program refuses a fixed clock it cannot read, naming the variable, before anything else.
    void anUnreadableFixedClockStopsTheStart()
    {
        // The variable's value is saved so it can be put back after the slot.
        const QByteArray before = qgetenv("VAJH_NOW");
        // A value the clock check cannot read makes it return false.
        qputenv("VAJH_NOW", "1405/09/21");
        ScriptedMessages refused;
        QVERIFY(!Startup::checkClock(refused));
        // An ISO date and time is accepted.
        qputenv("VAJH_NOW", "2026-12-12T14:35:07");
        ScriptedMessages accepted;
        QVERIFY(Startup::checkClock(accepted));
        // Put back before any check, so a failing check cannot leave the changed value behind.
        qputenv("VAJH_NOW", before);
        QCOMPARE(refused.shown.size(), 1);
        QCOMPARE(refused.shown.first().kind, Messages::Kind::Error);
        // The single error names both the variable and the value it could not read.
        QVERIFY(refused.shown.first().text.contains("VAJH_NOW") && refused.shown.first().text.contains("1405/09/21"));
        QVERIFY(accepted.shown.isEmpty());
    }

    void theStartTellsTheClerkWhenItMakesTheStore_data()
    {
        // "-" means no file at all; an empty array means an empty file is created.
        QTest::addColumn<QByteArray>("before"); // "-": no file
        QTest::addColumn<QString>("firstMessage");
        QTest::addColumn<bool>("usable");
        const QString made = "فایل اطلاعات برنامه در این پوشه نبود و فایل تازه‌ای ساخته شد:\n";
        QTest::newRow("no store") << QByteArray("-") << made << true;
        QTest::newRow("empty file") << QByteArray() << made << true;
        // A file with other contents is refused with an error instead of being replaced.
        QTest::newRow("text file") << QByteArray("not a store") << "فایل اطلاعات این برنامه نیست" << false;
    }

    void theStartTellsTheClerkWhenItMakesTheStore()
    {
        QFETCH(QByteArray, before);
        QFETCH(QString, firstMessage);
        QFETCH(bool, usable);
        QTemporaryDir dir;
        const QString store = dir.filePath("kelbor.db");
        // The QFile closes at the end of this block, so its bytes are on disk before prepareStore
        // reads them.
        if (before != "-") {
            QFile file(store);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(before);
        }
        // Connection is reset first so the new path is used when the store is next opened.
        Connection::reset();
        Connection::setStorePath(store);
        ScriptedMessages messages;
        QCOMPARE(Startup::prepareStore(messages), usable);
        QCOMPARE(messages.shown.size(), 1);
        QCOMPARE(messages.shown.first().kind, usable ? Messages::Kind::Info : Messages::Kind::Error);
        QVERIFY2(messages.shown.first().text.contains(firstMessage), qPrintable(messages.shown.first().text));
        // The message carries the store's full path with native separators.
        QVERIFY(messages.shown.first().text.contains(QDir::toNativeSeparators(QFileInfo(store).absoluteFilePath())));
        // Only once: the next start finds the store (or refuses the file again).
        ScriptedMessages next;
        QCOMPARE(Startup::prepareStore(next), usable);
        // A usable store is found the second time and no message is shown; the refused file is
        // refused again with one message.
        QCOMPARE(next.shown.size(), usable ? 0 : 1);
        Connection::reset();
        // The default store path is set back for the slots that follow.
        Connection::setStorePath(Connection::kDefaultStore);
    }

    void windowTitlesAndFrames_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("systemButtons");
        QTest::addColumn<bool>("titleBar");
        // A single blank, because an empty title would show the program's name.
        const QString blank = " "; // an empty title would show the program's name
        QTest::newRow("start window") << "TForm2" << QString::fromUtf8(StartWindow::kMakerName) << true << true;
        QTest::newRow("main menu") << "TForm1" << blank << true << true;
        QTest::newRow("credit source register") << "Tform3" << blank << false << true;
        QTest::newRow("wait dialog") << "TForm4" << blank << false << false;
        QTest::newRow("project register") << "Tform6" << blank << false << true;
        QTest::newRow("source picker") << "TForm5" << blank << false << true;
        QTest::newRow("project picker") << "TForm9" << blank << false << true;
        QTest::newRow("distinct-project picker") << "TForm13" << blank << false << true;
        QTest::newRow("fixed information") << "TForm14" << "اطلاعات ثابت" << false << true;
        QTest::newRow("absorption report options") << "TForm10" << blank << false << true;
    }

    void windowTitlesAndFrames()
    {
        QFETCH(QString, window);
        QFETCH(QString, title);
        QFETCH(bool, systemButtons);
        QFETCH(bool, titleBar);
        // Applies the program's application-wide setup to the running QApplication before any
        // window is made.
        Startup::setUpApplication(*qobject_cast<QApplication *>(QCoreApplication::instance()));
        // No display name is set, so the window system appends nothing to a window's title.
        QCOMPARE(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName());
        test::TestStore store;
        test::TestContext ctx;
        Startup::createWindows(ctx.context);
        QWidget *shown = ctx.context.window(window);
        QCOMPARE(shown->windowTitle(), title);
        const Qt::WindowFlags flags = shown->windowFlags();
        // A title bar to move the window by.
        QCOMPARE(flags.testFlag(Qt::WindowTitleHint) || !flags.testFlag(Qt::CustomizeWindowHint), titleBar);
        // Windows without system buttons must be customised and lack the system menu, close,
        // minimise and maximise.
        if (!systemButtons) {
            QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
            for (Qt::WindowType button : {Qt::WindowSystemMenuHint, Qt::WindowCloseButtonHint,
                                          Qt::WindowMinimizeButtonHint, Qt::WindowMaximizeButtonHint})
                QVERIFY(!flags.testFlag(button));
        }
    }

    void aStoreThatCannotBeOpenedStopsBeforeAnyWindow_data()
    {
        QTest::addColumn<bool>("fileMissing");
        QTest::newRow("no store file") << true;
        QTest::newRow("no first-year request table") << false;
    }

    void aStoreThatCannotBeOpenedStopsBeforeAnyWindow()
    {
        QFETCH(bool, fileMissing);
        test::TestStore store;
        // Either the store path points at a file that does not exist, or one table the start needs
        // is dropped from the test store.
        if (fileMissing)
            Connection::setStorePath(store.folder() + "/missing.db");
        else
            Connection::exec("DROP TABLE darkhast_vajh_1395");
        // Reset so the next open meets the broken store instead of a connection already open.
        Connection::reset();
        test::TestContext ctx;
        // The start throws DataError, and the context is left with no windows and no request
        // tables.
        QVERIFY_THROWS_EXCEPTION(DataError, Startup::createWindows(ctx.context));
        QVERIFY(ctx.context.windows().isEmpty());
        QVERIFY(!ctx.context.takeFundRequestTables());
        // No top-level widget of the application is visible after the failed start.
        for (QWidget *widget : QApplication::topLevelWidgets())
            QVERIFY2(!widget->isVisible(), qPrintable(widget->objectName()));
    }
};

// QTEST_MAIN builds a QApplication, which windowTitlesAndFrames casts the instance to.
QTEST_MAIN(StartupTest)
#include "startup_test.moc"
