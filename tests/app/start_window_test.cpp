/*
 * Tests the start window in a fresh store and context for each slot. init replaces the window's
 * internet probe with one that blocks on a semaphore, so a slot decides when the status arrives
 * and whether it reads online or offline. The slots cover typing while the probe is out, when the
 * probe starts, sign-in through the agency code, the quit handler, bringing the running window
 * forward, the fixed size, and the hover colours of the buttons. cleanup releases the gate before
 * the context is destroyed.
 */
#include "support/test_store.h"
#include "support/widget_lookup.h"
#include "support/test_context.h"

#include "app/startup.h"
#include "data/agency/agency_code.h"
#include "data/agency/agency_names.h"
#include "ui/hover_colours.h"
#include "ui/start/main_menu.h"
#include "ui/start/start_window.h"

#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSemaphore>
#include <QtTest>
#include <QWindow>

#include <memory>

using namespace vajh;

// The start window: internet status without freezing, the agency code, confirm and exit.
class StartWindowTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::TestStore> m_store;
    std::unique_ptr<test::TestContext> m_ctx;
    // The probe's lambda holds its own copy of this pointer, so the semaphore stays alive even
    // after init replaces m_gate for the next slot.
    std::shared_ptr<QSemaphore> m_gate;
    // Counts calls to the quit handler that init installs in place of ending the program.
    int m_quits = 0;
    // Read by the probe only when it is let through, so a slot sets it before releasing the gate.
    bool m_online = true;

    // Looked up through the context on every call because init makes a new context, and with it
    // new windows, for each slot.
    StartWindow *start() const { return m_ctx->context.window<StartWindow>(StartWindow::kObjectName); }
    MainMenu *menu() const { return m_ctx->context.window<MainMenu>(MainMenu::kObjectName); }

