/*
 * Drives a register window through Qt Test, either over list_manb with number keys or list_tarh
 * with text keys. Each slot calls open(), which builds a TestStore seeded with four rows, a
 * TestContext that is signed in and holds a date text, and a TestRegister that is shown modally
 * and made the active window. cleanup() tears these down after every slot. The helpers press keys
 * or buttons, type into boxes and read the grid. Checks then compare the window's state, pending
 * action, dataset, stored rows and the messages the context recorded.
 */
#include "support/test_store.h"
#include "support/widget_lookup.h"
#include "support/test_context.h"
#include "support/toolkit_colour.h"
#include "support/test_register.h"

#include "data/store/dataset_model.h"
#include "ui/colours.h"
#include "ui/hover_colours.h"
#include "ui/record_grid.h"
#include "ui/wait_dialog.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

#include <memory>

using namespace vajh;
using vajh::test::TestContext;
using vajh::test::TestRegister;
using State = RegisterWindow::State;
using Pending = RegisterWindow::PendingAction;

// QTest::addColumn<State>, addColumn<Pending> and QFETCH carry these enums through QVariant, so
// both types must be declared as metatypes.
Q_DECLARE_METATYPE(RegisterWindow::State)
Q_DECLARE_METATYPE(RegisterWindow::PendingAction)

// The register pattern driven through a small register over list_manb (number key) or list_tarh
// (text key): states, keys, filters, rows, delete, save and print.
class RegisterWindowTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::TestStore> m_store;
    // The window is constructed from this context's `context`, so cleanup() destroys the window
    // before the context.
    std::unique_ptr<TestContext> m_ctx;
    // Created only by open(); window() dereferences it without a check, so helpers that use it are
    // valid only after open().
    std::unique_ptr<TestRegister> m_window;

    TestRegister &window() { return *m_window; }
    // The recorded messages: `shown` lists each message shown, `questionAnswers` scripts the
    // replies to questions, and `whileShown` is a hook run while a message is up.
    ScriptedMessages &messages() { return m_ctx->messages; }

    // Every slot calls this once before touching the window. textKey chooses list_tarh with string
    // codes; otherwise list_manb with integer codes is used. Either way four rows are seeded,
    // which is why so many checks expect a count of 4.
    void open(bool textKey)
    {
        // A new store for each open(), so rows written or dropped by one slot cannot reach the
        // next.
        m_store = std::make_unique<test::TestStore>();
        if (textKey) {
            // The list_tarh grid orders its keys as strings (112, 12, 120, 7). The "a'b" title
            // exercises quote doubling in the title filter.
            for (const auto &[key, title] : QList<QPair<QString, QString>>{
                     {"12", "جاده"}, {"112", "پل"}, {"120", "مدرسه"}, {"7", "a'b"}})
                m_store->insert("list_tarh", {{"cod_tarh", key}, {"onvan_tarh", title}, {"Cod_manb", 1}});
        } else {
            // With number keys the grid shows 1, 5, 16, 17. The first shown row is key 1, and the
            // "O'Brien" title carries a quote for the filter tests.
            for (const auto &[key, title] : QList<QPair<int, QString>>{
                     {1, "استانی"}, {16, "ماده 10"}, {17, "ماده 12"}, {5, "O'Brien"}})
                m_store->insert("list_manb", {{"Cod_manb", key}, {"onvan_manb", title}});
        }
        m_ctx = std::make_unique<TestContext>();
        // The header text given at sign-in comes back as the print preview title in
        // printShowsTheReportThenReopens.
        m_ctx->context.signIn({.headerText = "( نام دستگاه : 12 )"});
        // Echoed as previewDate when the window prints.
        m_ctx->context.setDateText("date");
        m_window = std::make_unique<TestRegister>(m_ctx->context, textKey);
        // The window must be active before any press(), because key clicks go to the application's
        // focus widget. A failed QVERIFY here returns only from open(), and the calling slot
        // carries on already failed.
        m_window->showModal();
        QApplication::setActiveWindow(m_window.get());
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    }

    // A trigger is one of three kinds: the pseudo-trigger "close box", a named key from the map,
    // or else the object name of a QPushButton. The Widgets constants therefore serve both as
    // button triggers and as lookup names.
    void press(const QString &trigger)
    {
        // "Enter" maps to Key_Return, the main keyboard key, not to the keypad's Key_Enter.
        static const QMap<QString, Qt::Key> keys = {
            {"F2", Qt::Key_F2}, {"F5", Qt::Key_F5}, {"F6", Qt::Key_F6}, {"F7", Qt::Key_F7},
            {"F9", Qt::Key_F9}, {"F12", Qt::Key_F12}, {"Esc", Qt::Key_Escape}, {"Enter", Qt::Key_Return}};
        if (trigger == "close box") {
            m_window->close(); // as the window system's close box asks
        } else if (keys.contains(trigger)) {
            // Keys go to the focused widget so that per-box handling applies, such as Enter moving
            // from the key box to the title box. The window is used only when nothing has focus.
            QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : m_window.get();
            QTest::keyClick(target, keys.value(trigger));
        } else {
            auto *button = m_window->findChild<QPushButton *>(trigger);
            // An unknown trigger name fails with that name as the message instead of dereferencing
            // null.
            QVERIFY2(button, qPrintable(trigger));
            button->click();
        }
    }

    // Focus comes first so the typed text and any focus-driven behaviour land on this box.
    static void type(QWidget *box, const QString &text)
    {
        box->setFocus();
        test::typeText(box, text);
    }

    // Reads column 0 through the grid's own model, so the result reflects the current filter and
    // sort rather than the store. Example: with the title filter "ماده" over number keys it
    // returns {"16", "17"}.
    QStringList shownKeys() const
    {
        QStringList keys;
        for (int row = 0; row < test::child<QTableView>(m_window.get(), RegisterWindow::Widgets::kGrid)->model()->rowCount(); ++row)
            keys.append(test::child<QTableView>(m_window.get(), RegisterWindow::Widgets::kGrid)->model()->index(row, 0).data().toString());
        return keys;
    }

    // Browse needs no key because open() leaves the window in Browse. The final QCOMPARE proves
    // the entry key took before the caller's own trigger runs.
    void enterState(State state)
    {
        if (state == State::New)
            press("F5");
        else if (state == State::Edit)
            press("F6");
        else if (state == State::Search)
            press("F9");
        QCOMPARE(window().state(), state);
    }

