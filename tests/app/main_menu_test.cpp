/*
 * Checks the main menu shown after sign-in: its header, date and clock labels, the fiscal-year
 * check before the fund-request editor opens, the entry buttons and their windows, the hover
 * colours and red bars, and the two buttons that start outside programs. init runs before every
 * test. It builds a fresh TestStore and TestContext, counts quit requests in m_quits, and creates
 * the windows through Startup. It then gives the start window an offline probe, signs in with a
 * header text and shows the menu modally over the start window. Widgets are found by the object
 * names in MainMenu::Widgets, so a renamed widget there needs the lookup changed here.
 */
#include "support/test_files.h"
#include "support/test_store.h"
#include "support/widget_lookup.h"
#include "support/test_context.h"

#include "app/startup.h"
#include "data/services/persian_date.h"
#include "ui/absorption/absorption_register.h"
#include "ui/hover_colours.h"
#include "ui/registers/credit_source_register.h"
#include "ui/registers/fixed_information.h"
#include "ui/registers/project_register.h"
#include "ui/requests/fund_request_editor.h"
#include "ui/start/main_menu.h"
#include "ui/start/sibling_programs.h"
#include "ui/start/start_window.h"

#include <QApplication>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

#include <memory>

using namespace vajh;

// The main menu: header, date and clock, the fiscal-year gate, the entries and the sibling programs.
class MainMenuTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::TestStore> m_store;
    // Rebuilt in init for every test; the windows looked up below live in its context.
    std::unique_ptr<test::TestContext> m_ctx;
    // Raised by the quit handler installed in init; closing the menu must raise it exactly once.
    int m_quits = 0;

    // Looked up by name each time instead of kept, since init builds a new context and menu for
    // every test.
    MainMenu *menu() const { return m_ctx->context.window<MainMenu>(MainMenu::kObjectName); }
    QWidget *window(const QString &name) const { return m_ctx->context.window(name); }
    // The six picture buttons and their red bars, in the order of MainMenu::Entry.
    QToolButton *entryButton(int entry) const
    {
        // entry indexes kEntryButtons directly, so it must lie between 0 and MainMenu::EntryCount
        // - 1.
        return test::child<QToolButton>(menu(), MainMenu::Widgets::kEntryButtons[entry]);
    }
    QFrame *entryBar(int entry) const { return test::child<QFrame>(menu(), MainMenu::Widgets::kEntryBars[entry]); }

