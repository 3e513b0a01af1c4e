#include "support/window_fixture.h"

#include "data/dataset.h"
#include "data/dataset_model.h"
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

    QLineEdit *box(const char *name) { return m_list->findChild<QLineEdit *>(name); }
    QPushButton *button(const char *name) { return m_list->findChild<QPushButton *>(name); }
    QStringList shownNumbers()
    {
        QStringList numbers;
        for (int row = 0; row < m_list->model()->rowCount(); ++row)
            numbers.append(m_list->model()->index(row, 0).data().toString());
        return numbers;
    }
    void addLine(int number, const QString &date, int code, const QString &title)
    {
        m_fx->store.insert("darkhast_vajh_1395", {{"sh_darkhast", number}, {"tarikh", date}, {"Cod_manb", code},
                                                  {"onvan_manb", title}, {"cod_tarh", "P"}, {"mablagh_darkhasti", 10 * number}});
    }
    void showBoth()
    {
        m_editor->showModal();
        m_list->showModal();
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
        m_fx->context.addWindow(m_editor);
        m_fx->context.addWindow(m_list);
        m_fx->context.setFiscalYearText("1395");
        m_fx->context.setHeaderText("( نام دستگاه : 12 استانداری )");
        m_fx->context.setDateText("شنبه : 21 آذر 1405");
    }
    void cleanup()
    {
        m_fx->context.deleteWindows();
        m_fx.reset();
    }

    void showListsEveryRequestOnceByNumber()
    {
        box("Edit3")->setText("12"); // left over from an earlier showing
        showBoth();
        QCOMPARE(m_list->windowTitle(), QString("لیست درخواست ها"));
        QVERIFY(box("Edit3")->text().isEmpty());
        QCOMPARE(shownNumbers(), (QStringList{"3", "12", "25", "120"}));
        QCOMPARE(m_list->requests()->recNo(), 1);
        QCOMPARE(m_list->model()->headerData(3, Qt::Horizontal).toString(), QString("عنوان منبع"));
    }

    void boxesNarrowTheList_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("number contains 12") << "12" << "" << "" << "" << QStringList{"12", "120"};
        QTest::newRow("date contains /01/") << "" << "/01/" << "" << "" << QStringList{"3"};
        QTest::newRow("code contains 7") << "" << "" << "7" << "" << QStringList{"12", "25", "120"};
        QTest::newRow("title and code together") << "" << "" << "7" << "عمرانی" << QStringList{"12", "120"};
        QTest::newRow("all four") << "1" << "95" << "7" << "استان" << QStringList{"12"};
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
        test::typeText(box("Edit3"), number);
        test::typeText(box("Edit4"), date);
        test::typeText(box("Edit1"), code);
        test::typeText(box("Edit7"), title);
        QCOMPARE(shownNumbers(), shown);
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
        auto *grid = m_list->findChild<QTableView *>("DBGrid1");
        grid->setCurrentIndex(m_list->model()->index(2, 0)); // request 25
        if (way == "button") {
            button("BitBtn5")->click();
        } else if (way == "Enter") {
            grid->setFocus();
            QTest::keyClick(grid, Qt::Key_Return);
        } else if (way == "Enter in box") {
            box("Edit7")->setFocus();
            QTest::keyClick(box("Edit7"), Qt::Key_Return);
        } else {
            const QPoint at = grid->visualRect(m_list->model()->index(2, 1)).center();
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
        }
        QVERIFY(!m_list->isVisible());
        QCOMPARE(m_editor->findChild<QLineEdit *>("Edit1")->text(), QString("25"));
        QCOMPARE(m_editor->findChild<QLineEdit *>("Edit2")->text(), QString("O'Brien"));
        QVERIFY(m_editor->isRequestLoaded());
    }

    void acceptingAnEmptyListDoesNothing()
    {
        showBoth();
        test::typeText(box("Edit3"), "999");
        button("BitBtn5")->click();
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
        button("BitBtn6")->click();
        QVERIFY(!m_list->isVisible());
        QCOMPARE(m_editor->findChild<QLineEdit *>("Edit1")->text(), QString("3"));
    }

    void printPrintsTheListAsNarrowed()
    {
        QStringList numbers, titles;
        QString header, date;
        m_fx->context.setPreviewHandler([&](ReportPreview &preview) {
            numbers = preview.report().texts("Memo23");
            titles = preview.report().texts("Memo10");
            header = preview.report().texts("Memo1").value(0);
            date = preview.report().texts("Memo7").value(0);
        });
        showBoth();
        test::typeText(box("Edit1"), "7");
        button("BitBtn1")->click();
        QCOMPARE(numbers, (QStringList{"12", "25", "120"}));
        QCOMPARE(titles, (QStringList{"عمرانی استان", "O'Brien", "عمرانی"}));
        QCOMPARE(header, QString("( نام دستگاه : 12 استانداری )"));
        QCOMPARE(date, QString("شنبه : 21 آذر 1405"));
    }
};

QTEST_MAIN(RequestListTest)
#include "request_list_test.moc"
