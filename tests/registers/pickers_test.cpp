/*
 * Exercises the source, project and distinct-project pickers over a fixture that init seeds with
 * three sources and six projects, two of which share a number and title under different sources of
 * one title. Each test shows a picker modally, may type into its filter boxes, then accepts or
 * cancels through the static helpers. It then checks choice(), the finished signal, that the list
 * dataset is closed with its filter cleared, and that a caller's Dataset and the store are left
 * unchanged. The helpers find grid, buttons and filter boxes by the PickerWindow::Widgets names,
 * which all three pickers share.
 */
#include "support/window_fixture.h"
#include "support/widget_lookup.h"

#include "data/store/dataset.h"
#include "data/store/dataset_model.h"
#include "ui/registers/distinct_project_picker.h"
#include "ui/registers/project_picker.h"
#include "ui/registers/source_picker.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>

#include <memory>

using namespace vajh;

// The three pickers: the choice accept gives and how it is reached (button, Enter wherever the focus
// is, double click), that cancel gives none, that a picker writes nothing into its caller's record,
// the filters with quotes in them, and that every closing clears the list and its filter while the
// boxes keep their text.
class PickersTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::WindowFixture> m_fx;

    // Reads the grid model cell by cell in row order; column 0 unless another column is asked for.
    static QStringList shown(const PickerWindow &picker, int column = 0)
    {
        QStringList values;
        for (int row = 0; row < test::child<QTableView>(&picker, PickerWindow::Widgets::kGrid)->model()->rowCount(); ++row)
            values.append(test::child<QTableView>(&picker, PickerWindow::Widgets::kGrid)->model()->index(row, column).data().toString());
        return values;
    }
    static void show(PickerWindow &picker)
    {
        picker.showModal();
        QApplication::setActiveWindow(&picker);
        QVERIFY(QTest::qWaitForWindowActive(&picker));
    }
    static void pickRow(PickerWindow &picker, int row)
    {
        // Makes the row current without accepting.
        test::child<QTableView>(&picker, PickerWindow::Widgets::kGrid)->setCurrentIndex(test::child<QTableView>(&picker, PickerWindow::Widgets::kGrid)->model()->index(row, 0));
    }
    // Accepts the way the test row names; the current row is `row`.
    static void accept(PickerWindow &picker, const QString &way, int row)
    {
        // Scrolls the row into view, clicks a cell of column 1 to make its row current, then
        // double-clicks the same point to accept.
        if (way == "double click") {
            test::child<QTableView>(&picker, PickerWindow::Widgets::kGrid)->scrollTo(test::child<QTableView>(&picker, PickerWindow::Widgets::kGrid)->model()->index(row, 1));
            const QPoint at = test::child<QTableView>(&picker, PickerWindow::Widgets::kGrid)->visualRect(test::child<QTableView>(&picker, PickerWindow::Widgets::kGrid)->model()->index(row, 1)).center();
            QTest::mouseClick(test::child<QTableView>(&picker, PickerWindow::Widgets::kGrid)->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(test::child<QTableView>(&picker, PickerWindow::Widgets::kGrid)->viewport(), Qt::LeftButton, {}, at);
            return;
        }
        pickRow(picker, row);
        if (way == "button") {
            test::child<QPushButton>(&picker, PickerWindow::Widgets::kAccept)->click();
        } else if (way == "Enter in grid") {
            test::child<QTableView>(&picker, PickerWindow::Widgets::kGrid)->setFocus();
            QTest::keyClick(test::child<QTableView>(&picker, PickerWindow::Widgets::kGrid), Qt::Key_Return);
        } else if (way == "Enter on cancel button") {
            test::child<QPushButton>(&picker, PickerWindow::Widgets::kCancel)->setFocus();
            QTest::keyClick(test::child<QPushButton>(&picker, PickerWindow::Widgets::kCancel), Qt::Key_Return);
        } else if (way == "Enter in filter box") {
            test::child<QLineEdit>(&picker, PickerWindow::Widgets::kTitleFilter)->setFocus();
            // The keypad Enter key, as opposed to Return, sent to the title filter box.
            QTest::keyClick(test::child<QLineEdit>(&picker, PickerWindow::Widgets::kTitleFilter), Qt::Key_Enter);
        } else {
            // An unknown way fails the test instead of passing without accepting.
            QFAIL(qPrintable("unknown way " + way));
        }
    }
    static void cancel(PickerWindow &picker, const QString &way)
    {
        if (way == "button") {
            test::child<QPushButton>(&picker, PickerWindow::Widgets::kCancel)->click();
        } else {
            // Any way other than "button" means Escape in the grid.
            test::child<QTableView>(&picker, PickerWindow::Widgets::kGrid)->setFocus();
            QTest::keyClick(test::child<QTableView>(&picker, PickerWindow::Widgets::kGrid), Qt::Key_Escape);
        }
    }
    static void verifyClosed(PickerWindow &picker)
    {
        QVERIFY(!picker.isVisible());
        // Every closing closes the list and clears its filter, whether the picker was accepted or
        // cancelled.
        QVERIFY(!test::child<Dataset>(&picker, PickerWindow::Widgets::kList)->isOpen());
        QVERIFY(test::child<Dataset>(&picker, PickerWindow::Widgets::kList)->filter().isEmpty());
    }
    // The project register's Fosol, its record in the state the register leaves it in.
    std::unique_ptr<Dataset> projectRecord()
    {
        // A separate dataset over list_tarh with key-only update criteria, sorted by project
        // number and placed on project 9 of source 3, which tests then expect to find unchanged.
        auto fosol = std::make_unique<Dataset>();
        fosol->setTable("list_tarh", {"Cod_manb", "onvan_manb", "cod_tarh", "onvan_tarh"});
        fosol->setUpdateCriteria(Dataset::UpdateCriteria::KeyOnly);
        fosol->setSort("cod_tarh");
        fosol->open();
        fosol->locate("cod_tarh", "9");
        return fosol;
    }
    int projectRows() { return m_fx->store.count("list_tarh"); }

private Q_SLOTS:
    void init()
    {
        m_fx = std::make_unique<test::WindowFixture>();
        // Sources are inserted out of code order, so the picker's sort by code can be seen; one
        // title holds a quote to test quoting in filters.
        for (const auto &[code, title] : QList<QPair<int, QString>>{{3, "استانی"}, {1, "ملی"}, {2, "O'Brien"}})
            m_fx->store.insert("list_manb", {{"Cod_manb", code}, {"onvan_manb", title}});
        // Source 4 has the same title as source 1; "12 جاده" stands under both.
        const QList<std::tuple<int, QString, QString, QString>> projects = {
            {1, "ملی", "12", "جاده"},   {2, "O'Brien", "7'1", "پل"}, {2, "O'Brien", "120", "مدرسه"},
            {4, "ملی", "12", "جاده"},   {3, "استانی", "9", "سد"},    {1, "ملی", "112", "پل"},
        };
        // Six projects: the rows under sources 1 and 4 match by source title, and two of them
        // repeat one number and title.
        for (const auto &[code, source, number, title] : projects)
            m_fx->store.insert("list_tarh", {{"Cod_manb", code}, {"onvan_manb", source}, {"cod_tarh", number},
                                             {"onvan_tarh", title}});
    }
    void cleanup()
    {
        m_fx.reset();
    }

    // ---- credit source picker

    void sourcePicker_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("project register, accept button") << "button" << true;
        QTest::newRow("project register, double click") << "double click" << true;
        QTest::newRow("project register, Esc") << "Esc" << false;
        QTest::newRow("editor, Enter in grid") << "Enter in grid" << true;
        // Enter on the cancel button accepts in this picker, as accept() does for that way.
        QTest::newRow("editor, Enter on cancel button") << "Enter on cancel button" << true;
        QTest::newRow("editor, cancel button") << "button" << false;
    }
    void sourcePicker()
    {
        QFETCH(QString, way);
        QFETCH(bool, accepted);
        SourcePicker picker(m_fx->context);
        QSignalSpy finished(&picker, &QDialog::finished);
        auto fosol = projectRecord();
        // Mirrors the register, which puts its record into edit before opening the picker.
        fosol->edit(); // the register puts its record into edit before opening the picker
        show(picker);
        // Rows are shown by code even though they were inserted as 3, 1, 2.
        QCOMPARE(shown(picker), (QStringList{"1", "2", "3"})); // by code

        if (accepted) {
            // Row 1 in code order is source 2, the title with a quote.
            accept(picker, way, 1);
        } else {
            pickRow(picker, 1);
            cancel(picker, way);
        }

        verifyClosed(picker);
        QCOMPARE(finished.count(), 1);
        // finished is emitted exactly once, with Accepted or Rejected to match the way the picker
        // closed.
        QCOMPARE(finished.at(0).at(0).toInt(), int(accepted ? QDialog::Accepted : QDialog::Rejected));
        QVERIFY(m_fx->messages.shown.isEmpty());
        QCOMPARE(picker.choice().has_value(), accepted);
        if (accepted) {
            QCOMPARE(picker.choice()->code, std::optional<int>(2));
            QCOMPARE(picker.choice()->title, QStringLiteral("O'Brien"));
        }
        // The picker writes nothing: the caller's record is as it left it, and nothing is posted.
        QCOMPARE(fosol->value("Cod_manb"), QVariant(3));
        QCOMPARE(fosol->text("onvan_manb"), QStringLiteral("استانی"));
        QCOMPARE(fosol->text("cod_tarh"), QStringLiteral("9"));
        QVERIFY(fosol->state() == Dataset::State::Edit);
        QCOMPARE(m_fx->store.scalar("SELECT Cod_manb FROM list_tarh WHERE cod_tarh = '9'").toInt(), 3);

        // Shown again, the last choice is forgotten until the clerk accepts anew.
        show(picker);
        // A new showing resets choice() before anything is accepted.
        QVERIFY(!picker.choice());
        accept(picker, "button", 0);
        verifyClosed(picker);
        QCOMPARE(picker.choice()->code, std::optional<int>(1));
        QCOMPARE(picker.choice()->title, QStringLiteral("ملی"));
    }

    void sourcePickerOnEmptyList()
    {
        // Empties the source list, so accepting happens with no current row.
        m_fx->store.scalar("DELETE FROM list_manb");
        SourcePicker picker(m_fx->context);
        show(picker);
        accept(picker, "Enter in grid", 0);
        verifyClosed(picker);
        // Accepted on an empty list, the choice is no source: no code, no title.
        QVERIFY(picker.choice());
        QVERIFY(!picker.choice()->code);
        QCOMPARE(picker.choice()->title, QString());
    }

    // ---- project picker

    void projectPickerFilter_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("expected");
        // Sources 1 and 4 share one title, so that title matches three projects across both
        // sources. Numbers match by containing: "11" finds only 112, and "1" with the road title
        // finds both rows numbered 12.
        QTest::newRow("two sources of one title") << "ملی" << "" << "" << QStringList{"12", "12", "112"};
        QTest::newRow("number contained") << "ملی" << "11" << "" << QStringList{"112"};
        QTest::newRow("title contained") << "ملی" << "" << "پل" << QStringList{"112"};
        QTest::newRow("both boxes") << "ملی" << "1" << "جاده" << QStringList{"12", "12"};
        QTest::newRow("quote in the source title") << "O'Brien" << "" << "" << QStringList{"7'1", "120"};
        QTest::newRow("quote in the number box") << "O'Brien" << "7'" << "" << QStringList{"7'1"};
        // An empty source title shows no rows at all rather than every row.
        QTest::newRow("no source title") << "" << "" << "" << QStringList{};
    }
    void projectPickerFilter()
    {
        QFETCH(QString, source);
        QFETCH(QString, number);
        QFETCH(QString, title);
        QFETCH(QStringList, expected);
        ProjectPicker picker(m_fx->context);
        // Set before showing, so the list opens already filtered by source title.
        picker.setSourceTitle(source);
        show(picker);
        test::typeText(test::child<QLineEdit>(&picker, PickerWindow::Widgets::kNumberFilter), number);
        test::typeText(test::child<QLineEdit>(&picker, PickerWindow::Widgets::kTitleFilter), title);
        // No error message appears even when the typed text holds quotes.
        QVERIFY2(m_fx->messages.shown.isEmpty(), qPrintable(m_fx->messages.texts().join('\n')));
        QCOMPARE(shown(picker), expected);
    }

    void projectPickerFilterDoublesQuotes()
    {
        ProjectPicker picker(m_fx->context);
        picker.setSourceTitle("O'Brien");
        show(picker);
        test::typeText(test::child<QLineEdit>(&picker, PickerWindow::Widgets::kNumberFilter), "7'");
        test::typeText(test::child<QLineEdit>(&picker, PickerWindow::Widgets::kTitleFilter), "a'b");
        // The exact expression: equality on the source title, and like with * wildcards on number
        // and title, joined with "and", with every quote doubled. The two spaces before the number
        // pattern are part of the expected text.
        QCOMPARE(test::child<Dataset>(&picker, PickerWindow::Widgets::kList)->filter(),
                 QStringLiteral("onvan_manb = 'O''Brien' and cod_tarh like  '*7''*' and onvan_tarh like '*a''b*'"));
    }

    void projectPickerAccepts_data()
    {
        QTest::addColumn<bool>("emptyRequest");
        QTest::addColumn<QString>("way");
        QTest::newRow("empty request, Enter in filter box") << true << "Enter in filter box";
        QTest::newRow("current line, double click") << false << "double click";
    }
    void projectPickerAccepts()
    {
        QFETCH(bool, emptyRequest);
        QFETCH(QString, way);
        // Adds one request line only for the non-empty case; an open dataset over the request
        // table then shows that the picker leaves it alone.
        if (!emptyRequest)
            m_fx->store.insert("darkhast_vajh_1396", {{"sh_darkhast", 4}, {"cod_tarh", "55"}, {"onvan_tarh", "قدیم"},
                                                      {"mablagh_darkhasti", 900}});
        Dataset lines;
        lines.setTable("darkhast_vajh_1396");
        lines.open();
        ProjectPicker picker(m_fx->context);
        picker.setSourceTitle("O'Brien");
        show(picker);
        // Only the two projects of the source with the quoted title, in number order; row 1 is
        // 120.
        QCOMPARE(shown(picker), (QStringList{"7'1", "120"}));

        accept(picker, way, 1);

        verifyClosed(picker);
        QVERIFY(m_fx->messages.shown.isEmpty());
        QCOMPARE(picker.choice()->number, QStringLiteral("120"));
        QCOMPARE(picker.choice()->title, QStringLiteral("مدرسه"));
        // The editor puts the choice on its line (RequestLines::putProject); the picker writes nothing.
        QVERIFY(lines.state() == Dataset::State::Browse);
        if (!emptyRequest)
            QCOMPARE(lines.text("cod_tarh"), QStringLiteral("55"));
        // The request table keeps its row count and its line's number, because the editor, not the
        // picker, writes the choice.
        QCOMPARE(m_fx->store.count("darkhast_vajh_1396"), emptyRequest ? 0 : 1);
        if (!emptyRequest)
            QCOMPARE(m_fx->store.scalar("SELECT cod_tarh FROM darkhast_vajh_1396").toString(), QStringLiteral("55"));
    }

    void projectPickerCancels()
    {
        Dataset lines;
        lines.setTable("darkhast_vajh_1396");
        lines.open();
        ProjectPicker picker(m_fx->context);
        picker.setSourceTitle("ملی");
        show(picker);
        // Typing "12" narrows the list before the row is picked and the picker is cancelled.
        test::typeText(test::child<QLineEdit>(&picker, PickerWindow::Widgets::kNumberFilter), "12");
        pickRow(picker, 0);
        cancel(picker, "Esc");
        verifyClosed(picker);
        QVERIFY(!picker.choice());
        QVERIFY(lines.state() == Dataset::State::Browse);
        // The cancelled picker added nothing to the empty request table.
        QCOMPARE(lines.recordCount(), 0);
    }

    // ---- distinct-project picker

    void distinctPickerFilter_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("expected");
        // Each distinct number and title pair appears once, sorted as text, so 112 comes before 12
        // and 120. The repeated 12 pair counts once, which leaves five rows.
        QTest::newRow("neither: every pair once, by number as text")
            << "" << "" << QStringList{"112", "12", "120", "7'1", "9"};
        QTest::newRow("number holding a quote") << "7'" << "" << QStringList{"7'1"};
        // The title shared by 112 and 7'1 matches both, regardless of their sources.
        QTest::newRow("title") << "" << "پل" << QStringList{"112", "7'1"};
        QTest::newRow("both") << "11" << "پل" << QStringList{"112"};
    }
    void distinctPickerFilter()
    {
        QFETCH(QString, number);
        QFETCH(QString, title);
        QFETCH(QStringList, expected);
        DistinctProjectPicker picker(m_fx->context);
        show(picker);
        test::typeText(test::child<QLineEdit>(&picker, PickerWindow::Widgets::kNumberFilter), number);
        test::typeText(test::child<QLineEdit>(&picker, PickerWindow::Widgets::kTitleFilter), title);
        QVERIFY2(m_fx->messages.shown.isEmpty(), qPrintable(m_fx->messages.texts().join('\n')));
        QCOMPARE(shown(picker), expected);
    }

    void distinctPickerAcceptsAndCancels_data()
    {
        QTest::addColumn<bool>("accepted");
        QTest::newRow("accepted with Enter in the title box") << true;
        QTest::newRow("cancelled with Esc") << false;
    }
    void distinctPickerAcceptsAndCancels()
    {
        QFETCH(bool, accepted);
        DistinctProjectPicker picker(m_fx->context);
        QSignalSpy finished(&picker, &QDialog::finished);
        // Unlike sourcePicker, the caller's record is left in Browse here.
        auto fosol = projectRecord(); // on project 9 of source 3, not in edit
        show(picker);
        // The typed title leaves only project 120, so accepting takes row 0.
        test::typeText(test::child<QLineEdit>(&picker, PickerWindow::Widgets::kTitleFilter), "مدرسه");
        QCOMPARE(shown(picker), QStringList{"120"});
        if (accepted)
            accept(picker, "Enter in filter box", 0);
        else
            cancel(picker, "Esc");

        verifyClosed(picker);
        QCOMPARE(finished.at(0).at(0).toInt(), int(accepted ? QDialog::Accepted : QDialog::Rejected));
        QCOMPARE(picker.choice().has_value(), accepted);
        if (accepted) {
            QCOMPARE(picker.choice()->number, QStringLiteral("120"));
            QCOMPARE(picker.choice()->title, QStringLiteral("مدرسه"));
        }
        // The register writes the choice (its F1 in the number box); the picker leaves the record,
        // its source too, as it was, and nothing reaches the store.
        QVERIFY(fosol->state() == Dataset::State::Browse);
        QCOMPARE(fosol->text("cod_tarh"), QStringLiteral("9"));
        QCOMPARE(fosol->text("onvan_tarh"), QStringLiteral("سد"));
        QCOMPARE(fosol->value("Cod_manb"), QVariant(3));
        QCOMPARE(fosol->text("onvan_manb"), QStringLiteral("استانی"));
        QCOMPARE(m_fx->store.scalar("SELECT onvan_tarh FROM list_tarh WHERE cod_tarh = '9'").toString(),
                 QStringLiteral("سد"));
        // Still the six rows init inserted; no project was added or changed.
        QCOMPARE(projectRows(), 6);
    }

    void filterBoxesKeepTheirTextBetweenShowings()
    {
        DistinctProjectPicker picker(m_fx->context);
        show(picker);
        test::typeText(test::child<QLineEdit>(&picker, PickerWindow::Widgets::kNumberFilter), "12");
        // "12" is contained in 112, 12 and 120; the repeated 12 pair is shown once.
        QCOMPARE(shown(picker), (QStringList{"112", "12", "120"}));
        cancel(picker, "button");
        verifyClosed(picker);

        // A project added meanwhile shows, and the kept text filters at once.
        m_fx->store.insert("list_tarh", {{"Cod_manb", 3}, {"onvan_manb", "استانی"}, {"cod_tarh", "312"}, {"onvan_tarh", "برق"}});
        show(picker);
        QCOMPARE(test::child<QLineEdit>(&picker, PickerWindow::Widgets::kNumberFilter)->text(), QStringLiteral("12"));
        // The kept filter text applies at once to the reread list, so 312 joins the matches.
        QCOMPARE(shown(picker), (QStringList{"112", "12", "120", "312"}));
    }
};

QTEST_MAIN(PickersTest)
#include "pickers_test.moc"