private Q_SLOTS:
    void init()
    {
        m_store = std::make_unique<test::TestStore>();
        m_ctx = std::make_unique<test::TestContext>();
        m_quits = 0;
        m_ctx->context.setQuitHandler([this] { ++m_quits; });
        Startup::createWindows(m_ctx->context);
        // The probe always reports Offline, so no test depends on the machine's network.
        m_ctx->context.startWindow()->setProbeChecker({[] { return InternetProbe::SystemState::Offline; }, nullptr});
        // The header label must show this text exactly (see the first test).
        m_ctx->context.signIn({.headerText = "( نام دستگاه : 12 استانداری یزد )"});
        window(StartWindow::kObjectName)->show();
        menu()->showModal();
    }

    void cleanup()
    {
        // The context, whose windows were built over the store, goes first.
        m_ctx.reset();
        m_store.reset();
    }

    void showsHeaderDateAndClockOverTheHiddenStartWindow()
    {
        QVERIFY(menu()->isVisible());
        QVERIFY(!window(StartWindow::kObjectName)->isVisible());
        QCOMPARE(test::child<QLabel>(menu(), MainMenu::Widgets::kHeader)->text(), QString("( نام دستگاه : 12 استانداری یزد )"));
        QCOMPARE(test::child<QLabel>(menu(), MainMenu::Widgets::kHeader)->palette().color(QPalette::WindowText), QColor(128, 0, 0));
        QVERIFY(test::child<QLabel>(menu(), MainMenu::Widgets::kHeader)->font().bold());
        // The expected date is PersianDate's printing of the test clock's day, and the context's
        // dateText must agree with the label.
        const QString date = PersianDate::printDate(QDate(2026, 12, 12));
        QCOMPARE(test::child<QLabel>(menu(), MainMenu::Widgets::kDate)->text(), date);
        QCOMPARE(m_ctx->context.dateText(), date);
        QCOMPARE(test::child<QLabel>(menu(), MainMenu::Widgets::kClock)->text(), QString("ساعت : 14:35:07"));
        // The clock ticks once a second, just after the second begins, not every millisecond.
        QVERIFY(test::child<QTimer>(menu(), MainMenu::Widgets::kClockTimer)->isActive());
        // Anything over 100 ms rules out a millisecond timer without pinning the exact interval.
        QVERIFY(test::child<QTimer>(menu(), MainMenu::Widgets::kClockTimer)->interval() > 100);
        // Moving the fixed clock two seconds on, then waiting for the running timer to refresh the
        // label, shows that it really ticks.
        m_ctx->clock.setFixed(QDateTime(QDate(2026, 12, 12), QTime(14, 35, 9)));
        QTRY_VERIFY(test::child<QLabel>(menu(), MainMenu::Widgets::kClock)->text().contains("35:09"));
        QCOMPARE(test::child<QLabel>(menu(), MainMenu::Widgets::kVersion)->text(), QString("Version 1.2"));
    }

    // Run by ctest also under a Persian and an English system locale.
    // The six buttons stand on a white panel, as drawn.
    void menuPanelIsWhite()
    {
        auto *panel = test::child<QFrame>(menu(), MainMenu::Widgets::kMenuPanel);
        // One point 15 px in from the side at half height and one at the top centre, 6 px down,
        // must both be drawn white.
        QCOMPARE(test::shownColour(panel, QPoint(15, panel->height() / 2)), QColor(Qt::white));
        QCOMPARE(test::shownColour(panel, QPoint(panel->width() / 2, 6)), QColor(Qt::white));
    }

    void clockShowsTheTimeUnderEveryLocale()
    {
        m_ctx->clock.setFixed(QDateTime(QDate(2026, 12, 12), QTime(9, 5, 3)));
        // showTime is called directly instead of waiting for a tick; single-digit hours, minutes
        // and seconds must gain a leading zero.
        menu()->showTime();
        QCOMPARE(test::child<QLabel>(menu(), MainMenu::Widgets::kClock)->text(), QString("ساعت : 09:05:03"));
    }

    void fiscalYearGate()
    {
        const QString refusal = "لطفا سال مالی را در اطلاعات ثابت وارد کنيد";
        // No fixed information yet, then a row without a year: refused each time.
        entryButton(MainMenu::Request)->click();
        entryButton(MainMenu::Request)->click();
        m_store->insert("masolin", {{"sh_hesab", "123"}});
        entryButton(MainMenu::Request)->click();
        QCOMPARE(m_ctx->messages.texts(), (QStringList{refusal, refusal, refusal}));
        QVERIFY(!window(FundRequestEditor::kObjectName)->isVisible());
        // Once the year is saved, the next press opens the editor on that year.
        m_store->scalar("UPDATE masolin SET sal = 1396");
        entryButton(MainMenu::Request)->click();
        // The count staying at three means the press after the year was saved showed no message.
        QCOMPARE(m_ctx->messages.shown.size(), 3);
        QVERIFY(window(FundRequestEditor::kObjectName)->isVisible());
        QCOMPARE(m_ctx->context.fundRequestEditor()->fiscalYear(), 1396);
    }

    void entriesOpenTheirWindows()
    {
        // Each entry paired with the object name of the window it must open; Request and Send are
        // checked in their own tests.
        const QList<QPair<int, QLatin1StringView>> entries{
            {MainMenu::FixedInfo, FixedInformationWindow::kObjectName}, {MainMenu::Sources, CreditSourceRegister::kObjectName}, {MainMenu::Projects, ProjectRegister::kObjectName},
            {MainMenu::Absorption, AbsorptionRegister::kObjectName}};
        for (const auto &[entry, name] : entries) {
            entryButton(entry)->click();
            QVERIFY2(window(name)->isVisible(), name.data());
            QCOMPARE(window(name)->windowModality(), Qt::ApplicationModal);
            // Hidden before the next press, so each window is checked on its own.
            window(name)->hide();
        }
    }

    void closingEndsTheProgram()
    {
        menu()->close();
        QCOMPARE(m_quits, 1);
    }

    void hoverColoursAndBars()
    {
        const QColor base(60, 157, 255), orange(252, 165, 3);
        // Encodes the menu as one letter per button, 'O' orange, 'b' base or '?' other, then a
        // space and one mark per bar, '|' shown or '.' hidden. "bObbbb ......" means the second
        // entry is orange and no bar shows.
        auto state = [&] {
            QString s;
            for (int i = 0; i < MainMenu::EntryCount; ++i) {
                // As drawn: the colour must show flat, with no gradient of the style over it.
                QToolButton *button = entryButton(i);
                const QColor face = test::shownColour(button, QPoint(6, button->height() / 2));
                s += face == orange ? 'O' : face == base ? 'b' : '?';
            }
            s += ' ';
            for (int i = 0; i < MainMenu::EntryCount; ++i)
                s += entryBar(i)->isVisible() ? '|' : '.';
            return s;
        };
        QCOMPARE(state(), QString("bObbbb ......"));
        QCOMPARE(entryBar(0)->size(), QSize(120, 7));
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
        // The entry that is orange from the start shows its bar once the mouse comes over it.
        QApplication::sendEvent(entryButton(MainMenu::Sources), &enter);
        // Sources is the entry that starts orange; hovering keeps it orange and shows its bar, the
        // second mark.
        QCOMPARE(state(), QString("bObbbb .|...."));
        QApplication::sendEvent(entryButton(MainMenu::Send), &enter);
        // Hovering Send, the last entry, moves the orange and the bar to it and clears them from
        // Sources.
        QCOMPARE(state(), QString("bbbbbO .....|"));
        QMouseEvent move(QEvent::MouseMove, QPointF(3, 3), QPointF(3, 3), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        // A move over the bare panel clears everything, even the orange Sources had at the start.
        QApplication::sendEvent(test::child<QFrame>(menu(), MainMenu::Widgets::kMenuPanel), &move);
        QCOMPARE(state(), QString("bbbbbb ......"));
    }

    // An empty configured token means none is set. In both that row and the malformed one, the
    // sender must get the setting's default instead.
    void siblingPrograms_data()
    {
        QTest::addColumn<QString>("configuredToken");
        QTest::addColumn<QString>("passedToken");
        QTest::newRow("default token") << "" << settingDefinition(Setting::SenderToken).defaultValue.toString();
        QTest::newRow("configured token") << "abcdefgh" << "abcdefgh";
        QTest::newRow("malformed token falls back") << "ABC; rm" << settingDefinition(Setting::SenderToken).defaultValue.toString();
    }

    // Replaces both programs with scripts that write the arguments they received to a file. Send
    // must pass the token alone, and Update must pass nothing.
    void siblingPrograms()
    {
        QFETCH(QString, configuredToken);
        QFETCH(QString, passedToken);
        const QString folder = m_store->folder();
#ifdef Q_OS_WIN
        // The shell opens a batch file with cmd, which writes the arguments it got in brackets.
        const QString suffix = ".bat";
        auto script = [&](const QString &name, const QString &out) {
            QFile file(folder + '/' + name);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // QString::arg fills only %1, with the output path; %* is left for cmd, which expands
            // it to every argument.
            file.write(QStringLiteral("@echo off\r\necho [%*]> \"%1\"\r\n").arg(QDir::toNativeSeparators(out)).toUtf8());
        };
        // Expected output files: the token in brackets, or empty brackets.
        const QString sent = "[" + passedToken + "]", none = "[]";
#else
        const QString suffix = ".sh";
        auto script = [&](const QString &name, const QString &out) {
            const QString path = folder + '/' + name;
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // The script writes the argument count and the arguments, so one token gives
            // "1:abcdefgh" and none gives "0:".
            file.write(QStringLiteral("#!/bin/sh\necho \"$#:$*\" > '%1'\n").arg(out).toUtf8());
            file.close();
            // The owner's execute bit lets the script be started directly.
            file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
        };
        const QString sent = "1:" + passedToken, none = "0:";
#endif
        script("sender" + suffix, folder + "/sender.out");
        script("updater" + suffix, folder + "/updater.out");
        m_ctx->settings.setValue(Setting::SenderProgram, folder + "/sender" + suffix);
        m_ctx->settings.setValue(Setting::UpdaterProgram, folder + "/updater" + suffix);
        if (!configuredToken.isEmpty())
            m_ctx->settings.setValue(Setting::SenderToken, configuredToken);

        entryButton(MainMenu::Send)->click();
        test::child<QPushButton>(menu(), MainMenu::Widgets::kUpdate)->click();
        auto read = [](const QString &path) { return QString::fromUtf8(test::readAll(path)).trimmed(); };
        // Programs start asynchronously, so each file is polled for up to 20 s; read trims the
        // trailing line end.
        QTRY_COMPARE_WITH_TIMEOUT(read(folder + "/sender.out"), sent, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(read(folder + "/updater.out"), none, 20000);

        // A program that is not there reports nothing.
        m_ctx->settings.setValue(Setting::SenderProgram, folder + "/missing.exe");
        entryButton(MainMenu::Send)->click();
        // The missing program must be passed over in silence, and no earlier press in this test
        // shows a message either.
        QVERIFY(m_ctx->messages.shown.isEmpty());
    }

    // The sender and the updater are Windows programs: elsewhere, unless the site names a program
    // of its own, each button says so and starts nothing.
    void siblingProgramsRunOnWindowsOnly()
    {
#ifdef Q_OS_WIN
        QSKIP("on Windows the shell opens the programs by name (siblingPrograms)");
#endif
        entryButton(MainMenu::Send)->click();
        test::child<QPushButton>(menu(), MainMenu::Widgets::kUpdate)->click();
        // One message per button, in the order pressed.
        QCOMPARE(m_ctx->messages.shown.size(), 2);
        QCOMPARE(m_ctx->messages.shown.at(0).text,
                 QStringLiteral("برنامه ارسال به خزانه (Tavrin_Service.exe) فقط در ویندوز اجرا می‌شود."));
        QCOMPARE(m_ctx->messages.shown.at(1).text,
                 QStringLiteral("برنامه بروز رسانی (Dededu_zodarizi_zera.exe) فقط در ویندوز اجرا می‌شود."));
    }
};

QTEST_MAIN(MainMenuTest)
#include "main_menu_test.moc"
