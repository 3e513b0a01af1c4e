/*
 * Qt Test cases that drive the request list and the fund request editor together on one window
 * fixture. init seeds the store with year 1395 and five lines of four requests. It creates both
 * windows in the fixture's context and signs in. Each case opens the list through the editor's
 * button, so the editor is the window a chosen request goes back to. Results are read from the
 * list model's first column, the editor's boxes, the scripted messages and a preview handler, and
 * cleanup deletes the windows before the fixture.
 */
#include "support/window_fixture.h"

#include "data/store/dataset.h"
#include "data/store/dataset_model.h"
#include "ui/reports/report_preview.h"
#include "ui/requests/fund_request_editor.h"
#include "ui/requests/request_list.h"

#include <QPushButton>
#include <QTableView>

#include <memory>

using namespace vajh;

// The request list on real widgets: its rows, the four boxes that narrow it, accept by button,
// Enter and double click (the editor loads the request), exit, and print in the order shown.
class RequestListTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::WindowFixture> m_fx;
    RequestList *m_list = nullptr;
    FundRequestEditor *m_editor = nullptr;

    using W = RequestList::Widgets;
    QLineEdit *box(const QString &name) { return m_list->findChild<QLineEdit *>(name); }
    QPushButton *button(const QString &name) { return m_list->findChild<QPushButton *>(name); }
    // Reads column 0 of every model row from top to bottom, so a comparison checks both which
    // requests are shown and their order.
    QStringList shownNumbers()
    {
        QStringList numbers;
        for (int row = 0; row < m_list->model()->rowCount(); ++row)
            numbers.append(m_list->model()->index(row, 0).data().toString());
        return numbers;
    }
    // The amount is ten times the number (120 gives 1200), and every line gets project "P".
    void addLine(int number, const QString &date, int code, const QString &title)
    {
        m_fx->store.insert("darkhast_vajh_1395", {{"sh_darkhast", number}, {"tarikh", date}, {"Cod_manb", code},
                                                  {"onvan_manb", title}, {"cod_tarh", "P"}, {"mablagh_darkhasti", 10 * number}});
    }
    // The list as the clerk opens it: from the editor's button beside the number box.
    void showBoth()
    {
        m_editor->openForYear(1395);
        m_editor->findChild<QPushButton *>(FundRequestEditor::Widgets::kRequestList)->click();
        // The click must have opened the list, or every later check would run against a hidden
        // window.
        QVERIFY(m_list->isVisible());
        // Key clicks reach the active window, so the list is made active and the test waits for
        // that before pressing anything.
        QApplication::setActiveWindow(m_list);
        QVERIFY(QTest::qWaitForWindowActive(m_list));
    }

