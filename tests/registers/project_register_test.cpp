/*
 * Drives the project register window through a QtTest fixture and checks what its keys do: F5
 * starts a new project, F6 edits one, F2 and Enter save, F1 or a button opens a picker, F9 opens
 * the filters, F12 prints and Esc leaves. Before each test, init seeds the store with three credit
 * sources and seven projects, builds the register and both picker windows, and shows the register;
 * cleanup tears them down again. Helpers share the fixture, window and picker pointers, so every
 * test relies on init having run first. Each test checks the visible grid, the entry boxes, the
 * window state, the messages shown and the rows stored in list_tarh.
 */
#include "support/register_support.h"
#include "support/widget_lookup.h"

#include "data/store/dataset.h"
#include "data/store/dataset_model.h"
#include "ui/record_grid.h"
#include "ui/registers/distinct_project_picker.h"
#include "ui/registers/project_register.h"
#include "ui/registers/source_picker.h"
#include "ui/reports/report_preview.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

#include <memory>

using namespace vajh;
using State = RegisterWindow::State;

namespace {

// Expected when a save finds the number, title or source empty; every failing row of
// newProject_data with an empty box expects this text.
const QString kMissing = "لطفا شماره طرح و عنوان طرح و منبع اعتباري را وارد كنيد";
// Expected when the pair of number and source is already stored, whether the save comes from a new
// project or an edit.
const QString kDuplicate = "شماره طرح تكراري ميباشد";
// Expected on F6 when the current row has an empty number or the list is empty.
const QString kNothingToEdit = "ركوردي براي ويرايش وجود ندارد";

// Credit sources as the source picker lists them (by code): row 0 is source 1, and so on.
const QList<QPair<int, QString>> kSources = {{1, "استانی"}, {2, "ملی"}, {3, "ماده 10"}};

} // namespace

// The project register: order on every showing, the F1 pickers of the number and source boxes, the
// save rules with their messages (a number is unique within its source), edit of a row without a
// number, filters and print.
class ProjectRegisterTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::WindowFixture> m_fx;
    // Owned by the test and reset first in cleanup, before the picker windows and the fixture go.
    std::unique_ptr<ProjectRegister> m_window;
    // Raw pointers to windows handed to context.addWindow in init; the test never deletes them
    // itself, and cleanup calls context.deleteWindows for them.
    SourcePicker *m_sourcePicker = nullptr;
    DistinctProjectPicker *m_projectPicker = nullptr;

    ProjectRegister &window() { return *m_window; }
    ScriptedMessages &messages() { return m_fx->messages; }

    // On failure QVERIFY returns only from this helper, so the calling test goes on but is already
    // marked failed.
    void show() { QVERIFY(test::showRegister(*m_window)); }
    void key(Qt::Key k) { test::pressKey(*m_window, k); }
    // Reads the grid's model, so it gives the rows in the order shown; column 0 holds numbers, 1
    // titles and 2 source titles, as the print test relies on.
    QStringList shownColumn(int column = 0) const { return test::columnTexts(*test::child<QTableView>(m_window.get(), ProjectRegister::Widgets::kGrid)->model(), column); }
    void selectProject(const QString &number, int source)
    {
        // Walks the dataset from first to eof and stops on the first row with this pair, leaving
        // the cursor there so the boxes and F6 act on it. A null Cod_manb reads as 0, so source 0
        // finds a project without a source.
        test::child<Dataset>(m_window.get(), ProjectRegister::Widgets::kRecords)->first();
        while (!test::child<Dataset>(m_window.get(), ProjectRegister::Widgets::kRecords)->eof()) {
            if (test::child<Dataset>(m_window.get(), ProjectRegister::Widgets::kRecords)->text("cod_tarh") == number && test::child<Dataset>(m_window.get(), ProjectRegister::Widgets::kRecords)->value("Cod_manb").toInt() == source)
                return;
            test::child<Dataset>(m_window.get(), ProjectRegister::Widgets::kRecords)->next();
        }
        // Reached only when no row matched; QFAIL returns from this helper, not from the test.
        QFAIL(qPrintable("no project " + number));
    }
    // F1 in the source box, then the source of picker row `row` accepted (-1: the picker cancelled).
    void pickSource(int row)
    {
        // Besides choosing the source, this asserts that the picker replaces the entry panel while
        // open and hands focus back to the source box when closed.
        window().sourceBox()->setFocus();
        key(Qt::Key_F1);
        QVERIFY(m_sourcePicker->isVisible());
        QVERIFY(!test::child<QFrame>(&window(), ProjectRegister::Widgets::kEntryPanel)->isVisible());
        if (row < 0) {
            test::child<QPushButton>(m_sourcePicker, PickerWindow::Widgets::kCancel)->click();
        } else {
            // Row indexes follow kSources, so row 2 picks the source with code 3.
            test::child<QTableView>(m_sourcePicker, PickerWindow::Widgets::kGrid)->setCurrentIndex(test::child<QTableView>(m_sourcePicker, PickerWindow::Widgets::kGrid)->model()->index(row, 0));
            test::child<QPushButton>(m_sourcePicker, PickerWindow::Widgets::kAccept)->click();
        }
        QVERIFY(!m_sourcePicker->isVisible());
        QVERIFY(test::child<QFrame>(&window(), ProjectRegister::Widgets::kEntryPanel)->isVisible());
        QCOMPARE(QApplication::focusWidget(), window().sourceBox());
    }
    int storedCount(const QString &number, int source)
    {
        // Counts exact pairs, so a stored duplicate would show as 2 rather than 1.
        return m_fx->store.scalar("SELECT COUNT(*) FROM list_tarh WHERE cod_tarh = ? AND Cod_manb = ?", {number, source}).toInt();
    }
    QStringList boxes() const
    {
        // Number, title and source title in that order, the order every boxesAfter list uses.
        return {m_window->keyBox()->text(), m_window->titleBox()->text(), m_window->sourceBox()->text()};
    }

