/*
 * Drives the fund request editor through key clicks and button clicks, checking both the widgets
 * and the rows actually stored. Each test gets a fresh WindowFixture whose store init seeds with
 * one account row, sources 7 and 9 and projects P1 and P2 under source 7, and whose context holds
 * the editor, the request list and both pickers; cleanup deletes those windows before the fixture.
 * Helpers write lines straight into the year's table and read them back through SQL, bypassing the
 * editor. Dialogs never block: ScriptedMessages records each text shown and hands out prepared
 * answers and folders, and a preview handler receives each report instead of a window.
 */
#include "support/window_fixture.h"
#include "support/widget_lookup.h"

#include "data/store/dataset.h"
#include "data/store/dataset_model.h"
#include "data/store/field.h"
#include "requests/amount_in_words.h"
#include "support/transfer_read_back.h"
#include "transfer/transfer_cipher.h"
#include "ui/registers/project_picker.h"
#include "ui/registers/source_picker.h"
#include "ui/reports/report_preview.h"
#include "ui/requests/fund_request_editor.h"
#include "ui/requests/request_lines_grid.h"
#include "ui/requests/request_list.h"
#include "ui/transfer/export_panel.h"
#include "ui/wait_dialog.h"

#include <QAction>
#include <QAbstractItemView>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

#include <memory>

using namespace vajh;

// The fund request editor on real widgets over a store made here: numbering, loading, stepping,
// the header's Enter walk and date completion, the grid's keys, save, deletions, print, the export
// pre-check, and the refusals that keep a request whole.
class FundRequestEditorTest : public QObject
{
    Q_OBJECT

    static const inline QString kTable = QStringLiteral("darkhast_vajh_1395");
    // The warning expected whenever a line lacks a project number; the grid, save and export
    // checks all compare against it.
    static const inline QString kMissingProject =
        QStringLiteral("فيلد شماره طرح خالی ميباشد - لطفا شماره طرح را وارد کنيد");

    // Rebuilt in init for every test. The editor is registered with the fixture's context, and
    // cleanup deletes the context's windows before resetting the fixture.
    std::unique_ptr<test::WindowFixture> m_fx;
    FundRequestEditor *m_editor = nullptr;

    FundRequestEditor &editor() { return *m_editor; }
    using W = FundRequestEditor::Widgets;
    // Finds a descendant of the editor by object name. Callers use the result without a null
    // check, so every name looked up must exist.
    template <class T = QLineEdit>
    T *child(const QString &name) { return m_editor->findChild<T *>(name); }
    QLineEdit *box(const QString &name) { return child<QLineEdit>(name); }
    RequestLinesGrid *grid() { return child<RequestLinesGrid>(W::kGrid); }
    ScriptedMessages &messages() { return m_fx->messages; }

    // Writes one line straight into the 1395 table with source code 7, account 111 and a fixed
    // bank and branch, then returns the new row's ID. The amount is a QVariant so that a null
    // amount or a digit string can be stored.
    qint64 addLine(int number, const QString &project, const QVariant &amount, const QString &source = "عمرانی",
                   const QString &date = "95/01/15")
    {
        return m_fx->store.insert(kTable, {{"sh_darkhast", number}, {"Cod_manb", 7}, {"onvan_manb", source},
                                           {"tarikh", date}, {"sh_hesab", "111"}, {"name_bank", "ملی"},
                                           {"shobe", "مرکزی"}, {"cod_tarh", project}, {"onvan_tarh", "طرح " + project},
                                           {"mablagh_darkhasti", amount}});
    }
    // Replaces the single `masolin` row for 1395. An empty second account still leaves the row
    // with an empty `sh_hesab_2`, which the editor lists as an empty second item.
    void setAccounts(const QString &first, const QString &second)
    {
        m_fx->store.scalar("DELETE FROM masolin");
        m_fx->store.insert("masolin", {{"sal", 1395}, {"sh_hesab", first}, {"name_bank", "ملت"}, {"shobe", "شعبه یک"},
                                       {"sh_hesab_2", second}, {"name_bank_2", "سپه"}, {"shobe_2", "شعبه دو"}});
    }
    // The editor as the main menu opens it, on the fixed information's year.
    void show()
    {
        // Opens the editor on 1395, the year in kTable's name, then waits until it is the active
        // window so that key clicks reach its focus widget.
        editor().openForYear(1395);
        QApplication::setActiveWindow(m_editor);
        QVERIFY(QTest::qWaitForWindowActive(m_editor));
    }
    void key(int k, Qt::KeyboardModifiers modifiers = Qt::NoModifier, QWidget *to = nullptr)
    {
        // Keys go to the given widget, or else to the focused widget, or else to the editor
        // itself.
        QWidget *target = to ? to : QApplication::focusWidget() ? QApplication::focusWidget() : m_editor;
        QTest::keyClick(target, Qt::Key(k), modifiers);
    }
    void load(const QString &number)
    {
        // A request is loaded the way a clerk does it: the number is typed, then Enter is pressed
        // in the number box.
        test::clearAndType(box(W::kRequestNumber), number);
        key(Qt::Key_Return, Qt::NoModifier, box(W::kRequestNumber));
    }
    // Types an amount into the current line's amount cell and presses Enter in the cell.
    void typeAmount(const QString &amount, bool enter = true)
    {
        // Opens the amount cell's editor on the current line. If the QVERIFY below fails it
        // returns only from this helper, and the calling test goes on.
        grid()->goToColumn(RequestLinesGrid::Amount);
        grid()->edit(grid()->currentIndex());
        auto *cell = qobject_cast<QLineEdit *>(grid()->indexWidget(grid()->currentIndex()));
        QVERIFY(cell);
        // Selecting all first makes the typed amount replace the old one instead of adding to it.
        cell->selectAll();
        test::typeText(cell, amount);
        // With `enter` false the amount stays uncommitted in the open cell, so tests can check
        // that F2 and export still take it.
        if (enter)
            QTest::keyClick(cell, Qt::Key_Return);
    }
    // Returns the shown text of column `c` for every grid row, formatted as displayed, for example
    // "1,500,000".
    QStringList column(int c)
    {
        QStringList values;
        for (int row = 0; row < grid()->model()->rowCount(); ++row)
            values.append(grid()->model()->index(row, c).data().toString());
        return values;
    }
    // Builds one string per stored line in ID order, by default "number:project:amount". ifnull
    // turns a NULL into an empty field, so a line without an amount reads "2:P2:". The strings are
    // joined with spaces and split on spaces, so the chosen columns must yield values without
    // spaces.
    QStringList storedLines(const QString &columns = "sh_darkhast || ':' || ifnull(cod_tarh,'') || ':' || ifnull(mablagh_darkhasti,'')")
    {
        QStringList lines;
        const QString all = m_fx->store.scalar(QStringLiteral("SELECT group_concat(x, ' ') FROM (SELECT %1 AS x FROM %2 ORDER BY ID)")
                                                   .arg(columns, kTable)).toString();
        // An empty table makes group_concat return NULL and so an empty string, which gives an
        // empty list rather than a list holding one empty string.
        return all.isEmpty() ? QStringList() : all.split(' ');
    }

private Q_SLOTS:
    void init()
    {
        m_fx = std::make_unique<test::WindowFixture>();
        // Only the first account is set, so the account box starts with "111" and an empty second
        // item.
        setAccounts("111", "");
        m_fx->store.insert("list_manb", {{"Cod_manb", 7}, {"onvan_manb", "عمرانی"}});
        m_fx->store.insert("list_manb", {{"Cod_manb", 9}, {"onvan_manb", "ملی"}});
        // Both projects belong to source 7, so the project picker lists exactly these two for that
        // source.
        for (const QString number : {"P1", "P2"})
            m_fx->store.insert("list_tarh", {{"Cod_manb", 7}, {"onvan_manb", "عمرانی"}, {"cod_tarh", number},
                                             {"onvan_tarh", "طرح " + number}});
        // The test later fetches the pickers and the request list from the context by object name.
        m_editor = new FundRequestEditor(m_fx->context);
        m_fx->context.addWindow(m_editor);
        m_fx->context.addWindow(new RequestList(m_fx->context));
        m_fx->context.addWindow(new SourcePicker(m_fx->context));
        m_fx->context.addWindow(new ProjectPicker(m_fx->context));
    }
    void cleanup()
    {
        m_fx->context.deleteWindows();
        m_fx.reset();
    }