private Q_SLOTS:
    void init()
    {
        m_store = std::make_unique<test::TestStore>();
        m_ctx = std::make_unique<test::TestContext>();
        m_gate = std::make_shared<QSemaphore>();
        m_quits = 0;
        // Quitting only bumps the counter, so exitAndCloseEndTheProgram can count the calls
        // without ending the test run.
        m_ctx->context.setQuitHandler([this] { ++m_quits; });
        Startup::createWindows(m_ctx->context);
        // The probe waits until the test lets it answer.
        start()->setProbeChecker({[gate = m_gate, this] {
                                      // Blocks the probe's thread until a slot releases a permit;
                                      // with no release the probe never answers.
                                      gate->acquire();
                                      return m_online ? InternetProbe::SystemState::Online
                                                      : InternetProbe::SystemState::Offline;
                                  },
                                  nullptr},
                                 60000);
    }

    void cleanup()
    {
        // Ten permits let any probe still blocked in acquire return before the context and its
        // windows are reset.
        m_gate->release(10);
        m_ctx.reset();
        m_store.reset();
    }

    void statusArrivesWhileTheWindowWorks_data()
    {
        QTest::addColumn<bool>("online");
        QTest::newRow("online") << true;
        QTest::newRow("offline") << false;
    }

    void statusArrivesWhileTheWindowWorks()
    {
        QFETCH(bool, online);
        m_online = online;
        start()->show();
        // The window opens at its fixed 400 by 450 size, as fixedSize checks in more depth.
        QCOMPARE(start()->size(), QSize(400, 450));
        QVERIFY(start()->probe());
        // No status text is shown while the probe is still waiting.
        QCOMPARE(test::child<InternetStatusText>(start(), StartWindow::Widgets::kInternetStatus)->text(), QString());
        // The window takes typing while the probe is still out.
        test::typeText(test::child<QLineEdit>(start(), StartWindow::Widgets::kAgencyCode), "12");
        // Typing lands in the code box while the probe is blocked, so the probe does not hold up
        // the window's thread.
        QCOMPARE(test::child<QLineEdit>(start(), StartWindow::Widgets::kAgencyCode)->text(), QString("12"));
        QCoreApplication::processEvents();
        // Even after pending events are processed the probe has no result, because the gate is
        // still shut.
        QVERIFY(!start()->probe()->hasResult());
        // One permit lets the probe answer, and the status text then follows within QTRY_COMPARE's
        // wait.
        m_gate->release();
        QTRY_COMPARE(test::child<InternetStatusText>(start(), StartWindow::Widgets::kInternetStatus)->text(), online ? QString("On Line") : QString("Off Line"));
        QCOMPARE(test::child<InternetStatusText>(start(), StartWindow::Widgets::kInternetStatus)->isOnline(), online);
    }

    // The probe starts once the window has been drawn, so its first picture does not wait for it.
    void theProbeStartsOnceTheWindowIsDrawn()
    {
        // A checker that answers at once, so only when the probe starts is being tested, not how
        // long it waits.
        start()->setProbeChecker({[] { return InternetProbe::SystemState::Online; }, nullptr});
        start()->show();
        QVERIFY(start()->probe());
        // Right after show the probe exists but has not started; it starts only once the window is
        // exposed.
        QVERIFY(!start()->probe()->isStarted());
        QVERIFY(QTest::qWaitForWindowExposed(start()));
        QTRY_VERIFY(start()->probe()->isStarted());
        QTRY_COMPARE(test::child<InternetStatusText>(start(), StartWindow::Widgets::kInternetStatus)->text(), QString("On Line"));
    }

    void confirm_data()
    {
        QTest::addColumn<QString>("code");
        // Rows with a header sign in; rows with an empty header must be refused with the given
        // message.
        QTest::addColumn<QString>("header"); // empty: refused with `refusal`
        QTest::addColumn<QString>("refusal");
        const QString empty = "لطفا شناسه کاربر را وارد کنيد";
        const QString notACode = AgencyCode::refusal();
        // Code 12 gets a name in confirm, so its header carries that name; 99 has none and the
        // header shows only the code.
        QTest::newRow("listed agency") << "12" << "( نام دستگاه : 12 استانداری یزد )" << "";
        QTest::newRow("code not listed") << "99" << "( نام دستگاه : 99 )" << "";
        // Empty and all-blank codes get the empty-code message, not the format refusal.
        QTest::newRow("empty code") << "" << "" << empty;
        QTest::newRow("blank code") << "   " << "" << empty;
        // A code names transfer files, so it may not lead out of their folder.
        QTest::newRow("parent folder") << "../12" << "" << notACode;
        QTest::newRow("slash") << "12/3" << "" << notACode;
        QTest::newRow("backslash") << "12\\3" << "" << notACode;
        // A code with a blank before or after digits is refused as not a code, unlike a code made
        // only of blanks.
        QTest::newRow("leading blank") << " 12" << "" << notACode;
        QTest::newRow("trailing blank") << "12 " << "" << notACode;
        // Escape character appended after valid digits.
        QTest::newRow("control character") << QString("12") + QChar(0x1b) << "" << notACode;
    }

    void confirm()
    {
        QFETCH(QString, code);
        QFETCH(QString, header);
        QFETCH(QString, refusal);
        // The name for code 12 that the listed-agency row expects in its header.
        AgencyNames::setName("12", "استانداری یزد");
        // The sign-in takes its fiscal year from this row, as the check further down shows.
        m_store->insert("masolin", {{"sal", 1396}});
        start()->show();
        test::child<QLineEdit>(start(), StartWindow::Widgets::kAgencyCode)->setText(code);
        // Return in the code box confirms, the same as the confirm button.
        QTest::keyClick(test::child<QLineEdit>(start(), StartWindow::Widgets::kAgencyCode), Qt::Key_Return);
        if (header.isEmpty()) {
            // A refusal shows exactly one message, leaves nobody signed in and keeps the start
            // window up with no menu.
            QCOMPARE(m_ctx->messages.texts(), QStringList{refusal});
            QVERIFY(m_ctx->context.signedIn().agencyCode.isEmpty());
            QVERIFY(!menu()->isVisible());
            QVERIFY(start()->isVisible());
            return;
        }
        // An accepted code shows no message at all.
        QVERIFY(m_ctx->messages.shown.isEmpty());
        QCOMPARE(m_ctx->context.signedIn().agencyCode, code);
        QCOMPARE(m_ctx->context.signedIn().headerText, header);
        // The sign-in takes the fiscal year the fixed information holds.
        QCOMPARE(m_ctx->context.signedIn().fiscalYear, 1396);
        QVERIFY(menu()->isVisible());
        // The menu opens application-modal once the sign-in succeeds.
        QCOMPARE(menu()->windowModality(), Qt::ApplicationModal);
        QCOMPARE(test::child<QLabel>(menu(), MainMenu::Widgets::kHeader)->text(), header);
        QVERIFY(!start()->isVisible());
    }

    void exitAndCloseEndTheProgram()
    {
        start()->show();
        test::child<QPushButton>(start(), StartWindow::Widgets::kExit)->click();
        // The exit button calls the quit handler once, and closing the window calls it again.
        QCOMPARE(m_quits, 1);
        start()->close();
        QCOMPARE(m_quits, 2);
    }

    void aSecondCopyBringsTheRunningWindowForward()
    {
        start()->show();
        // Signs in directly and shows the menu modally, then minimises it, as a copy already
        // running and out of sight would be.
        m_ctx->context.signIn({.headerText = "h"});
        menu()->showModal();
        menu()->showMinimized();
        QVERIFY(menu()->isMinimized());
        // Bringing the start window forward restores the minimised menu instead of showing the
        // start window.
        start()->bringToFront();
        QVERIFY(!menu()->isMinimized());
        QVERIFY(menu()->isVisible());
        QVERIFY(!start()->isVisible());
    }

    // The window's size is fixed: no maximise box, and the window system is told that its size may
    // not change.
    void fixedSize()
    {
        // Customised flags drop the maximise box while keeping minimise and close.
        const Qt::WindowFlags flags = start()->windowFlags();
        QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
        QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
        QVERIFY(flags.testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
        QCOMPARE(start()->minimumSize(), QSize(400, 450));
        QCOMPARE(start()->maximumSize(), QSize(400, 450));
        start()->show();
        QVERIFY(QTest::qWaitForWindowExposed(start()));
        // A resize request is ignored; the size stays 400 by 450.
        start()->resize(800, 700);
        QCOMPARE(start()->size(), QSize(400, 450));
        // What the window system is told: the smallest and the largest size are the same.
        QCOMPARE(start()->windowHandle()->minimumSize(), QSize(400, 450));
        QCOMPARE(start()->windowHandle()->maximumSize(), QSize(400, 450));
    }

    // The window shown under a resting pointer (the window system says the pointer entered the button
    // under it) paints no button; the first move over a button does.
    void noHoverColourBeforeTheMouseMoves()
    {
        start()->show();
        QVERIFY(QTest::qWaitForWindowExposed(start()));
        auto *exitButton = test::child<QPushButton>(start(), StartWindow::Widgets::kExit);
        // The colour is sampled five pixels in from the left edge, halfway down the button.
        auto shown = [](QPushButton *b) { return test::shownColour(b, QPoint(5, b->height() / 2)); };
        const QColor yellow(253, 238, 151), blue(219, 233, 249);
        const QPointF resting = QCursor::pos();
        // An enter event at the pointer's current spot, as when a window appears under a pointer
        // that has not moved.
        QEnterEvent enter(exitButton->mapFromGlobal(resting), start()->mapFromGlobal(resting), resting);
        QApplication::sendEvent(exitButton, &enter);
        // Neither button shows the hover colour on that enter event alone.
        QCOMPARE(shown(exitButton), blue);
        QCOMPARE(shown(test::child<QPushButton>(start(), StartWindow::Widgets::kConfirm)), blue);
        const QPointF moved = resting + QPointF(3, 1);
        // A hover move three pixels right and one down from the resting spot counts as a real move
        // and lights the button.
        QHoverEvent hover(QEvent::HoverMove, exitButton->mapFromGlobal(moved), moved, exitButton->mapFromGlobal(resting));
        QApplication::sendEvent(exitButton, &hover);
        QCOMPARE(shown(exitButton), yellow);
    }

    void hoverColours()
    {
        start()->show();
        const QColor yellow(253, 238, 151), blue(219, 233, 249);
        // As drawn: the colour must show flat, with no gradient of the style over it.
        auto shown = [](QPushButton *b) { return test::shownColour(b, QPoint(5, b->height() / 2)); };
        // An enter event on the exit button turns it yellow while the confirm button stays blue.
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
        QApplication::sendEvent(test::child<QPushButton>(start(), StartWindow::Widgets::kExit), &enter);
        QCOMPARE(shown(test::child<QPushButton>(start(), StartWindow::Widgets::kExit)), yellow);
        QCOMPARE(shown(test::child<QPushButton>(start(), StartWindow::Widgets::kConfirm)), blue);
        // A mouse move on the back panel at (1, 300), off both buttons, clears the hover colour.
        QMouseEvent move(QEvent::MouseMove, QPointF(1, 300), QPointF(1, 300), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(test::child<QWidget>(start(), StartWindow::Widgets::kBackPanel), &move);
        QCOMPARE(shown(test::child<QPushButton>(start(), StartWindow::Widgets::kExit)), blue);
        QCOMPARE(shown(test::child<QPushButton>(start(), StartWindow::Widgets::kConfirm)), blue);
    }
};

// QTEST_MAIN builds a QApplication, which the windows need.
QTEST_MAIN(StartWindowTest)
#include "start_window_test.moc"