private Q_SLOTS:
    // Runs after every test function and after each data row of it. The order destroys the window
    // before the context it was built from, and the store last.
    void cleanup()
    {
        m_window.reset();
        m_ctx.reset();
        m_store.reset();
    }

    // Each row holds a start state, a trigger, and the expected state, pending action and
    // save-button caption. The pending action outlives the return to Browse: "Esc from new" ends
    // in Browse with Pending::New. In Browse the caption is whatever the last entry state set.
    void transitions_data()
    {
        QTest::addColumn<State>("from");
        QTest::addColumn<QString>("trigger");
        QTest::addColumn<State>("to");
        QTest::addColumn<Pending>("pending");
        QTest::addColumn<QString>("saveCaption");

        // The caption includes its surrounding spaces, and text() must match exactly.
        const QString save = " F2 ثبت ";
        const QString select = "انتخاب ركورد";
        QTest::newRow("F5 new") << State::Browse << "F5" << State::New << Pending::New << save;
        QTest::newRow("new button") << State::Browse << QString(RegisterWindow::Widgets::kNew) << State::New << Pending::New << save;
        QTest::newRow("F6 edit") << State::Browse << "F6" << State::Edit << Pending::Edit << save;
        QTest::newRow("edit button") << State::Browse << QString(RegisterWindow::Widgets::kEdit) << State::Edit << Pending::Edit << save;
        QTest::newRow("F9 search") << State::Browse << "F9" << State::Search << Pending::Search << select;
        QTest::newRow("search button") << State::Browse << QString(RegisterWindow::Widgets::kSearch) << State::Search << Pending::Search << select;
        QTest::newRow("Esc from new") << State::New << "Esc" << State::Browse << Pending::New << save;
        QTest::newRow("cancel from new") << State::New << QString(RegisterWindow::Widgets::kCancel) << State::Browse << Pending::New << save;
        QTest::newRow("Esc from edit") << State::Edit << "Esc" << State::Browse << Pending::Edit << save;
        // In Edit the exit button cancels back to Browse instead of closing the window.
        QTest::newRow("exit button cancels edit") << State::Edit << QString(RegisterWindow::Widgets::kExit) << State::Browse << Pending::Edit << save;
        QTest::newRow("Esc from search") << State::Search << "Esc" << State::Browse << Pending::Search << select;
        QTest::newRow("close box cancels new") << State::New << "close box" << State::Browse << Pending::New << save;
        QTest::newRow("close box ends search") << State::Search << "close box" << State::Browse << Pending::Search << select;
        QTest::newRow("cancel from search") << State::Search << QString(RegisterWindow::Widgets::kCancel) << State::Browse << Pending::Search << select;
        // In Search, F2 and the save button (captioned for selecting) both take the current row
        // and return to Browse.
        QTest::newRow("F2 selects in search") << State::Search << "F2" << State::Browse << Pending::Search << select;
        QTest::newRow("select button") << State::Search << QString(RegisterWindow::Widgets::kSave) << State::Browse << Pending::Search << select;
    }

    void transitions()
    {
        QFETCH(State, from);
        QFETCH(QString, trigger);
        QFETCH(State, to);
        QFETCH(Pending, pending);
        QFETCH(QString, saveCaption);
        open(false);
        // No action is pending before the first trigger, so any later value comes from entering
        // `from` or from `trigger`.
        QCOMPARE(window().pendingAction(), Pending::None);
        enterState(from);
        press(trigger);

        QCOMPARE(window().state(), to);
        QCOMPARE(window().pendingAction(), pending);
        QCOMPARE(test::child<QPushButton>(&window(), RegisterWindow::Widgets::kSave)->text(), saveCaption);
        const bool browse = to == State::Browse;
        // The button bar shows only in Browse. The entry panel shows in every other state, and the
        // filter panel only in Search.
        QCOMPARE(window().barShown(), browse);
        QCOMPARE(test::child<QFrame>(&window(), RegisterWindow::Widgets::kEntryPanel)->isVisible(), !browse);
        QCOMPARE(test::child<QFrame>(&window(), RegisterWindow::Widgets::kFilterPanel)->isVisible(), to == State::Search);
        // The grid stays usable in Browse and Search and is disabled in New and Edit.
        QCOMPARE(test::child<QTableView>(&window(), RegisterWindow::Widgets::kGrid)->isEnabled(), to == State::Browse || to == State::Search);
        QCOMPARE(window().keyBox()->isEnabled(), to == State::New || to == State::Edit);
        const QColor boxColour = window().keyBox()->palette().color(QPalette::Base);
        // The key box is enabled with a white base only in New and Edit. In other states it takes
        // the toolkit colour passed to test::toolkitColour.
        QCOMPARE(boxColour, (to == State::New || to == State::Edit) ? QColor(Qt::white) : test::toolkitColour(14938354));
        // Entering New or Edit focuses the key box; Search focuses the key filter box.
        if (to == State::New || to == State::Edit)
            QCOMPARE(QApplication::focusWidget(), window().keyBox());
        if (to == State::Search)
            QCOMPARE(QApplication::focusWidget(), test::child<QLineEdit>(&window(), RegisterWindow::Widgets::kKeyFilter));
        // Edit records the key of the row it started on, which after open() is the first row, key
        // 1, held as qlonglong.
        if (to == State::Edit)
            QCOMPARE(window().editStartKey(), QVariant(qlonglong(1)));
        // New appends a blank record; leaving New by cancel drops it again.
        QCOMPARE(test::child<Dataset>(&window(), RegisterWindow::Widgets::kRecords)->recordCount(), to == State::New ? 5 : 4);
        // No transition shows a message or writes to the store: list_manb still holds its four
        // seeded rows.
        QVERIFY(messages().shown.isEmpty());
        QCOMPARE(m_store->count("list_manb"), 4);
    }

    void escInBrowseClosesTheWindowAndItsTable_data()
    {
        QTest::addColumn<QString>("trigger");
        QTest::newRow("Esc") << "Esc";
        // "close box" calls close(), so both triggers go through the window's own closing path.
        QTest::newRow("the close box") << "close box";
    }

    void escInBrowseClosesTheWindowAndItsTable()
    {
        QFETCH(QString, trigger);
        open(false);
        press(trigger);
        // Closing in Browse hides the window and closes its dataset; showModal() reopens the
        // dataset and resets the state to Browse.
        QVERIFY(!window().isVisible());
        QVERIFY(!test::child<Dataset>(&window(), RegisterWindow::Widgets::kRecords)->isOpen());
        // Showing it again starts afresh in Browse.
        window().showModal();
        QVERIFY(test::child<Dataset>(&window(), RegisterWindow::Widgets::kRecords)->isOpen());
        QCOMPARE(window().state(), State::Browse);
    }

    // F2 in Browse, plus F5, F6, F7, F9 and F12 in each of New, Edit and Search, for 16 rows.
    // Names come out as, for example, "F7 in edit".
    void keysOutsideTheirStateDoNothing_data()
    {
        QTest::addColumn<State>("state");
        QTest::addColumn<QString>("key");
        QTest::newRow("F2 in browse") << State::Browse << "F2";
        for (State state : {State::New, State::Edit, State::Search}) {
            const char *name = state == State::New ? "new" : state == State::Edit ? "edit" : "search";
            for (const char *key : {"F5", "F6", "F7", "F9", "F12"})
                QTest::newRow(qPrintable(QStringLiteral("%1 in %2").arg(key, name))) << state << QString(key);
        }
    }

    void keysOutsideTheirStateDoNothing()
    {
        QFETCH(State, state);
        QFETCH(QString, key);
        open(false);
        enterState(state);
        // The pending action and record count are taken after entering the state, so any change
        // can only come from the key under test.
        const Pending pending = window().pendingAction();
        const int rows = test::child<Dataset>(&window(), RegisterWindow::Widgets::kRecords)->recordCount();
        press(key);
        QCOMPARE(window().state(), state);
        QCOMPARE(window().pendingAction(), pending);
        QCOMPARE(test::child<Dataset>(&window(), RegisterWindow::Widgets::kRecords)->recordCount(), rows);
        // `previews` counts print previews, so F12 must not have printed. The unchanged store
        // count shows F7 deleted nothing.
        QCOMPARE(window().previews, 0);
        QVERIFY(messages().shown.isEmpty());
        QCOMPARE(m_store->count("list_manb"), 4);
    }

    // `expression` is the exact text the window builds. A number key is compared whole, as in
    // `Cod_manb ='1'`, while a text key is matched as contained, `cod_tarh like  '*12*'`. Titles
    // always use like with `*` on both sides. The spacing after each column name differs between
    // the two tables and is checked exactly.
    void filterTexts_data()
    {
        QTest::addColumn<bool>("textKey");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QStringList>("shown");

        QTest::newRow("number: neither") << false << "" << "" << "" << QStringList{"1", "5", "16", "17"};
        QTest::newRow("number: key only, whole code") << false << "1" << "" << "Cod_manb ='1'" << QStringList{"1"};
        QTest::newRow("number: title only") << false << "" << "ماده" << "onvan_manb  like '*ماده*'" << QStringList{"16", "17"};
        QTest::newRow("number: both") << false << "16" << "ماده" << "Cod_manb ='16' and onvan_manb  like '*ماده*'"
                                      << QStringList{"16"};
        // Each quote in the title is doubled, so "O'B" becomes '*O''B*' and matches only
        // "O'Brien", key 5.
        QTest::newRow("number: quote in title") << false << "" << "O'B" << "onvan_manb  like '*O''B*'" << QStringList{"5"};
        // Quotes typed into the key box cannot close the quoted value; text that is no number matches no code.
        QTest::newRow("number: quotes in key") << false << "1' or '1'='1" << ""
                                               << "Cod_manb ='1'' or ''1''=''1'" << QStringList{};
        // Text keys sort as strings, so "7" follows "120".
        QTest::newRow("text: neither") << true << "" << "" << "" << QStringList{"112", "12", "120", "7"};
        // Containment on text keys: "12" matches 112, 12 and 120 but not 7.
        QTest::newRow("text: key contained") << true << "12" << "" << "cod_tarh like  '*12*'" << QStringList{"112", "12", "120"};
        QTest::newRow("text: title only") << true << "" << "a'b" << "onvan_tarh like '*a''b*'" << QStringList{"7"};
        QTest::newRow("text: both") << true << "12" << "پل" << "cod_tarh like  '*12*' and onvan_tarh like '*پل*'"
                                    << QStringList{"112"};
        // The doubled quotes keep the whole input inside one like pattern. No code contains it, so
        // no row shows.
        QTest::newRow("text: quotes in key") << true << "x' or cod_tarh like '*" << ""
                                             << "cod_tarh like  '*x'' or cod_tarh like ''**'" << QStringList{};
    }

    void filterTexts()
    {
        QFETCH(bool, textKey);
        QFETCH(QString, key);
        QFETCH(QString, title);
        QFETCH(QString, expression);
        QFETCH(QStringList, shown);
        open(textKey);
        press("F9");
        // The key filter is typed before the title, and the expression checked afterwards is the
        // one built from both boxes.
        type(test::child<QLineEdit>(&window(), RegisterWindow::Widgets::kKeyFilter), key);
        type(test::child<QLineEdit>(&window(), RegisterWindow::Widgets::kTitleFilter), title);
        QCOMPARE(window().filterExpression(), expression);
        QCOMPARE(shownKeys(), shown);
        // A rejected expression is not an error for the clerk: it simply matches nothing.
        QVERIFY(messages().shown.isEmpty());
    }

    // One policy for a filter the data layer refuses: no row, a Persian note under the boxes naming
    // the box, no message box; the next accepted filter shows its rows and takes the note away.
    void refusedFilterShowsNoRowAndSaysWhy()
    {
        // The key filter "1a" is no number, which the data layer refuses for Cod_manb. The grid
        // then shows no row, and the note quotes the typed text between « and ».
        open(false);
        press("F9");
        type(test::child<QLineEdit>(&window(), RegisterWindow::Widgets::kKeyFilter), "1a");
        QCOMPARE(shownKeys(), QStringList());
        QVERIFY(messages().shown.isEmpty());
        QVERIFY(window().filterPanel()->note().contains("«1a»"));
        QVERIFY(test::child<QLabel>(window().filterPanel(), "FilterNote")->isVisible());
        // Deleting the "a" leaves "1", an accepted filter. Its row shows again and the note clears
        // and hides.
        test::child<QLineEdit>(&window(), RegisterWindow::Widgets::kKeyFilter)->backspace();
        QCOMPARE(shownKeys(), QStringList{"1"});
        QVERIFY(window().filterPanel()->note().isEmpty());
        QVERIFY(!test::child<QLabel>(window().filterPanel(), "FilterNote")->isVisible());
    }

    // Esc leaves Search with all four rows shown but does not empty the filter boxes.
    void filterBoxesKeepTheirTextAcrossSearches()
    {
        open(false);
        press("F9");
        type(test::child<QLineEdit>(&window(), RegisterWindow::Widgets::kTitleFilter), "ماده");
        QCOMPARE(shownKeys(), (QStringList{"16", "17"}));
        press("Esc");
        QCOMPARE(shownKeys().size(), 4);
        // Entering Search again applies what the boxes still hold at once.
        press("F9");
        // The title filter "ماده" is applied again as soon as Search is entered, with no typing.
        QCOMPARE(shownKeys(), (QStringList{"16", "17"}));
        // Clearing the box re-applies the filter without its part.
        test::child<QLineEdit>(&window(), RegisterWindow::Widgets::kTitleFilter)->clear();
        // Clearing the box rebuilds the expression from the remaining empty boxes, which yields an
        // empty expression and all four rows.
        QCOMPARE(window().filterExpression(), QString());
        QCOMPARE(shownKeys().size(), 4);
    }

    // The filtered grid shows 16 and 17, and clicking row 1 makes 17 current. Selecting with F2
    // drops the filter and keeps the dataset on the same record by ID. That record is row 3 in the
    // full order 1, 5, 16, 17.
    void selectingInSearchKeepsTheChosenRow()
    {
        open(false);
        press("F9");
        type(test::child<QLineEdit>(&window(), RegisterWindow::Widgets::kTitleFilter), "ماده");
        // The clerk clicks the second row of the filtered grid.
        QTableView *grid = test::child<QTableView>(&window(), RegisterWindow::Widgets::kGrid);
        // The click point is the centre of cell (1, 0) in viewport coordinates, so the click lands
        // on the second filtered row.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(test::child<QTableView>(&window(), RegisterWindow::Widgets::kGrid)->model()->index(1, 0)).center());
        QCOMPARE(test::child<Dataset>(&window(), RegisterWindow::Widgets::kRecords)->text("Cod_manb"), QString("17"));
        const QVariant chosen = test::child<Dataset>(&window(), RegisterWindow::Widgets::kRecords)->value("ID");
        press("F2");
        QCOMPARE(window().state(), State::Browse);
        QCOMPARE(test::child<Dataset>(&window(), RegisterWindow::Widgets::kRecords)->filter(), QString());
        QCOMPARE(shownKeys().size(), 4);
        QCOMPARE(test::child<Dataset>(&window(), RegisterWindow::Widgets::kRecords)->value("ID"), chosen);
        QCOMPARE(test::child<Dataset>(&window(), RegisterWindow::Widgets::kRecords)->currentRow(), 3);
        QCOMPARE(window().keyBox()->text(), QString("17"));
    }

    // Column 1's background is the selected colour on the current row. The other rows alternate,
    // white on odd indexes and the tinted colour on even ones.
    void rowColours()
    {
        open(false);
        const QColor selected = test::toolkitColour(8454016), white = test::toolkitColour(16777215), tinted = test::toolkitColour(15987699);
        // This check pins the toolkit-colour conversion for the selected colour, which is compared
        // by RGB in currentRowIsGreenInEveryState.
        QCOMPARE(selected, QColor(0x80, 0xFF, 0x80));
        auto colours = [this] {
            QList<QColor> list;
            for (int row = 0; row < test::child<QTableView>(&window(), RegisterWindow::Widgets::kGrid)->model()->rowCount(); ++row)
                list.append(test::child<QTableView>(&window(), RegisterWindow::Widgets::kGrid)->model()->index(row, 1).data(Qt::BackgroundRole).value<QColor>());
            return list;
        };
        QCOMPARE(colours(), (QList<QColor>{selected, white, tinted, white}));
        // setRecNo counts from 1, so record 3 is row index 2. The worked result is {tinted, white,
        // selected, white}: the old current row 0 turns tinted.
        test::child<Dataset>(&window(), RegisterWindow::Widgets::kRecords)->setRecNo(3);
        QCOMPARE(colours(), (QList<QColor>{tinted, white, selected, white}));
        // Text on the current row is black.
        QCOMPARE(test::child<QTableView>(&window(), RegisterWindow::Widgets::kGrid)->model()->index(2, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::black));
        // The grid's own selection follows the dataset's current row.
        QCOMPARE(test::child<QTableView>(&window(), RegisterWindow::Widgets::kGrid)->currentIndex().row(), 2);
    }

    // The current row keeps its colour even in New and Edit, where the grid is disabled.
    void currentRowIsGreenInEveryState_data()
    {
        QTest::addColumn<State>("state");
        QTest::newRow("browse") << State::Browse;
        QTest::newRow("new, grid disabled") << State::New;
        QTest::newRow("edit, grid disabled") << State::Edit;
        QTest::newRow("search") << State::Search;
    }

    void currentRowIsGreenInEveryState()
    {
        QFETCH(State, state);
        open(false);
        // Record 2 is row index 1, key 5, so the check does not rely on the first row.
        test::child<Dataset>(&window(), RegisterWindow::Widgets::kRecords)->setRecNo(2);
        enterState(state);
        QCOMPARE(test::child<QTableView>(&window(), RegisterWindow::Widgets::kGrid)->isEnabled(), state == State::Browse || state == State::Search);
        const QModelIndex current = test::child<QTableView>(&window(), RegisterWindow::Widgets::kGrid)->model()->index(test::child<Dataset>(&window(), RegisterWindow::Widgets::kRecords)->currentRow(), 0);
        const QRect cell = test::child<QTableView>(&window(), RegisterWindow::Widgets::kGrid)->visualRect(current);
        // An empty rect would mean the row is not laid out, and the pixel sample below would be
        // meaningless.
        QVERIFY(!cell.isEmpty());
        // The key column's text stands at its right; its left edge shows the row's colour.
        QCOMPARE(test::shownColour(test::child<QTableView>(&window(), RegisterWindow::Widgets::kGrid)->viewport(), QPoint(cell.left() + 4, cell.center().y())),
                 QColor(0x80, 0xFF, 0x80));
    }

    // Colours are read from rendered pixels, not from palettes or roles. This catches a style that
    // alters a colour on the way to the screen.
    void coloursShowExactlyAsGiven()
    {
        open(false);
        const QHeaderView *header = test::child<QTableView>(&window(), RegisterWindow::Widgets::kGrid)->horizontalHeader();
        // The sample point is 4 pixels into the first header section, at half the header's height.
        const int titleX = header->sectionViewportPosition(0) + 4;
        QCOMPARE(test::shownColour(header->viewport(), QPoint(titleX, header->height() / 2)), test::toolkitColour(8643829));
        QCOMPARE(test::toolkitColour(8643829), QColor(0xF5, 0xE4, 0x83));
        // highlight(2) is expected to light the edit button, the third in the order hoverColours()
        // lists the buttons. The new button keeps the plain face.
        window().findChild<HoverColouring *>()->highlight(2);
        auto face = [](QPushButton *b) { return test::shownColour(b, QPoint(5, b->height() / 2)); };
        QCOMPARE(face(test::child<QPushButton>(&window(), RegisterWindow::Widgets::kEdit)), QColor(0xFB, 0xEF, 0x9D));
        QCOMPARE(face(test::child<QPushButton>(&window(), RegisterWindow::Widgets::kNew)), HoverColouring::buttonFace());
    }

    void aTableThatFailedToOpenRefusesEntry_data()
    {
        QTest::addColumn<QString>("trigger");
        QTest::newRow("F5") << "F5";
        QTest::newRow("new button") << QString(RegisterWindow::Widgets::kNew);
        QTest::newRow("F6") << "F6";
        QTest::newRow("edit button") << QString(RegisterWindow::Widgets::kEdit);
    }

    // Closing in Browse and then dropping list_manb makes the next showing fail to open the
    // dataset. That failure shows one message, which is cleared so the count below covers only the
    // trigger.
    void aTableThatFailedToOpenRefusesEntry()
    {
        QFETCH(QString, trigger);
        open(false);
        window().exitOrCancel();
        // scalar() runs arbitrary SQL through the store, here a DDL statement.
        m_store->scalar("DROP TABLE list_manb");
        window().showModal();
        QApplication::setActiveWindow(m_window.get());
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        QCOMPARE(messages().shown.size(), 1); // the table's own error on showing
        messages().shown.clear();
        press(trigger);
        // In Persian, the engine's words in brackets.
        QCOMPARE(messages().texts().size(), 1);
        // The Persian text starts the message, and the data engine's own error text ends it in
        // square brackets.
        QVERIFY2(messages().lastText().startsWith("اطلاعات این پنجره بسته است")
                     && messages().lastText().endsWith("[Cannot perform this operation on a closed dataset]"),
                 qPrintable(messages().lastText()));
        // The refused entry leaves no trace: the window is still in Browse, nothing is pending,
        // the bar shows and the key box stays disabled.
        QCOMPARE(window().state(), State::Browse);
        QCOMPARE(window().pendingAction(), Pending::None);
        QVERIFY(window().barShown());
        QVERIFY(!window().keyBox()->isEnabled());
    }

    void deleteAsksFirst_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::addColumn<int>("left");
        QTest::newRow("yes deletes") << true << 3;
        QTest::newRow("no keeps") << false << 4;
    }

    // The row at record 2 (key 5) is current, and its ID is kept so the store can be checked after
    // the delete.
    void deleteAsksFirst()
    {
        QFETCH(bool, yes);
        QFETCH(int, left);
        open(false);
        test::child<Dataset>(&window(), RegisterWindow::Widgets::kRecords)->setRecNo(2);
        const QVariant id = test::child<Dataset>(&window(), RegisterWindow::Widgets::kRecords)->value("ID");
        // The scripted answer replies to the delete question. Exactly one message, a question with
        // the given Persian text, is expected either way.
        messages().questionAnswers = {yes};
        press("F7");
        QCOMPARE(messages().shown.size(), 1);
        QCOMPARE(messages().shown.first().kind, Messages::Kind::Question);
        QCOMPARE(messages().shown.first().text, QString("آيا رکورد فعلي حذف شود ؟"));
        QCOMPARE(m_store->count("list_manb"), left);
        // Only a yes removes the row, checked by ID rather than by count alone.
        QCOMPARE(m_store->scalar("SELECT count(*) FROM list_manb WHERE ID = ?", {id}).toInt(), yes ? 0 : 1);
        QCOMPARE(window().state(), State::Browse);
        // After delete the wait dialog is hidden, whether the answer was yes or no.
        QVERIFY(!m_ctx->context.waitDialog()->isVisible());
    }

    // Saving needs a key above zero and a non-empty title; otherwise kMissing is shown. Key 16
    // already exists, which gives kDuplicate.
    void saveNew_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");

        QTest::newRow("written") << "30" << "تازه" << "";
        QTest::newRow("no key") << "" << "تازه" << TestRegister::kMissing;
        QTest::newRow("zero key") << "0" << "تازه" << TestRegister::kMissing;
        QTest::newRow("negative key") << "-3" << "تازه" << TestRegister::kMissing;
        QTest::newRow("no title") << "30" << "" << TestRegister::kMissing;
        QTest::newRow("duplicate key") << "16" << "تازه" << TestRegister::kDuplicate;
    }

    void saveNew()
    {
        QFETCH(QString, key);
        QFETCH(QString, title);
        QFETCH(QString, message);
        open(false);
        press("F5");
        type(window().keyBox(), key);
        // Enter in the key box moves focus to the title box instead of saving.
        press("Enter"); // to the title box
        QCOMPARE(QApplication::focusWidget(), window().titleBox());
        type(window().titleBox(), title);
        press("Enter"); // Enter in the last box saves

        if (message.isEmpty()) {
            QVERIFY(messages().shown.isEmpty());
            QCOMPARE(window().state(), State::Browse);
            QCOMPARE(m_store->scalar("SELECT onvan_manb FROM list_manb WHERE Cod_manb = 30").toString(), title);
            QCOMPARE(m_store->count("list_manb"), 5);
            QCOMPARE(test::child<Dataset>(&window(), RegisterWindow::Widgets::kRecords)->text("Cod_manb"), QString("30"));
            // The wait dialog shows without blocking and goes away by itself.
            QVERIFY(m_ctx->context.waitDialog()->isVisible());
            QTRY_VERIFY(!m_ctx->context.waitDialog()->isVisible());
            return;
        }
        // A failed save shows exactly one message, stays in New, leaves the filter empty, writes
        // nothing and shows no wait dialog.
        QCOMPARE(messages().texts(), QStringList{message});
        QCOMPARE(window().state(), State::New);
        QCOMPARE(test::child<Dataset>(&window(), RegisterWindow::Widgets::kRecords)->filter(), QString());
        QCOMPARE(m_store->count("list_manb"), 4);
        QVERIFY(!m_ctx->context.waitDialog()->isVisible());
        // After a duplicate the dataset is in Insert again with empty boxes and focus on the key
        // box. A corrected key, 31, then saves with F2.
        if (message == TestRegister::kDuplicate) {
            // A fresh blank record; the typed values are not carried into it.
            QCOMPARE(test::child<Dataset>(&window(), RegisterWindow::Widgets::kRecords)->state(), Dataset::State::Insert);
            QCOMPARE(window().keyBox()->text(), QString());
            QCOMPARE(window().titleBox()->text(), QString());
            QCOMPARE(QApplication::focusWidget(), window().keyBox());
            // The clerk corrects the key and saves.
            type(window().keyBox(), "31");
            type(window().titleBox(), "دوباره");
            press("F2");
            QCOMPARE(window().state(), State::Browse);
            QCOMPARE(m_store->scalar("SELECT onvan_manb FROM list_manb WHERE Cod_manb = 31").toString(), QString("دوباره"));
        } else {
            // The typed values stay in the boxes.
            QCOMPARE(window().keyBox()->text(), key);
            QCOMPARE(window().titleBox()->text(), title);
        }
    }

    void saveEdited_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("written");

        // Keeping the row's own key 16 is no duplicate. Key 40 is unused, but 17 belongs to
        // another row.
        QTest::newRow("title only") << "16" << "ماده ده" << true;
        QTest::newRow("new unique key") << "40" << "چهل" << true;
        QTest::newRow("key of another row") << "17" << "هفده" << false;
    }

    void saveEdited()
    {
        QFETCH(QString, key);
        QFETCH(QString, title);
        QFETCH(bool, written);
        open(false);
        // Key 16 is located so that editStartKey and the stored values have a known start.
        test::child<Dataset>(&window(), RegisterWindow::Widgets::kRecords)->locate("Cod_manb", 16);
        const QVariant id = test::child<Dataset>(&window(), RegisterWindow::Widgets::kRecords)->value("ID");
        press("F6");
        QCOMPARE(window().editStartKey(), QVariant(qlonglong(16)));
        // retype replaces the boxes' text instead of appending to it.
        test::retype(window().keyBox(), key);
        test::retype(window().titleBox(), title);
        press("F2");

        // The stored row is read by ID, which stays fixed even when Cod_manb changes.
        const auto stored = [&](const char *column) {
            return m_store->scalar(QStringLiteral("SELECT %1 FROM list_manb WHERE ID = ?").arg(column), {id}).toString();
        };
        if (written) {
            QVERIFY(messages().shown.isEmpty());
            QCOMPARE(window().state(), State::Browse);
            QCOMPARE(stored("Cod_manb"), key);
            QCOMPARE(stored("onvan_manb"), title);
            QCOMPARE(m_store->count("list_manb"), 4);
            // After the save the current record is still the edited one, found by its ID.
            QCOMPARE(test::child<Dataset>(&window(), RegisterWindow::Widgets::kRecords)->value("ID"), id);
        } else {
            QCOMPARE(messages().texts(), QStringList{TestRegister::kDuplicate});
            // A duplicate keeps the window in Edit, leaves Cod_manb 16 in the store, and reloads
            // both boxes from the stored row.
            QCOMPARE(window().state(), State::Edit);
            QCOMPARE(stored("Cod_manb"), QString("16"));
            // The row shows its stored values again.
            QCOMPARE(test::child<Dataset>(&window(), RegisterWindow::Widgets::kRecords)->value("ID"), id);
            QCOMPARE(window().keyBox()->text(), QString("16"));
            QCOMPARE(window().titleBox()->text(), QString("ماده 10"));
        }
    }

    void cancelDropsWhatWasTyped()
    {
        open(false);
        press("F5");
        // Esc in New drops the appended record: the dataset is back to four records and the
        // counter reads 4.
        type(window().keyBox(), "50");
        type(window().titleBox(), "پنجاه");
        press("Esc");
        QCOMPARE(test::child<Dataset>(&window(), RegisterWindow::Widgets::kRecords)->recordCount(), 4);
        QCOMPARE(test::child<QLabel>(&window(), RegisterWindow::Widgets::kCounter)->text(), QString("4"));
        press("F6");
        // Esc in Edit writes nothing, and the title box again shows the dataset's stored title.
        test::retype(window().titleBox(), "changed");
        press("Esc");
        QCOMPARE(m_store->count("list_manb"), 4);
        QCOMPARE(m_store->scalar("SELECT count(*) FROM list_manb WHERE onvan_manb = 'changed'").toInt(), 0);
        QCOMPARE(window().titleBox()->text(), test::child<Dataset>(&window(), RegisterWindow::Widgets::kRecords)->text("onvan_manb"));
    }

    // The counter says how many rows the table held when the window was shown: nothing done in the
    // window changes it, and the next showing counts again.
    void counterKeepsTheCountOfTheShowing_data()
    {
        // Each action runs with the window open, and the counter must read 4 during and after it.
        // Esc then closes the window, and showModal() counts the stored rows again.
        QTest::addColumn<QString>("action");
        QTest::newRow("F5: the unsaved row") << "F5";
        QTest::newRow("a save") << "save";
        QTest::newRow("a duplicate key, while its message shows") << "duplicate";
        QTest::newRow("a search") << "search";
        QTest::newRow("a delete") << "delete";
        QTest::newRow("a print") << "print";
    }

    void counterKeepsTheCountOfTheShowing()
    {
        QFETCH(QString, action);
        open(false);
        auto *counter = test::child<QLabel>(&window(), RegisterWindow::Widgets::kCounter);
        QCOMPARE(counter->text(), QString("4"));
        QStringList whileShown;
        // Records the counter's text while each message is up, such as the duplicate-key message.
        messages().whileShown = [&](const Messages::Shown &) { whileShown.append(counter->text()); };
        if (action == "F5") {
            press("F5");
        } else if (action == "save" || action == "duplicate") {
            press("F5");
            type(window().keyBox(), action == "save" ? "30" : "16");
            type(window().titleBox(), "تازه");
            press("F2");
        } else if (action == "search") {
            press("F9");
            type(test::child<QLineEdit>(&window(), RegisterWindow::Widgets::kTitleFilter), "ماده");
            QCOMPARE(shownKeys(), (QStringList{"16", "17"}));
        } else if (action == "delete") {
            messages().questionAnswers = {true};
            press("F7");
        } else {
            press("F12");
        }
        QCOMPARE(counter->text(), QString("4"));
        // One "4" is expected per message shown; an action that shows none gives an empty list.
        QCOMPARE(whileShown, QStringList(messages().shown.size(), "4"));
        press("Esc");
        messages().whileShown = {};
        // Reopening counts afresh: after "save" the store holds 5 rows, after "delete" 3, and
        // otherwise 4.
        window().showModal();
        const int rows = m_store->count("list_manb");
        QCOMPARE(counter->text(), QString::number(rows));
    }

    void refusedActionLeavesBrowse()
    {
        open(false);
        // refuseNext makes the register refuse the next action. F5 then appends no record and the
        // window stays in Browse with the bar shown.
        window().refuseNext = true;
        press("F5");
        QCOMPARE(window().state(), State::Browse);
        QVERIFY(window().barShown());
        QCOMPARE(test::child<Dataset>(&window(), RegisterWindow::Widgets::kRecords)->recordCount(), 4);
    }

    void printShowsTheReportThenReopens()
    {
        open(false);
        // Sort by title from the context menu; the sort survives the reopening.
        const QList<QAction *> entries = test::child<QMenu>(&window(), RegisterWindow::Widgets::kSortMenu)->actions();
        // The sort menu has three entries; the third sorts by onvan_manb, as the sort() check
        // confirms.
        QCOMPARE(entries.size(), 3);
        entries.at(2)->trigger();
        test::child<Dataset>(&window(), RegisterWindow::Widgets::kRecords)->setRecNo(3);
        // F12 previews once with the header text and date given in open(). The dataset is reopened
        // with the current row back at 0 and the title sort kept.
        press("F12");
        QCOMPARE(window().previews, 1);
        QCOMPARE(window().previewTitle, QString("( نام دستگاه : 12 )"));
        QCOMPARE(window().previewDate, QString("date"));
        QVERIFY(test::child<Dataset>(&window(), RegisterWindow::Widgets::kRecords)->isOpen());
        QCOMPARE(test::child<Dataset>(&window(), RegisterWindow::Widgets::kRecords)->currentRow(), 0);
        QCOMPARE(test::child<Dataset>(&window(), RegisterWindow::Widgets::kRecords)->sort(), QString("onvan_manb"));
        // The order 1, 16, 17, 5 is the order of the titles as the data layer sorts them.
        QCOMPARE(shownKeys(), (QStringList{"1", "16", "17", "5"}));
        QCOMPARE(window().state(), State::Browse);
    }

    void hoverColours()
    {
        open(false);
        const QColor hot = test::toolkitColour(10350587);
        const QColor face = HoverColouring::buttonFace();
        QList<QPushButton *> buttons;
        using W = RegisterWindow::Widgets;
        // The order is fixed: print, search, edit, new, delete, exit, save, cancel. Index 2 is
        // edit and index 7 is cancel.
        for (QLatin1StringView name : {W::kPrint, W::kSearch, W::kEdit, W::kNew, W::kDelete, W::kExit, W::kSave, W::kCancel})
            buttons.append(window().findChild<QPushButton *>(name));
        // For each button, whether its face shows the hover colour.
        auto faces = [&] {
            QList<bool> hotOnes;
            for (QPushButton *b : buttons)
                hotOnes.append(HoverColouring::faceColour(b) == hot);
            return hotOnes;
        };
        auto enter = [](QWidget *w) {
            // A synthetic enter at (2, 2), given in the widget's, the window's and global
            // coordinates, as the event expects.
            QEnterEvent event(QPointF(2, 2), w->mapTo(w->window(), QPointF(2, 2)), w->mapToGlobal(QPointF(2, 2)));
            QApplication::sendEvent(w, &event);
        };
        auto move = [](QWidget *w, QPoint at) {
            // A move with no button held, sent straight to the given widget.
            QMouseEvent event(QEvent::MouseMove, at, w->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(w, &event);
        };
        enter(buttons[2]);
        QCOMPARE(faces(), (QList<bool>{false, false, true, false, false, false, false, false}));
        QCOMPARE(HoverColouring::faceColour(buttons[0]), face);
        // Leaving a button for the grid keeps its colour.
        move(test::child<QTableView>(&window(), RegisterWindow::Widgets::kGrid)->viewport(), QPoint(5, 5));
        QCOMPARE(faces(), (QList<bool>{false, false, true, false, false, false, false, false}));
        // The bar's background resets all eight.
        move(test::child<QFrame>(&window(), RegisterWindow::Widgets::kButtonBarBackground), QPoint(1, 1));
        QCOMPARE(faces(), QList<bool>(8, false));
        enter(buttons[7]);
        QCOMPARE(faces(), (QList<bool>{false, false, false, false, false, false, false, true}));
        // The bare window background resets too.
        move(&window(), QPoint(1, 1));
        QCOMPARE(faces(), QList<bool>(8, false));
    }
};

QTEST_MAIN(RegisterWindowTest)
#include "register_window_test.moc"