    void opensWithNoRequestAndRemovesZeroLines()
    {
        // Opening the editor removes the line with amount 0, while the line with a NULL amount
        // stays, as the final comparison shows.
        addLine(1, "P1", 0);
        addLine(2, "P1", 500);
        addLine(2, "P2", QVariant());
        setAccounts("111", "");
        show();
        QVERIFY(editor().isVisible());
        QVERIFY(!editor().lines()->isOpen());
        QVERIFY(box(W::kRequestNumber)->text().isEmpty());
        QVERIFY(box(W::kRequestNumber)->hasFocus());
        QVERIFY(!child<QFrame>(ExportPanel::request().name)->isVisible());
        // The account box always holds two items, the second empty here.
        auto *accounts = child<QComboBox>(W::kAccount);
        // The account box always has two items, even when the second account is empty.
        QCOMPARE(accounts->count(), 2);
        QCOMPARE(accounts->itemText(0), QString("111"));
        QCOMPARE(accounts->itemText(1), QString());
        QCOMPARE(storedLines(), (QStringList{"2:P1:500", "2:P2:"}));
    }

    void missingYearTableKeepsTheEditorClosed()
    {
        // No table exists for 1399, so the editor stays hidden, and a single message names the
        // missing table and the command that adds the year.
        editor().openForYear(1399);
        QVERIFY(!editor().isVisible());
        QCOMPARE(messages().shown.size(), 1);
        QVERIFY(messages().lastText().contains("darkhast_vajh_1399"));
        QVERIFY(messages().lastText().contains("vajh-tool add-year 1399"));
    }

    void newNumber_data()
    {
        QTest::addColumn<QList<int>>("existing");
        QTest::addColumn<QString>("proposed");
        QTest::newRow("empty year") << QList<int>{} << "1";
        // F5 proposes the highest number plus one, here 12 + 1 = 13, although 5 was written last
        // and 3 is loaded.
        QTest::newRow("filled year, highest not last written") << QList<int>{3, 12, 5} << "13";
    }
    void newNumber()
    {
        QFETCH(QList<int>, existing);
        QFETCH(QString, proposed);
        for (int number : existing)
            addLine(number, "P1", 10);
        show();
        // On an empty year "1" is loaded as a new request with no lines.
        load(existing.isEmpty() ? "1" : "3"); // whatever is loaded, F5 proposes the highest + 1
        key(Qt::Key_F5);
        QCOMPARE(box(W::kRequestNumber)->text(), proposed);
        QVERIFY(box(W::kRequestNumber)->hasFocus());
        QVERIFY(box(W::kSourceTitle)->text().isEmpty());
        QVERIFY(!child<QWidget>(W::kEditingArea)->isVisible());
        // A second F5 proposes the same number, since nothing was written in between.
        key(Qt::Key_F5);
        QCOMPARE(box(W::kRequestNumber)->text(), proposed);
        QCOMPARE(m_fx->store.count(kTable), int(existing.size())); // nothing written
        QVERIFY(messages().shown.isEmpty());
    }

    void loadExistingRequest()
    {
        addLine(4, "P1", 1500000, "عمرانی", "95/02/20");
        addLine(4, "P2", 2500000);
        addLine(5, "P1", 9);
        show();
        load("4");
        QCOMPARE(box(W::kSourceTitle)->text(), QString("عمرانی"));
        QCOMPARE(editor().sourceCode(), std::optional<int>(7));
        QCOMPARE(box(W::kDate)->text(), QString("95/02/20"));
        QCOMPARE(child<QComboBox>(W::kAccount)->currentText(), QString("111"));
        QCOMPARE(box(W::kBank)->text(), QString("ملی"));
        QCOMPARE(box(W::kBranch)->text(), QString("مرکزی"));
        QCOMPARE(box(W::kTotal)->text(), QString("4,000,000"));
        QCOMPARE(column(0), (QStringList{"P1", "P2"}));
        QCOMPARE(column(2), (QStringList{"1,500,000", "2,500,000"}));
        QVERIFY(box(W::kSourceTitle)->hasFocus());
    }

