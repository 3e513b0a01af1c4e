#include "support/test_store.h"
#include "ui/test_context.h"

#include "app/main_menu.h"
#include "app/start_window.h"
#include "app/startup.h"
#include "data/connection.h"
#include "data/data_error.h"
#include "data/dataset.h"
#include "ui/wait_dialog.h"

#include <QApplication>
#include <QtTest>

using namespace vajh;

// Every window is created once, in a fixed order, with the store opened on the way.
class StartupTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void windowsAreCreatedInOrder()
    {
        test::TestStore store;
        test::TestContext ctx;
        const QStringList order{"TForm2", "TForm1", "Tform3", "TForm4", "Tform6", "TForm5", "TForm7",
                                "TForm8", "TForm9", "TForm10", "TForm11", "TForm13", "TForm14"};
        QCOMPARE(Startup::windowOrder(), order);
        QVERIFY(!Connection::isOpen());
        Startup::createWindows(ctx.context);

        QStringList created;
        for (QWidget *window : ctx.context.windows()) {
            created.append(window->objectName());
            QVERIFY2(!window->isVisible(), qPrintable(window->objectName()));
        }
        QCOMPARE(created, order);
        QVERIFY(ctx.context.window<TForm2>("TForm2"));
        QVERIFY(ctx.context.window<TForm1>("TForm1"));
        QCOMPARE(ctx.context.waitDialog(), ctx.context.window<WaitDialog>("TForm4"));
        // The request editor's tables are open from creation on.
        QVERIFY(Connection::isOpen());
        for (const char *table : {"darkhast", "masolin"}) {
            const auto *dataset = ctx.context.window("TForm8")->findChild<Dataset *>(table);
            QVERIFY2(dataset && dataset->isOpen(), table);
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
        if (fileMissing)
            Connection::setStorePath(store.folder() + "/missing.db");
        else
            Connection::exec("DROP TABLE darkhast_vajh_1395");
        Connection::reset();
        test::TestContext ctx;
        QVERIFY_THROWS_EXCEPTION(DataError, Startup::createWindows(ctx.context));
        QVERIFY(ctx.context.windows().isEmpty());
        for (QWidget *widget : QApplication::topLevelWidgets())
            QVERIFY2(!widget->isVisible(), qPrintable(widget->objectName()));
    }
};

QTEST_MAIN(StartupTest)
#include "startup_test.moc"