private Q_SLOTS:
    void init()
    {
        m_fx = std::make_unique<test::WindowFixture>();
        m_fx->store.insert("masolin", {{"sal", 1395}});
        addLine(12, "95/02/20", 7, "عمرانی استان");
        addLine(3, "95/01/05", 8, "ملی");
        addLine(3, "95/01/05", 8, "ملی"); // a second line of the same request
        addLine(25, "95/03/11", 17, "O'Brien");
        addLine(120, "95/12/01", 7, "عمرانی");
        m_editor = new FundRequestEditor(m_fx->context);
        m_list = new RequestList(m_fx->context);
        // Registering both windows with the context lets cleanup's deleteWindows remove them.
        m_fx->context.addWindow(m_editor);
        m_fx->context.addWindow(m_list);
        // This header text is what the print case expects in the report's Memo1.
        m_fx->context.signIn({.headerText = "( نام دستگاه : 12 استانداری )"});
        // This date text is what the print case expects in Memo7.
        m_fx->context.setDateText("شنبه : 21 آذر 1405");
    }
    void cleanup()
    {
        m_fx->context.deleteWindows();
        m_fx.reset();
    }

    void showListsEveryRequestOnceByNumber()
    {
        box(W::kNumberFilter)->setText("12"); // left over from an earlier showing
        showBoth();
        QCOMPARE(m_list->windowTitle(), QString("لیست درخواست ها"));
        // Showing the list clears the filter left in the box, so every request appears.
        QVERIFY(box(W::kNumberFilter)->text().isEmpty());
        // Request 3 has two lines but one row, and rows sort as numbers: 25 comes before 120, and
        // 3 before 12.
        QCOMPARE(shownNumbers(), (QStringList{"3", "12", "25", "120"}));
        // The list's record cursor starts on the first row.
        QCOMPARE(m_list->requests()->recNo(), 1);
        QCOMPARE(m_list->model()->headerData(3, Qt::Horizontal).toString(), QString("عنوان منبع"));
    }

    // Each box keeps the rows whose field contains its text, and the boxes narrow together; an
    // empty text filters nothing.
    void boxesNarrowTheList_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("number contains 12") << "12" << "" << "" << "" << QStringList{"12", "120"};
        QTest::newRow("date contains /01/") << "" << "/01/" << "" << "" << QStringList{"3"};
        // Codes 7, 17 and 7 all contain 7, so requests 12, 25 and 120 stay.
        QTest::newRow("code contains 7") << "" << "" << "7" << "" << QStringList{"12", "25", "120"};
        QTest::newRow("title and code together") << "" << "" << "7" << "عمرانی" << QStringList{"12", "120"};
        // Number "1" keeps 12 and 120, and date and code keep both; title "استان" is found only in
        // 12's title.
        QTest::newRow("all four") << "1" << "95" << "7" << "استان" << QStringList{"12"};
        // A quote in a filter must match as plain text and raise no message.
        QTest::newRow("a quote in the title") << "" << "" << "" << "O'B" << QStringList{"25"};
        QTest::newRow("nothing matches") << "9" << "" << "" << "" << QStringList{};
    }
    void boxesNarrowTheList()
    {
        QFETCH(QString, number);
        QFETCH(QString, date);
        QFETCH(QString, code);
        QFETCH(QString, title);
        QFETCH(QStringList, shown);
        showBoth();
        test::typeText(box(W::kNumberFilter), number);
        test::typeText(box(W::kDateFilter), date);
        test::typeText(box(W::kSourceCodeFilter), code);
        test::typeText(box(W::kSourceTitleFilter), title);
        QCOMPARE(shownNumbers(), shown);
        // No combination of filters, the quote included, may show a message.
        QVERIFY(m_fx->messages.shown.isEmpty());
    }

    void acceptLoadsTheRequestIntoTheEditor_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("button") << "button";
        QTest::newRow("Enter in the grid") << "Enter";
        QTest::newRow("Enter in a box") << "Enter in box";
        QTest::newRow("double click") << "double click";
    }
    void acceptLoadsTheRequestIntoTheEditor()
    {
        QFETCH(QString, way);
        showBoth();
        auto *grid = m_list->findChild<QTableView *>(W::kGrid);
        // Unfiltered, the rows are 3, 12, 25 and 120, so row 2 is request 25.
        grid->setCurrentIndex(m_list->model()->index(2, 0)); // request 25
        if (way == "button") {
            button(W::kAccept)->click();
        } else if (way == "Enter") {
            grid->setFocus();
            QTest::keyClick(grid, Qt::Key_Return);
        } else if (way == "Enter in box") {
            // Enter in a filter box accepts the grid's current row, not anything about the box's
            // text.
            box(W::kSourceTitleFilter)->setFocus();
            QTest::keyClick(box(W::kSourceTitleFilter), Qt::Key_Return);
        } else {
            const QPoint at = grid->visualRect(m_list->model()->index(2, 1)).center();
            // The first click makes the cell current; the double click on the same point then
            // accepts.
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
        }
        // Accepting hides the list and loads the chosen request into the editor, title included.
        QVERIFY(!m_list->isVisible());
        QCOMPARE(m_editor->findChild<QLineEdit *>(FundRequestEditor::Widgets::kRequestNumber)->text(), QString("25"));
        QCOMPARE(m_editor->findChild<QLineEdit *>(FundRequestEditor::Widgets::kSourceTitle)->text(), QString("O'Brien"));
        QVERIFY(m_editor->isRequestLoaded());
    }

    void acceptingAnEmptyListDoesNothing()
    {
        showBoth();
        // With 999 no row is left, so there is no current request to accept.
        test::typeText(box(W::kNumberFilter), "999");
        button(W::kAccept)->click();
        // The list stays open, the editor loads nothing and no message appears.
        QVERIFY(m_list->isVisible());
        QVERIFY(!m_editor->isRequestLoaded());
        QVERIFY(m_fx->messages.shown.isEmpty());
    }

    void exitKeepsTheEditorsRequest()
    {
        showBoth();
        m_editor->loadRequestNumber("3");
        QTest::keyClick(m_list, Qt::Key_Escape); // no key closes the list
        QVERIFY(m_list->isVisible());
        button(W::kExit)->click();
        QVERIFY(!m_list->isVisible());
        QCOMPARE(m_editor->findChild<QLineEdit *>(FundRequestEditor::Widgets::kRequestNumber)->text(), QString("3"));
        // The window system's close box leaves as the exit button does.
        showBoth();
        m_editor->loadRequestNumber("3");
        m_list->close();
        QVERIFY(!m_list->isVisible());
        // Closing by the close box leaves no chosen number, so the editor keeps request 3.
        QVERIFY(!m_list->chosenNumber());
        QCOMPARE(m_editor->findChild<QLineEdit *>(FundRequestEditor::Widgets::kRequestNumber)->text(), QString("3"));
    }

    void printPrintsTheListAsNarrowed()
    {
        QStringList numbers, titles;
        QString header, date;
        // The handler copies the report's texts when a preview is made; it captures the locals by
        // reference, so it is only used inside this function.
        m_fx->context.setPreviewHandler([&](ReportPreview &preview) {
            numbers = preview.report().texts("Memo23");
            titles = preview.report().texts("Memo10");
            header = preview.report().texts("Memo1").value(0);
            date = preview.report().texts("Memo7").value(0);
        });
        showBoth();
        test::typeText(box(W::kSourceCodeFilter), "7");
        button(W::kPrint)->click();
        // Only the code-7 rows are printed, in the order the list shows them.
        QCOMPARE(numbers, (QStringList{"12", "25", "120"}));
        QCOMPARE(titles, (QStringList{"عمرانی استان", "O'Brien", "عمرانی"}));
        QCOMPARE(header, QString("( نام دستگاه : 12 استانداری )"));
        QCOMPARE(date, QString("شنبه : 21 آذر 1405"));
    }
};

// QTEST_MAIN creates the application and runs each slot, with init before and cleanup after every
// test.
QTEST_MAIN(RequestListTest)
#include "request_list_test.moc"