    void loadNewNumberFillsTheOnlyAccount_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<bool>("filled");
        // Loading a new number takes the account only when the first account exists and the second
        // is empty. In every other case the header keeps what request 1 left, namely account 111
        // and its bank and branch from addLine.
        QTest::newRow("one account") << "222" << "" << true;
        QTest::newRow("two accounts") << "222" << "333" << false;
        QTest::newRow("only a second account") << "" << "333" << false;
    }
    void loadNewNumberFillsTheOnlyAccount()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(bool, filled);
        setAccounts(first, second);
        addLine(1, "P1", 10);
        show();
        load("1");
        load("2"); // no lines: a new request; the header stays as request 1 left it
        QCOMPARE(box(W::kSourceTitle)->text(), QString("عمرانی"));
        QCOMPARE(box(W::kDate)->text(), QString("95/01/15"));
        QCOMPARE(child<QComboBox>(W::kAccount)->currentText(), filled ? first : QString("111"));
        QCOMPARE(box(W::kBank)->text(), filled ? QString("ملت") : QString("ملی"));
        QCOMPARE(box(W::kBranch)->text(), filled ? QString("شعبه یک") : QString("مرکزی"));
        QCOMPARE(grid()->model()->rowCount(), 0);
        QVERIFY(editor().isRequestLoaded());
    }

    void badRequestNumber()
    {
        addLine(1, "P1", 10);
        show();
        // Letters are not taken; Persian and Arabic-Indic digits become ASCII digits as typed.
        test::clearAndType(box(W::kRequestNumber), "a۱b٢");
        // The letters are dropped and the digits ۱ and ٢ arrive as "12".
        QCOMPARE(box(W::kRequestNumber)->text(), QString("12"));
        // An empty box and a number too large for the column are refused with a message.
        for (const QString &typed : {QString(), QString("99999999999")}) {
            messages().clear();
            box(W::kRequestNumber)->setText(typed);
            key(Qt::Key_Return, Qt::NoModifier, box(W::kRequestNumber));
            QCOMPARE(messages().texts(), QStringList{"شماره درخواست بايد يک عدد صحيح (فقط رقم) باشد"});
            QVERIFY(!editor().isRequestLoaded());
        }
        // Neither refusal writes anything: the one line added above is still the only one.
        QCOMPARE(m_fx->store.count(kTable), 1);
    }

    void stepping_data()
    {
        QTest::addColumn<QList<int>>("existing");
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("loaded");
        // F3 steps to the next higher request and F4 to the next lower, and at either end the
        // number stays. From a proposed number F4 loads the lowest request and F3 the one after
        // it, or the only request when there is just one.
        const QList<int> three{1, 2, 3};
        QTest::newRow("F3 from the middle") << three << "2" << int(Qt::Key_F3) << "3";
        QTest::newRow("F4 from the middle") << three << "2" << int(Qt::Key_F4) << "1";
        QTest::newRow("F3 on the highest stays") << three << "3" << int(Qt::Key_F3) << "3";
        QTest::newRow("F4 on the lowest stays") << three << "1" << int(Qt::Key_F4) << "1";
        QTest::newRow("F3 from a fresh number: the second") << three << "F5" << int(Qt::Key_F3) << "2";
        QTest::newRow("F4 from a fresh number: the first") << three << "F5" << int(Qt::Key_F4) << "1";
        QTest::newRow("F3 from a fresh number, one request") << QList<int>{7} << "F5" << int(Qt::Key_F3) << "7";
    }
    void stepping()
    {
        QFETCH(QList<int>, existing);
        QFETCH(QString, from);
        QFETCH(int, key);
        QFETCH(QString, loaded);
        for (int number : existing)
            addLine(number, "P" + QString::number(number), 10 * number, "منبع " + QString::number(number));
        show();
        if (from == "F5")
            this->key(Qt::Key_F5);
        else
            load(from);
        this->key(key);
        QCOMPARE(box(W::kRequestNumber)->text(), loaded);
        QCOMPARE(box(W::kSourceTitle)->text(), "منبع " + loaded);
        QVERIFY(editor().isRequestLoaded());
    }

    void steppingInAnEmptyYearSaysSo()
    {
        show();
        key(Qt::Key_F3);
        // In a year without requests, F3 only shows this message and loads nothing.
        QCOMPARE(messages().texts(), QStringList{"در اين سال مالی هيچ درخواستی ثبت نشده است"});
        QVERIFY(!editor().isRequestLoaded());
    }

    void dateCompletionByEnter_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("message");
        // The test clock stands on 2026-12-12, which is 1405/09/21.
        QTest::newRow("empty") << "" << "05/09/21" << "";
        QTest::newRow("7") << "7" << "05/09/07" << "";
        QTest::newRow("20") << "20" << "05/09/20" << "";
        QTest::newRow("200295") << "200295" << "95/02/20" << "";
        QTest::newRow("2002 with the year 1395") << "2002" << "95/02/20" << "";
        QTest::newRow("95/02/20") << "95/02/20" << "95/02/20" << "";
        QTest::newRow("1395/02/20") << "1395/02/20" << "1395/02/20" << "تعداد اعداد زيادتر از استاندارد تاريخ مي باشد";
    }
    void dateCompletionByEnter()
    {
        QFETCH(QString, typed);
        QFETCH(QString, result);
        QFETCH(QString, message);
        show();
        // Request 1 is loaded first; here it is a new request with no lines.
        load("1");
        box(W::kDate)->setFocus();
        test::clearAndType(box(W::kDate), typed);
        // Completion happens when Enter is pressed in the date box.
        key(Qt::Key_Return, Qt::NoModifier, box(W::kDate));
        QCOMPARE(box(W::kDate)->text(), result);
        QCOMPARE(messages().texts(), message.isEmpty() ? QStringList() : QStringList{message});
    }

    void headerEnterWalk()
    {
        // Two accounts let the test tell which one filled the bank and branch boxes.
        setAccounts("111", "222");
        show();
        key(Qt::Key_F5);
        // Enter in the number box loads the number F5 proposed, and focus moves on to the source
        // box.
        key(Qt::Key_Return, Qt::NoModifier, box(W::kRequestNumber));
        QVERIFY(box(W::kSourceTitle)->hasFocus());
        // Focus colours follow the focus: the source box is green with maroon text, the number box white.
        QCOMPARE(box(W::kSourceTitle)->palette().color(QPalette::Base), QColor(164, 255, 164));
        QCOMPARE(box(W::kSourceTitle)->palette().color(QPalette::Text), QColor(128, 0, 0));
        QCOMPARE(box(W::kRequestNumber)->palette().color(QPalette::Base), QColor(Qt::white));

        // An empty source box opens the source picker; its choice gives the title and the source code.
        key(Qt::Key_Return, Qt::NoModifier, box(W::kSourceTitle));
        auto *sources = m_fx->context.window<SourcePicker>(SourcePicker::kObjectName);
        QVERIFY(sources->isVisible());
        // The editor's button bar is hidden while the picker is open and shows again once a choice
        // is made.
        QVERIFY(!child<QFrame>(W::kButtonBar)->isVisible());
        test::child<Dataset>(sources, PickerWindow::Widgets::kList)->locate("Cod_manb", 9);
        test::child<QPushButton>(sources, PickerWindow::Widgets::kAccept)->click();
        QCOMPARE(box(W::kSourceTitle)->text(), QString("ملی"));
        QCOMPARE(editor().sourceCode(), std::optional<int>(9));
        QVERIFY(child<QFrame>(W::kButtonBar)->isVisible());
        // The editor is made active again so that the focus check sees its own focus widget.
        QApplication::setActiveWindow(m_editor);
        QVERIFY(box(W::kDate)->hasFocus());

        // Date, then the account box (empty: it drops its list), the second item fills bank and branch.
        key(Qt::Key_Return, Qt::NoModifier, box(W::kDate));
        auto *accounts = child<QComboBox>(W::kAccount);
        QVERIFY(accounts->view()->isVisible()); // the list is dropped down
        accounts->hidePopup();
        QVERIFY(accounts->hasFocus());
        QCOMPARE(box(W::kDate)->text(), QString("05/09/21"));
        // setCurrentIndex does not emit `activated`, which Qt emits only on a user's choice, so
        // the test emits it itself to act as the clerk's pick.
        accounts->setCurrentIndex(1);
        Q_EMIT accounts->activated(1);
        QCOMPARE(accounts->currentText(), QString("222"));
        QCOMPARE(box(W::kBank)->text(), QString("سپه"));
        QCOMPARE(box(W::kBranch)->text(), QString("شعبه دو"));
        // The account box is editable, so Enter is sent to its line edit.
        key(Qt::Key_Return, Qt::NoModifier, accounts->lineEdit());
        QVERIFY(box(W::kBank)->hasFocus());
        key(Qt::Key_Return, Qt::NoModifier, box(W::kBank));
        QVERIFY(box(W::kBranch)->hasFocus());

        // The branch box stamps the header onto a new line, not yet written.
        key(Qt::Key_Return, Qt::NoModifier, box(W::kBranch));
        QVERIFY(grid()->hasFocus());
        QCOMPARE(grid()->currentColumn(), int(RequestLinesGrid::ProjectNumber));
        // The new line carries request number 1, the number F5 proposed on the empty year, along
        // with the picked source 9 and the second account's branch. The count of zero shows that
        // nothing has reached the table yet.
        QCOMPARE(editor().lines()->state(), Dataset::State::Insert);
        QCOMPARE(editor().lines()->text("sh_darkhast"), QString("1"));
        QCOMPARE(editor().lines()->text("Cod_manb"), QString("9"));
        QCOMPARE(editor().lines()->text("shobe"), QString("شعبه دو"));
        QCOMPARE(m_fx->store.count(kTable), 0);
    }

    void gridEnterWalkAppendsAndShiftEnterGoesBack()
    {
        show();
        load("1");
        // The header is set directly; a typed source title is enough, and the picker is not
        // needed.
        box(W::kSourceTitle)->setText("عمرانی");
        box(W::kDate)->setText("95/05/05");
        key(Qt::Key_Return, Qt::NoModifier, box(W::kBranch));
        // Enter in the empty project number column opens the project picker; after the choice the
        // walk goes on from the title column to the amount.
        key(Qt::Key_Return, Qt::NoModifier, grid());
        auto *projects = m_fx->context.window<ProjectPicker>(ProjectPicker::kObjectName);
        QVERIFY(projects->isVisible());
        // The list holds only the projects of the header's source, which are the two seeded under
        // code 7.
        QCOMPARE(test::child<Dataset>(projects, PickerWindow::Widgets::kList)->recordCount(), 2); // the projects of the source "عمرانی"
        test::child<Dataset>(projects, PickerWindow::Widgets::kList)->locate("cod_tarh", "P2");
        test::child<QPushButton>(projects, PickerWindow::Widgets::kAccept)->click();
        QCOMPARE(grid()->currentColumn(), int(RequestLinesGrid::Amount));
        typeAmount("۱۲۵۰"); // Persian digits
        // Enter in the last column of the last line appends a stamped line and writes the first.
        QCOMPARE(grid()->model()->rowCount(), 2);
        QCOMPARE(editor().lines()->currentRow(), 1);
        QCOMPARE(grid()->currentColumn(), int(RequestLinesGrid::ProjectNumber));
        QCOMPARE(editor().lines()->text("tarikh"), QString("95/05/05"));
        // The Persian digits were stored as 1250.
        QCOMPARE(storedLines(), QStringList{"1:P2:1250"});

        // Shift+Enter from the first column of a line without project opens the picker first; closed
        // without a choice, the walk goes on to the previous line's last column.
        key(Qt::Key_Return, Qt::ShiftModifier, grid());
        QVERIFY(projects->isVisible());
        test::child<QPushButton>(projects, PickerWindow::Widgets::kCancel)->click();
        QCOMPARE(editor().lines()->currentRow(), 0);
        QCOMPARE(grid()->currentColumn(), int(RequestLinesGrid::Amount));
        // Each Shift+Enter steps back one column, from Amount to ProjectTitle here, and the next
        // one to ProjectNumber.
        key(Qt::Key_Return, Qt::ShiftModifier, grid());
        QCOMPARE(grid()->currentColumn(), int(RequestLinesGrid::ProjectTitle));
        key(Qt::Key_Return, Qt::ShiftModifier, grid());
        key(Qt::Key_Return, Qt::ShiftModifier, grid());
        // On the first line's first column it goes to its own last column.
        QCOMPARE(editor().lines()->currentRow(), 0);
        QCOMPARE(grid()->currentColumn(), int(RequestLinesGrid::Amount));
        // Enter walks on into the next line's first column.
        key(Qt::Key_Return, Qt::NoModifier, grid());
        QCOMPARE(editor().lines()->currentRow(), 1);
        QCOMPARE(grid()->currentColumn(), int(RequestLinesGrid::ProjectNumber));
        // No warning came, although the second line has no project, because that line was never
        // written.
        QVERIFY(messages().shown.isEmpty());
    }

    void gridWarnsAboutAMissingProjectNumber()
    {
        // The line has an empty project number. Enter in its amount column warns once, returns to
        // the project number column, and still leaves the line in Edit.
        addLine(1, "", 300);
        show();
        load("1");
        grid()->goToColumn(RequestLinesGrid::Amount);
        key(Qt::Key_Return, Qt::NoModifier, grid());
        QCOMPARE(messages().texts(), QStringList{kMissingProject});
        QCOMPARE(grid()->currentColumn(), int(RequestLinesGrid::ProjectNumber));
        QCOMPARE(editor().lines()->state(), Dataset::State::Edit); // stamped all the same
    }

    void f1AndEllipsisOpenTheProjectPicker()
    {
        addLine(1, "P1", 300);
        show();
        load("1");
        auto *projects = m_fx->context.window<ProjectPicker>(ProjectPicker::kObjectName);
        grid()->setFocus();
        grid()->goToColumn(RequestLinesGrid::ProjectTitle);
        // F1 opens the picker from the project title column, but not from the amount column.
        key(Qt::Key_F1, Qt::NoModifier, grid());
        QVERIFY(projects->isVisible());
        test::child<QPushButton>(projects, PickerWindow::Widgets::kCancel)->click();
        grid()->goToColumn(RequestLinesGrid::Amount);
        key(Qt::Key_F1, Qt::NoModifier, grid());
        QVERIFY(!projects->isVisible());
        // The ellipsis button stands in the current line's project number cell.
        grid()->goToColumn(RequestLinesGrid::ProjectNumber);
        const QRect cell = grid()->visualRect(grid()->currentIndex());
        // The button sits at the cell's trailing edge, which is its left side in a right-to-left
        // layout, and the click lands 5 pixels inside that edge.
        const QPoint button = grid()->layoutDirection() == Qt::RightToLeft ? QPoint(cell.left() + 5, cell.center().y())
                                                                                 : QPoint(cell.right() - 5, cell.center().y());
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, button);
        QVERIFY(projects->isVisible());
        test::child<QPushButton>(projects, PickerWindow::Widgets::kCancel)->click();
    }

    void saveStampsEveryLineAndRemovesZeroLinesOfOtherRequests()
    {
        addLine(1, "P1", 100);
        addLine(1, "P2", 0);
        addLine(2, "P1", 10);
        addLine(2, "", 20); // no project number
        addLine(2, "P2", 30);
        show();
        load("2");
        // After request 2 is loaded, request 1's P1 line is set to 0, so both of request 1's lines
        // are zero by the time F2 saves. The save still removes them, although they belong to
        // another request.
        m_fx->store.scalar("UPDATE darkhast_vajh_1395 SET mablagh_darkhasti = 0 WHERE sh_darkhast = 1 AND cod_tarh = 'P1'");
        box(W::kDate)->setText("95/06/06");
        key(Qt::Key_F2);
        // The wait dialog is shown without being modal, so the save goes on while it is up.
        QVERIFY(m_fx->context.waitDialog()->isVisible()); // shown without blocking; it closes itself
        // One warning; every line of the request carries the new date and counts in the total.
        QCOMPARE(messages().texts(), QStringList{kMissingProject});
        // All three lines count, including the one without a project: 10 + 20 + 30 = 60.
        QCOMPARE(box(W::kTotal)->text(), QString("60"));
        QCOMPARE(storedLines(), (QStringList{"2:P1:10", "2::20", "2:P2:30"}));
        QCOMPARE(storedLines("tarikh"), (QStringList{"95/06/06", "95/06/06", "95/06/06"}));
    }

    void savingTheLastZeroLineDeletesTheRequest()
    {
        addLine(3, "P1", 40);
        show();
        load("3");
        typeAmount("0", false); // F2 takes the amount still being typed
        key(Qt::Key_F2);
        // The only line became zero, so saving deleted the whole request.
        QCOMPARE(m_fx->store.count(kTable), 0);
        QCOMPARE(box(W::kTotal)->text(), QString()); // a zero total shows nothing
    }

    // The total box and the letter share one total: 16 to 19 digits are shown and printed (the words
    // say the number is too large); a total past 64 bits is refused, never shown or printed wrong.
    void largeTotals_data()
    {
        // One line is kMaxAmount, eighteen nines. Two lines add up to 1,999,999,999,999,999,998,
        // which still fits in qint64, while ten lines reach 9,999,999,999,999,999,990, which does
        // not, so that total is refused.
        QTest::addColumn<int>("lines");
        QTest::addColumn<QString>("total");
        QTest::newRow("eighteen digits") << 1 << "999,999,999,999,999,999";
        QTest::newRow("nineteen digits") << 2 << "1,999,999,999,999,999,998";
        QTest::newRow("past 64 bits") << 10 << "";
    }

    void largeTotals()
    {
        QFETCH(int, lines);
        QFETCH(QString, total);
        for (int i = 0; i < lines; ++i)
            addLine(1, QStringLiteral("P%1").arg(i), QString::number(kMaxAmount));
        show();
        load("1");
        QString printed;
        QString words;
        // Instead of showing a preview, the handler keeps the texts of Memo37 and Memo39.
        m_fx->context.setPreviewHandler([&](ReportPreview &preview) {
            printed = preview.report().texts("Memo37").value(0);
            words = preview.report().texts("Memo39").value(0);
        });
        key(Qt::Key_F12);
        QCOMPARE(box(W::kTotal)->text(), total);
        if (total.isEmpty()) {
            // Once on loading, once for the letter.
            QCOMPARE(messages().texts(), QStringList(2, amountTooLargeMessage("9,999,999,999,999,999,990")));
            // The handler never ran, so no preview was made for the refused total.
            QVERIFY(printed.isNull());
            return;
        }
        QVERIFY(messages().shown.isEmpty());
        QCOMPARE(printed, total);
        QCOMPARE(words, QString("................عدد بسيار بزرگ است"));
    }

    void deleteLineAsksFirst()
    {
        addLine(1, "P1", 100);
        addLine(1, "P2", 200);
        show();
        load("1");
        // A right click in the grid brings up its menu with the single item.
        QContextMenuEvent rightClick(QContextMenuEvent::Mouse, QPoint(20, 40), grid()->mapToGlobal(QPoint(20, 40)));
        QApplication::sendEvent(grid()->viewport(), &rightClick);
        QVERIFY(grid()->lineMenu()->isVisible());
        grid()->lineMenu()->hide();
        QCOMPARE(grid()->lineMenu()->actions().size(), 1);
        auto *deleteLine = grid()->lineMenu()->findChild<QAction *>(RequestLinesGrid::kDeleteLine);
        QVERIFY(deleteLine);
        QCOMPARE(deleteLine->text(), QString("&حذف رکورد"));
        // The first question is answered no and the second yes, so the first trigger leaves both
        // lines stored.
        messages().questionAnswers = {false, true};
        deleteLine->trigger();
        QCOMPARE(m_fx->store.count(kTable), 2);
        deleteLine->trigger();
        QCOMPARE(messages().texts(), (QStringList{"آيا رکورد فعلي حذف شود ؟", "آيا رکورد فعلي حذف شود ؟"}));
        QCOMPARE(storedLines(), QStringList{"1:P2:200"});
        QCOMPARE(box(W::kTotal)->text(), QString("300")); // the total waits for the next load or save
    }

    void deleteRequestAsksFirst()
    {
        addLine(1, "P1", 100);
        addLine(1, "P2", 200);
        addLine(2, "P1", 5);
        show();
        key(Qt::Key_F7); // no number: asks, then does nothing
        // These answers are set after the first F7, so they serve the two questions asked on
        // request 1: no, then yes.
        messages().questionAnswers = {false, true};
        load("1");
        key(Qt::Key_F7);
        QCOMPARE(m_fx->store.count(kTable), 3);
        key(Qt::Key_F7);
        // Three questions were asked: one without a number and two on request 1.
        QCOMPARE(messages().texts(), QStringList(3, "آيا کل اطلاعات شماره درخواست فعلي حذف شود ؟"));
        QCOMPARE(storedLines(), QStringList{"2:P1:5"});
        // After the deletion the number box is cleared and the lines are closed, just as when the
        // editor first opens.
        QVERIFY(box(W::kRequestNumber)->text().isEmpty());
        QVERIFY(!editor().lines()->isOpen());
        // The clerk goes on with another number.
        QVERIFY(box(W::kRequestNumber)->hasFocus());
    }

    void nothingHappensWithoutALoadedRequest_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("save") << "F2";
        // F5 only proposes a number and does not load it, so F2 after it is refused like the
        // others.
        QTest::newRow("Enter in the branch box") << "Edit6";
        QTest::newRow("Enter in the grid") << "grid";
        QTest::newRow("export") << "export";
        QTest::newRow("after F5") << "F5 then F2";
    }
    void nothingHappensWithoutALoadedRequest()
    {
        QFETCH(QString, action);
        addLine(1, "P1", 100);
        show();
        if (action == "F2") {
            key(Qt::Key_F2);
        } else if (action == "Edit6") {
            key(Qt::Key_Return, Qt::NoModifier, box(W::kBranch));
        } else if (action == "grid") {
            key(Qt::Key_Return, Qt::NoModifier, grid());
        } else if (action == "export") {
            child<QPushButton>(W::kExport)->click();
        } else {
            key(Qt::Key_F5);
            key(Qt::Key_F2);
        }
        QCOMPARE(messages().texts(),
                 QStringList{"هيچ درخواستی باز نشده است؛ ابتدا شماره درخواست را وارد کنيد و Enter را بزنيد"});
        // None of these actions writes or removes anything.
        QCOMPARE(storedLines(), QStringList{"1:P1:100"});
        QVERIFY(!child<QFrame>(ExportPanel::request().name)->isVisible());
    }

    void aLineDeletedElsewhereStaysInEditWithTheMessage()
    {
        // The ID of the first line is kept, so that the DELETE below removes every other line,
        // which here is the second, the one being edited.
        const qint64 id = addLine(1, "P1", 100);
        addLine(1, "P2", 200);
        show();
        load("1");
        typeAmount("150"); // moves to the second line: the first is written
        QCOMPARE(storedLines(), (QStringList{"1:P1:150", "1:P2:200"}));
        // 250 is left uncommitted in the second line's cell.
        typeAmount("250", false);
        m_fx->store.scalar("DELETE FROM darkhast_vajh_1395 WHERE ID <> ?", {id});
        // Writing the second line fails because its row is gone. The error carries the database's
        // text in brackets, and the line stays in Edit with 250, so nothing typed is lost.
        key(Qt::Key_F2);
        QCOMPARE(messages().shown.size(), 1);
        QCOMPARE(messages().shown.first().kind, Messages::Kind::Error);
        QVERIFY2(messages().lastText().startsWith("این ردیف پس از خوانده شدن")
                     && messages().lastText().contains("[Row cannot be located for updating"),
                 qPrintable(messages().lastText()));
        QCOMPARE(editor().lines()->state(), Dataset::State::Edit);
        QCOMPARE(editor().lines()->text("mablagh_darkhasti"), QString("250"));
    }

    void printChecksAndPreviewsTheLetter()
    {
        addLine(1234, "P1", 1500);
        addLine(1234, "P2", 2500);
        show();
        QString total, words, number;
        QStringList projects;
        QString pdf;
        m_fx->context.setPreviewHandler([&](ReportPreview &preview) {
            total = preview.report().texts("Memo37").value(0);
            words = preview.report().texts("Memo39").value(0);
            projects = preview.report().texts("Memo51");
            pdf = preview.pdfPath();
        });
        // Printing with nothing loaded, and F12 on a merely proposed number, both give the same
        // refusal, and the handler never runs.
        child<QPushButton>(W::kPrint)->click(); // nothing loaded
        key(Qt::Key_F5);
        key(Qt::Key_F12); // a proposed number is not a loaded request
        QCOMPARE(messages().texts(), QStringList(2, "اطلاعاتی برای چاپ وچود ندارد"));
        QVERIFY(total.isNull());
        load("1234");
        QString status;
        // This handler also reads the preview's status label, which states where the copy was
        // saved.
        m_fx->context.setPreviewHandler([&](ReportPreview &preview) {
            total = preview.report().texts("Memo37").value(0);
            words = preview.report().texts("Memo39").value(0);
            projects = preview.report().texts("Memo51");
            pdf = preview.pdfPath();
            status = preview.findChild<QLabel *>("StatusLabel")->text();
        });
        key(Qt::Key_F12);
        QCOMPARE(total, QString("4,000"));
        // The words in the letter are exactly what AmountInWords gives for the 4,000 total.
        QCOMPARE(words, AmountInWords(4000));
        QCOMPARE(projects, (QStringList{"P1", "P2"}));
        // The only two messages are the earlier refusals: the preview adds none.
        QCOMPARE(messages().shown.size(), 2);
        // Each preview keeps its copy in the documents folder beside the store, named by the
        // document, the request and the Persian date and time (the clock: 1405/09/21 14:35:07), and
        // says where; a second preview in the same second keeps the first copy.
        const QDir documents(QDir(m_fx->store.folder()).filePath("documents"));
        QCOMPARE(pdf, documents.filePath("letter-1234-1405-09-21-143507.pdf"));
        QVERIFY(status.contains(QDir::toNativeSeparators(pdf)));
        key(Qt::Key_F12);
        // A second copy in the same second gets "-2" before the extension, and the first copy is
        // kept.
        QCOMPARE(pdf, documents.filePath("letter-1234-1405-09-21-143507-2.pdf"));
        // Sorted by name, "-2" comes first because '-' sorts before '.'.
        QCOMPARE(documents.entryList({"*.pdf"}, QDir::Files, QDir::Name),
                 (QStringList{"letter-1234-1405-09-21-143507-2.pdf", "letter-1234-1405-09-21-143507.pdf"}));
        QVERIFY(documents.exists("letter-1234-1405-09-21-143507.vjr"));
        // No copy is left beside the store itself.
        QVERIFY(!QFileInfo::exists(QDir(m_fx->store.folder()).filePath("letter-1234.pdf")));
    }

    // When the preview closes, the clerk types on where she was.
    void focusComesBackAfterThePreview()
    {
        addLine(1, "P1", 100);
        show();
        load("1");
        box(W::kDate)->setFocus();
        bool shown = false;
        // The handler shows, activates and closes the preview itself. Activation is asynchronous,
        // so QTRY_COMPARE waits for the editor to become active again.
        m_fx->context.setPreviewHandler([&](ReportPreview &preview) {
            preview.show();
            QApplication::setActiveWindow(&preview);
            shown = QTest::qWaitForWindowActive(&preview);
            preview.close();
        });
        key(Qt::Key_F12);
        QVERIFY(shown);
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(m_editor));
        QVERIFY(box(W::kDate)->hasFocus());
    }

    // The window's layout is fixed: a part it hides for a while keeps its place, and nothing else
    // moves.
    void hiddenPartsKeepTheirPlace_data()
    {
        QTest::addColumn<QString>("moment");
        QTest::addColumn<QString>("hidden"); // a part hidden at that moment
        QTest::newRow("after F5") << "F5" << QString(W::kGrid);
        QTest::newRow("while the source picker is open") << "source picker" << QString(W::kButtonBar);
        QTest::newRow("during the export's success message") << "export" << QString(W::kGrid);
    }
    void hiddenPartsKeepTheirPlace()
    {
        QFETCH(QString, moment);
        QFETCH(QString, hidden);
        // Signing in gives the agency code that the export needs in the export row.
        m_fx->context.signIn({.agencyCode = "1234"});
        addLine(1, "P1", 100);
        show();
        load("1");
        const QList<QLatin1StringView> parts{W::kTitle, W::kRequestNumber, W::kRequestList, W::kSourceTitle,
                                             W::kSourcePicker, W::kDate, W::kAccount, W::kBank, W::kBranch,
                                             W::kGrid, W::kTotal, W::kButtonBar};
        // Where each part that shows stands in the window, once the layout has had its say.
        const auto places = [&] {
            // Posted layout requests are handled first, so that the positions read are the final
            // ones.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QMap<QString, QRect> shown;
            for (QLatin1StringView name : parts) {
                auto *part = child<QWidget>(name);
                // isVisibleTo(m_editor) ignores whether the window itself is shown and only asks
                // whether the part is hidden inside it.
                if (part->isVisibleTo(m_editor))
                    shown.insert(name, QRect(part->mapTo(m_editor, QPoint(0, 0)), part->size()));
            }
            return shown;
        };
        const QMap<QString, QRect> before = places();
        // Before anything happens, all twelve parts are shown.
        QCOMPARE(before.size(), parts.size());
        QMap<QString, QRect> during;
        if (moment == "F5") {
            key(Qt::Key_F5);
            during = places();
        } else if (moment == "source picker") {
            child<QPushButton>(W::kSourcePicker)->click();
            auto *sources = m_fx->context.window<SourcePicker>(SourcePicker::kObjectName);
            QVERIFY(sources->isVisible());
            during = places();
            test::child<QPushButton>(sources, PickerWindow::Widgets::kCancel)->click();
        } else {
            child<QPushButton>(W::kExport)->click();
            auto *panel = child<ExportPanel>(ExportPanel::request().name);
            QTemporaryDir folder;
            // The chooser is answered with a temporary folder, so the export writes there.
            messages().folderAnswers = {folder.path()};
            test::child<QToolButton>(panel, ExportPanel::request().folderButton)->click();
            // whileShown runs while the success message is up, so the places are taken at that
            // moment.
            messages().whileShown = [&](const Messages::Shown &message) {
                if (message.text == kTransferEncryptedText)
                    during = places();
            };
            test::child<QPushButton>(panel, ExportPanel::request().acceptButton)->click();
            messages().whileShown = {};
            QCOMPARE(messages().lastText(), kTransferEncryptedText);
        }
        QVERIFY2(!during.contains(hidden), qPrintable(hidden));
        // More than one part must be shown, so the loop below compares real places and does not
        // pass on a near-empty map.
        QVERIFY(during.size() > 1);
        for (auto place = during.cbegin(); place != during.cend(); ++place)
            QVERIFY2(place.value() == before.value(place.key()), qPrintable(place.key()));
        // Shown again, the parts stand where they stood.
        QCOMPARE(places().value(hidden, before.value(hidden)), before.value(hidden));
    }

    void exportPreCheck()
    {
        addLine(1, "P1", 100);
        // The text "NULL" stored as a project code counts as a missing project when exporting.
        addLine(2, "NULL", 100);
        show();
        auto *exportButton = child<QPushButton>(W::kExport);
        QCOMPARE(exportButton->text(), QString("خروجی فایل"));
        load("2");
        exportButton->click();
        QCOMPARE(messages().texts(), QStringList{kMissingProject});
        QVERIFY(!child<QFrame>(ExportPanel::request().name)->isVisible());
        load("1");
        exportButton->click();
        QVERIFY(child<QFrame>(ExportPanel::request().name)->isVisible());
        // Loading hides it again; a request without lines passes.
        load("3");
        QVERIFY(!child<QFrame>(ExportPanel::request().name)->isVisible());
        exportButton->click();
        QVERIFY(child<QFrame>(ExportPanel::request().name)->isVisible());
        // The single message is the warning given for request 2.
        QCOMPARE(messages().shown.size(), 1);
    }

    // Panel4 exports the loaded request: the name carries the number of the lines' current row, an
    // amount still being typed goes in, and the file read back holds each line with the header boxes.
    void exportPanelWritesTheRequest()
    {
        m_fx->context.signIn({.agencyCode = "1234"});
        addLine(1, "P1", 100);
        addLine(1, "P2", 200);
        addLine(2, "P3", 300);
        show();
        load("1");
        grid()->goToColumn(RequestLinesGrid::Amount);
        // The row whose amount is typed is kept, so that the expected lines can be patched at that
        // row.
        const int typedRow = editor().lines()->currentRow();
        typeAmount("250", false);
        child<QPushButton>(W::kExport)->click();
        auto *panel = child<ExportPanel>(ExportPanel::request().name);
        QVERIFY(panel->isVisible());
        QTemporaryDir folder;
        messages().folderAnswers = {folder.path()};
        test::child<QToolButton>(panel, ExportPanel::request().folderButton)->click();
        // The folder chooser's prompt goes through the scripted messages, which answer with the
        // temporary folder.
        QCOMPARE(messages().lastText(), "مسير فايل درخواست وجه را انتخاب كنيد\n" + ExportPanel::kChooserPrompt);
        const QString path = test::child<QLineEdit>(panel, ExportPanel::request().fileNameBox)->text();
        // The file name starts with agency code 1234 and ends with the clock's time 1435 and
        // request number 1.
        QVERIFY2(path.startsWith(folder.path() + "/1234_") && path.endsWith("_Time1435_sh_1_darkhast.txt"), qPrintable(path));
        test::child<QPushButton>(panel, ExportPanel::request().acceptButton)->click();
        QCOMPARE(messages().lastText(), kTransferEncryptedText);

        const QByteArray plain = test::plainOf(path);
        // The content read back starts with the agency code on a line of its own, ended by CR LF.
        QVERIFY(plain.startsWith("1234\r\n"));
        const QList<QList<QByteArray>> fields = test::fieldsOf(plain);
        // Each line's fields are the project number, project title, source code, source title,
        // amount and request number.
        QList<QStringList> expected = {{"P1", "طرح P1", "7", "عمرانی", "100", "1"},
                                       {"P2", "طرح P2", "7", "عمرانی", "200", "1"}};
        expected[typedRow][4] = "250";
        QCOMPARE(fields.size(), expected.size());
        for (int i = 0; i < expected.size(); ++i)
            for (int f = 0; f < 6; ++f)
                QCOMPARE(fields.at(i).at(f), test::fileBytes(expected.at(i).at(f)));
    }

    void requestListLoadsTheAcceptedRequest()
    {
        addLine(1, "P1", 100);
        addLine(2, "P2", 200, "ملی");
        show();
        // After F5 no request is loaded, and accepting from the list still loads request 2.
        key(Qt::Key_F5);
        child<QPushButton>(W::kRequestList)->click();
        auto *list = m_fx->context.window<RequestList>(RequestList::kObjectName);
        QVERIFY(list->isVisible());
        QVERIFY(!child<QFrame>(W::kButtonBar)->isVisible());
        list->requests()->locate("sh_darkhast", 2);
        list->findChild<QPushButton *>(RequestList::Widgets::kAccept)->click();
        QVERIFY(!list->isVisible());
        QCOMPARE(box(W::kRequestNumber)->text(), QString("2"));
        QCOMPARE(box(W::kSourceTitle)->text(), QString("ملی"));
        QCOMPARE(box(W::kTotal)->text(), QString("200"));
        // The button bar, hidden while the list was open, shows again after the choice.
        QVERIFY(child<QFrame>(W::kButtonBar)->isVisible());
    }

    void escExits()
    {
        show();
        load("1");
        // Esc closes the editor along with its lines and its fixed information.
        key(Qt::Key_Escape, Qt::NoModifier, box(W::kSourceTitle));
        QVERIFY(!editor().isVisible());
        QVERIFY(!editor().lines()->isOpen());
        QVERIFY(!editor().fixedInformation()->isOpen());
    }
};

// QTEST_MAIN creates a full QApplication, which these widgets need.
QTEST_MAIN(FundRequestEditorTest)
#include "fund_request_editor_test.moc"