private Q_SLOTS:
    void init()
    {
        // A new fixture per test keeps rows inserted or deleted by one test out of the next.
        m_fx = std::make_unique<test::WindowFixture>();
        for (const auto &[code, title] : kSources)
            m_fx->store.insert("list_manb", {{"Cod_manb", code}, {"onvan_manb", title}});
        // Number 12 exists under sources 1 and 3, 7'1 carries a quote, and 30 and 31 have no
        // source at all.
        const QList<std::tuple<QVariant, QString, QString>> projects = {
            {1, "12", "جاده"}, {1, "112", "پل"}, {2, "120", "مدرسه"}, {2, "7'1", "سد"},
            {3, "12", "جاده"}, {QVariant(), "30", "بی منبع"}, {QVariant(), "31", "بی منبع دوم"},
        };
        for (const auto &[code, number, title] : projects) {
            QVariantMap row{{"cod_tarh", number}, {"onvan_tarh", title}};
            // A null code leaves both Cod_manb and onvan_manb unset; otherwise the source title
            // comes from kSources at code minus one, so code 2 takes index 1.
            if (!code.isNull()) {
                row.insert("Cod_manb", code);
                row.insert("onvan_manb", kSources.at(code.toInt() - 1).second);
            }
            m_fx->store.insert("list_tarh", row);
        }
        // The header and date texts set here are what the print test expects to find in the report
        // as Memo1 and Memo7.
        m_fx->context.signIn({.headerText = "( نام دستگاه : 12 )"});
        m_fx->context.setDateText("date text");
        m_window = std::make_unique<ProjectRegister>(m_fx->context);
        m_sourcePicker = new SourcePicker(m_fx->context);
        m_projectPicker = new DistinctProjectPicker(m_fx->context);
        m_fx->context.addWindow(m_sourcePicker);
        m_fx->context.addWindow(m_projectPicker);
        // Every test therefore starts with the register shown in Browse on its first row.
        show();
    }
    void cleanup()
    {
        // The register goes first, then the picker windows, then the fixture holding the store and
        // context both use.
        m_window.reset();
        m_fx->context.deleteWindows();
        m_fx.reset();
    }

    void everyShowingListsByNumber()
    {
        // Numbers compare as text: 112 comes before 12 because the second character 1 is below 2,
        // 12 before 120 as its prefix, and 7'1 last because 7 is above 3.
        const QStringList byNumber{"112", "12", "12", "120", "30", "31", "7'1"};
        QCOMPARE(shownColumn(), byNumber);
        // After showing, the cursor is on the first row, the counter gives all seven rows, and
        // both pick buttons are disabled in Browse.
        QCOMPARE(test::child<Dataset>(&window(), ProjectRegister::Widgets::kRecords)->recNo(), 1);
        QCOMPARE(test::child<QLabel>(&window(), ProjectRegister::Widgets::kCounter)->text(), QString("7"));
        QVERIFY(!test::child<QPushButton>(&window(), ProjectRegister::Widgets::kPickProject)->isEnabled());
        QVERIFY(!test::child<QPushButton>(&window(), ProjectRegister::Widgets::kPickSource)->isEnabled());
        // Sorting by title changes the order, but after Esc and a new showing the order is by
        // number again, so a sort is not kept between showings.
        test::child<QMenu>(&window(), ProjectRegister::Widgets::kSortMenu)->actions().last()->trigger(); // by title
        QVERIFY(shownColumn() != byNumber);
        key(Qt::Key_Escape);
        QVERIFY(!window().isVisible());
        show();
        QCOMPARE(shownColumn(), byNumber);
    }

    void newProject_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("sourceRow"); // -1: no source chosen
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("boxesAfter");
        QTest::addColumn<int>("retryRow"); // after a duplicate: a source where the number is free

        // Source row 1 has only 120 and 7'1, so 12 is free there and the save goes through with no
        // message.
        QTest::newRow("number taken under another source only")
            << "12" << "جاده" << 1 << QString() << QStringList{} << -1;
        // A duplicate leaves the source box empty while number and title stay; retryRow 1 then
        // picks a source where 12 is free.
        QTest::newRow("number taken under the same source")
            << "12" << "جاده دوم" << 0 << kDuplicate << QStringList{"12", "جاده دوم", ""} << 1;
        // The quote in 7'1 must not break the duplicate check; source 3, row 2, has no 7'1 for the
        // retry.
        QTest::newRow("number with a quote under its source")
            << "7'1" << "x" << 1 << kDuplicate << QStringList{"7'1", "x", ""} << 2;
        QTest::newRow("number with a quote under another source") << "7'1" << "x" << 0 << QString() << QStringList{} << -1;
        // With no source picked the source box stays empty; the number and title stay in their
        // boxes after the message.
        QTest::newRow("no source") << "50" << "x" << -1 << kMissing << QStringList{"50", "x", ""} << -1;
        QTest::newRow("no title") << "50" << "" << 2 << kMissing << QStringList{"50", "", "ماده 10"} << -1;
        QTest::newRow("no number") << "" << "x" << 2 << kMissing << QStringList{"", "x", "ماده 10"} << -1;
    }

    void newProject()
    {
        QFETCH(QString, number);
        QFETCH(QString, title);
        QFETCH(int, sourceRow);
        QFETCH(QString, message);
        QFETCH(QStringList, boxesAfter);
        QFETCH(int, retryRow);
        // F5 puts focus on the number box, and each Return moves on: number to title, title to
        // source.
        key(Qt::Key_F5);
        QCOMPARE(QApplication::focusWidget(), window().keyBox());
        test::typeText(window().keyBox(), number);
        key(Qt::Key_Return);
        test::typeText(window().titleBox(), title);
        key(Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), window().sourceBox());
        // Typing into the source box leaves it empty, so a source can only come through the
        // picker.
        test::typeText(window().sourceBox(), "typed"); // the source is only ever set by the picker
        QCOMPARE(window().sourceBox()->text(), QString());
        if (sourceRow >= 0)
            pickSource(sourceRow);
        key(Qt::Key_Return); // Enter in the source box saves

        if (message.isEmpty()) {
            QVERIFY2(messages().shown.isEmpty(), qPrintable(messages().lastText()));
            QCOMPARE(window().state(), State::Browse);
            QCOMPARE(storedCount(number, kSources.at(sourceRow).first), 1);
            // One row added to the seven seeded.
            QCOMPARE(m_fx->store.count("list_tarh"), 8);
            // The row with the highest ID is taken as the new one and must carry the typed title.
            QCOMPARE(m_fx->store.scalar("SELECT onvan_tarh FROM list_tarh WHERE ID = (SELECT MAX(ID) FROM list_tarh)").toString(), title);
            return;
        }
        QCOMPARE(messages().texts(), QStringList{message});
        QCOMPARE(window().state(), State::New);
        QCOMPARE(boxes(), boxesAfter);
        // A refused save stays in New with no filter set and nothing written, still seven rows.
        QVERIFY(test::child<Dataset>(&window(), ProjectRegister::Widgets::kRecords)->filter().isEmpty());
        QCOMPARE(m_fx->store.count("list_tarh"), 7);
        if (message != kDuplicate)
            return;
        // The number and title are still there: choosing another source and Enter saves them.
        QCOMPARE(QApplication::focusWidget(), window().keyBox());
        // The retry picks a source where the number is free and Enter saves it.
        pickSource(retryRow);
        QCOMPARE(window().sourceBox()->text(), kSources.at(retryRow).second);
        key(Qt::Key_Return);
        QCOMPARE(window().state(), State::Browse);
        // The single message is the earlier duplicate; the retried save adds none.
        QCOMPARE(messages().shown.size(), 1);
        QCOMPARE(storedCount(number, kSources.at(retryRow).first), 1);
        QCOMPARE(m_fx->store.count("list_tarh"), 8);
    }

    void sortingWhileEnteringWritesNothing_data()
    {
        QTest::addColumn<bool>("editing"); // project 12 of source 1 edited, else a new project
        QTest::newRow("new project with its source chosen") << false;
        QTest::newRow("edited project moved to a source that has its number") << true;
    }

    void sortingWhileEnteringWritesNothing()
    {
        QFETCH(bool, editing);
        if (editing) {
            // Project 12 of source 1 is edited and moved to source 3, which already holds a
            // project 12; the other row starts a new project.
            selectProject("12", 1);
            key(Qt::Key_F6);
        } else {
            key(Qt::Key_F5);
        }
        // The ID is read before the source changes so the stored row can be checked afterwards.
        const qint64 id = test::child<Dataset>(&window(), ProjectRegister::Widgets::kRecords)->value("ID").toLongLong();
        pickSource(2); // source 3, which has a project 12 already
        // Sorting during entry keeps the state and writes nothing: the edited row still holds
        // source 1 in the store.
        test::child<QMenu>(&window(), ProjectRegister::Widgets::kSortMenu)->actions().last()->trigger(); // by title, from the context menu
        QCOMPARE(window().state(), editing ? State::Edit : State::New);
        QCOMPARE(m_fx->store.count("list_tarh"), 7);
        if (editing)
            QCOMPARE(m_fx->store.scalar("SELECT Cod_manb FROM list_tarh WHERE ID = ?", {id}).toInt(), 1);
        // The save still checks the pair of number and source, and Esc still leaves the file as it was.
        if (editing) {
            // F2 still checks the new pair, 12 under source 3, and refuses it as a duplicate.
            key(Qt::Key_F2);
            QCOMPARE(messages().texts(), QStringList{kDuplicate});
        }
        key(Qt::Key_Escape);
        QCOMPARE(window().state(), State::Browse);
        QCOMPARE(m_fx->store.count("list_tarh"), 7);
        QCOMPARE(storedCount("12", 3), 1);
        QCOMPARE(storedCount("12", 1), 1);
    }

    void boxesTakeWhatTheirColumnsHold()
    {
        key(Qt::Key_F5);
        // The number box keeps 20 of the 25 characters typed and the title box 255 of 300.
        test::typeText(window().keyBox(), QString(25, '9'));
        QCOMPARE(window().keyBox()->text(), QString(20, '9'));
        test::typeText(window().titleBox(), QString(300, 'x'));
        QCOMPARE(window().titleBox()->text().size(), 255);
    }

    void editedProject_data()
    {
        QTest::addColumn<QString>("number");       // the row edited, by number and source
        QTest::addColumn<int>("source");
        QTest::addColumn<QString>("newNumber");
        QTest::addColumn<QString>("newTitle");
        QTest::addColumn<int>("sourceRow");        // -1: source left as it is
        QTest::addColumn<bool>("refused");

        QTest::newRow("title only") << "12" << 1 << "12" << "جاده نو" << -1 << false;
        // 112 already exists under source 1, so renumbering 12 to it is refused.
        QTest::newRow("number another project of the source has") << "12" << 1 << "112" << "جاده" << -1 << true;
        QTest::newRow("number taken only under another source") << "12" << 1 << "120" << "جاده" << -1 << false;
        // Source row 1 has no 112, so moving project 112 there is allowed.
        QTest::newRow("source with a free number") << "112" << 1 << "112" << "پل" << 1 << false;
        // The pair of number and source stays unique whichever of the two changes.
        QTest::newRow("source that has the number already") << "12" << 1 << "12" << "جاده" << 2 << true;
        // Renumbering to 120 and moving to source row 1 together meets the existing pair 120 under
        // source 2.
        QTest::newRow("number and source both taken together") << "112" << 1 << "120" << "پل" << 1 << true;
        // Projects without a source: no malformed condition, and two of them do not share a number.
        QTest::newRow("no source, free number") << "30" << 0 << "32" << "بی منبع" << -1 << false;
        // 31 is already held by the other project without a source, so the save is refused.
        QTest::newRow("no source, number of another without one") << "30" << 0 << "31" << "بی منبع" << -1 << true;
    }

    void editedProject()
    {
        QFETCH(QString, number);
        QFETCH(int, source);
        QFETCH(QString, newNumber);
        QFETCH(QString, newTitle);
        QFETCH(int, sourceRow);
        QFETCH(bool, refused);
        selectProject(number, source);
        // After a refused save the boxes must show what they held before F6, while the state stays
        // Edit and the cursor stays on the same ID.
        const QStringList before = boxes();
        const qint64 id = test::child<Dataset>(&window(), ProjectRegister::Widgets::kRecords)->value("ID").toLongLong();
        key(Qt::Key_F6);
        QCOMPARE(window().state(), State::Edit);
        // editStartKey holds the number the row had when F6 was pressed.
        QCOMPARE(window().editStartKey(), QVariant(number));
        test::retype(window().keyBox(), newNumber);
        test::retype(window().titleBox(), newTitle);
        if (sourceRow >= 0)
            pickSource(sourceRow);
        key(Qt::Key_F2);

        const auto stored = [&](const char *column) {
            // Reading by ID follows the row even after its number changes.
            return m_fx->store.scalar(QString("SELECT %1 FROM list_tarh WHERE ID = ?").arg(column), {id});
        };
        if (refused) {
            QCOMPARE(messages().texts(), QStringList{kDuplicate});
            QCOMPARE(window().state(), State::Edit);
            QCOMPARE(boxes(), before);
            QCOMPARE(test::child<Dataset>(&window(), ProjectRegister::Widgets::kRecords)->value("ID").toLongLong(), id);
            QCOMPARE(stored("cod_tarh").toString(), number);
            QCOMPARE(stored("Cod_manb").toInt(), source);
            return;
        }
        QVERIFY2(messages().shown.isEmpty(), qPrintable(messages().lastText()));
        QCOMPARE(window().state(), State::Browse);
        QCOMPARE(stored("cod_tarh").toString(), newNumber);
        QCOMPARE(stored("onvan_tarh").toString(), newTitle);
        // The stored code is the picked source, or the original source when none was picked.
        QCOMPARE(stored("Cod_manb").toInt(), sourceRow >= 0 ? kSources.at(sourceRow).first : source);
        QCOMPARE(m_fx->store.count("list_tarh"), 7);
    }

    void editNeedsANumber_data()
    {
        QTest::addColumn<bool>("emptyList");
        QTest::newRow("row without a number") << false;
        QTest::newRow("empty list") << true;
    }

    void editNeedsANumber()
    {
        QFETCH(bool, emptyList);
        // The store's scalar call also runs the DELETE or UPDATE. Blanking the number of 112 makes
        // that row sort first, since an empty text precedes every number, so after the new showing
        // the cursor, on row 1, holds the empty number.
        m_fx->store.scalar(emptyList ? "DELETE FROM list_tarh" : "UPDATE list_tarh SET cod_tarh = '' WHERE cod_tarh = '112'");
        key(Qt::Key_Escape);
        show();
        // An empty list leaves recNo at 0.
        QCOMPARE(test::child<Dataset>(&window(), ProjectRegister::Widgets::kRecords)->recNo(), emptyList ? 0 : 1);
        if (!emptyList)
            QCOMPARE(test::child<Dataset>(&window(), ProjectRegister::Widgets::kRecords)->text("cod_tarh"), QString());
        key(Qt::Key_F6);
        // F6 is refused with kNothingToEdit in both cases, and the window stays in Browse with its
        // bar shown.
        QCOMPARE(messages().texts(), QStringList{kNothingToEdit});
        QCOMPARE(window().state(), State::Browse);
        QVERIFY(window().barShown());
    }

    void f1InEachBox_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<bool>("byButton");
        QTest::addColumn<bool>("accept");
        QTest::addColumn<QStringList>("boxesAfter");
        // Editing project 12 of source 1; "7'1 سد" is the last of the distinct projects, "ملی" the
        // second source (which has no project 12).
        const QStringList unchanged{"12", "جاده", "استانی"};
        // Accepting the number picker takes its last row, which fills number and title together
        // and leaves the source as it was.
        QTest::newRow("number box, accepted") << QString(ProjectRegister::Widgets::kNumber) << false << true << QStringList{"7'1", "سد", "استانی"};
        QTest::newRow("number box button, accepted") << QString(ProjectRegister::Widgets::kNumber) << true << true << QStringList{"7'1", "سد", "استانی"};
        // Cancelled, the number box keeps what was typed into it.
        QTest::newRow("number box, cancelled") << QString(ProjectRegister::Widgets::kNumber) << false << false << QStringList{"9", "جاده", "استانی"};
        // Picker row 1 is the second source, which holds no project 12, so the later save is free
        // of duplicates.
        QTest::newRow("source box, accepted") << QString(ProjectRegister::Widgets::kSource) << false << true << QStringList{"12", "جاده", "ملی"};
        QTest::newRow("source box button, accepted") << QString(ProjectRegister::Widgets::kSource) << true << true << QStringList{"12", "جاده", "ملی"};
        QTest::newRow("source box, cancelled") << QString(ProjectRegister::Widgets::kSource) << false << false << unchanged;
        QTest::newRow("title box") << QString(ProjectRegister::Widgets::kTitle) << false << true << unchanged;
    }

    void f1InEachBox()
    {
        QFETCH(QString, box);
        QFETCH(bool, byButton);
        QFETCH(bool, accept);
        QFETCH(QStringList, boxesAfter);
        selectProject("12", 1);
        key(Qt::Key_F6);
        // Looks the box up by its object name.
        auto *focused = window().findChild<QLineEdit *>(box);
        focused->setFocus();
        if (box == ProjectRegister::Widgets::kNumber)
            test::clearAndType(focused, "9"); // typed text gives way to the picked number
        if (byButton)
            (box == ProjectRegister::Widgets::kNumber ? test::child<QPushButton>(&window(), ProjectRegister::Widgets::kPickProject) : test::child<QPushButton>(&window(), ProjectRegister::Widgets::kPickSource))->click();
        else
            key(Qt::Key_F1);

        // The title box has no picker, so for it both pickers stay hidden and the boxes keep their
        // values.
        PickerWindow *picker = box == ProjectRegister::Widgets::kNumber ? static_cast<PickerWindow *>(m_projectPicker)
                             : box == ProjectRegister::Widgets::kSource ? static_cast<PickerWindow *>(m_sourcePicker)
                                                : nullptr;
        QCOMPARE(m_projectPicker->isVisible(), picker == m_projectPicker);
        QCOMPARE(m_sourcePicker->isVisible(), picker == m_sourcePicker);
        if (picker) {
            QVERIFY(!test::child<QFrame>(&window(), ProjectRegister::Widgets::kEntryPanel)->isVisible());
            if (accept) {
                // The source picker takes row 1; the project picker takes its last row.
                const int row = picker == m_sourcePicker ? 1 : test::child<QTableView>(picker, PickerWindow::Widgets::kGrid)->model()->rowCount() - 1;
                test::child<QTableView>(picker, PickerWindow::Widgets::kGrid)->setCurrentIndex(test::child<QTableView>(picker, PickerWindow::Widgets::kGrid)->model()->index(row, 0));
                test::child<QPushButton>(picker, PickerWindow::Widgets::kAccept)->click();
            } else {
                test::child<QPushButton>(picker, PickerWindow::Widgets::kCancel)->click();
            }
            QVERIFY(!picker->isVisible());
            QVERIFY(test::child<QFrame>(&window(), ProjectRegister::Widgets::kEntryPanel)->isVisible());
            // Focus returns to the source box after either picker, even when it was opened from
            // the number box.
            QCOMPARE(QApplication::focusWidget(), window().sourceBox());
        }
        QCOMPARE(boxes(), boxesAfter);
        QCOMPARE(window().state(), State::Edit);
        QVERIFY(messages().shown.isEmpty());
        // What the boxes show is what the save writes.
        key(Qt::Key_F2);
        // The saved row's number, title and stored source title are compared with boxesAfter.
        const qint64 id = test::child<Dataset>(&window(), ProjectRegister::Widgets::kRecords)->value("ID").toLongLong();
        QCOMPARE(window().state(), State::Browse);
        const QVariantList row = {m_fx->store.scalar("SELECT cod_tarh FROM list_tarh WHERE ID = ?", {id}),
                                  m_fx->store.scalar("SELECT onvan_tarh FROM list_tarh WHERE ID = ?", {id}),
                                  m_fx->store.scalar("SELECT onvan_manb FROM list_tarh WHERE ID = ?", {id})};
        QCOMPARE(QStringList({row[0].toString(), row[1].toString(), row[2].toString()}), boxesAfter);
    }

    void filters_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QStringList>("numbers");
        // Each filter wraps its text in * on both sides inside a like; the number box filters
        // cod_tarh.
        QTest::newRow("number contained") << "12" << "" << "cod_tarh like  '*12*'" << QStringList{"112", "12", "12", "120"};
        // The quote typed after 7 is doubled in the expression, giving '*7''*', and only 7'1
        // matches.
        QTest::newRow("number with a quote") << "7'" << "" << "cod_tarh like  '*7''*'" << QStringList{"7'1"};
        // With both filter boxes filled, the two conditions are joined by and, leaving the two
        // projects 12, both titled with the same text.
        QTest::newRow("both") << "12" << "جاده" << "cod_tarh like  '*12*' and onvan_tarh like '*جاده*'"
                              << QStringList{"12", "12"};
        // Each quote in the title is doubled, so the whole text is matched literally as part of a
        // title, and no row matches.
        QTest::newRow("title with a quote") << "" << "' or 'a'='a" << "onvan_tarh like '*'' or ''a''=''a*'"
                                            << QStringList{};
    }

    void filters()
    {
        QFETCH(QString, number);
        QFETCH(QString, title);
        QFETCH(QString, expression);
        QFETCH(QStringList, numbers);
        // F9 opens the filter boxes; each keystroke updates the expression, which must match the
        // grid shown and raise no message.
        key(Qt::Key_F9);
        test::typeText(test::child<QLineEdit>(&window(), ProjectRegister::Widgets::kKeyFilter), number);
        test::typeText(test::child<QLineEdit>(&window(), ProjectRegister::Widgets::kTitleFilter), title);
        QCOMPARE(window().filterExpression(), expression);
        QCOMPARE(shownColumn(), numbers);
        QVERIFY(messages().shown.isEmpty());
    }

    void printShowsTheRowsInTheCurrentOrder()
    {
        QStringList numbers, titles, sources;
        QString header, date;
        // The handler catches the report preview and collects the texts of the named memos, so the
        // print can be checked without displaying it.
        m_fx->context.setPreviewHandler([&](ReportPreview &preview) {
            numbers = preview.report().texts("Memo23");
            titles = preview.report().texts("Memo24");
            sources = preview.report().texts("Memo8");
            header = preview.report().texts("Memo1").value(0);
            date = preview.report().texts("Memo7").value(0);
        });
        test::child<QMenu>(&window(), ProjectRegister::Widgets::kSortMenu)->actions().last()->trigger(); // by title
        const QStringList order = shownColumn(0);
        // The report lists numbers, titles and source titles in the title order just set by the
        // sort menu.
        key(Qt::Key_F12);

        QCOMPARE(numbers, order);
        QCOMPARE(titles, shownColumn(1));
        QCOMPARE(sources, shownColumn(2));
        QCOMPARE(header, QString("( نام دستگاه : 12 )"));
        QCOMPARE(date, QString("date text"));
        // Printing leaves the cursor on the first row and the grid order as it was.
        QCOMPARE(test::child<Dataset>(&window(), ProjectRegister::Widgets::kRecords)->recNo(), 1);
        QCOMPARE(shownColumn(0), order);
        QVERIFY(messages().shown.isEmpty());
    }
};

// QTEST_MAIN creates the application and runs each private slot as a test, with init and cleanup
// around each; the moc include is needed because the Q_OBJECT class is declared in this source
// file.
QTEST_MAIN(ProjectRegisterTest)
#include "project_register_test.moc"
