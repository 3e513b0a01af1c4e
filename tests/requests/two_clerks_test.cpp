#include "support/test_context.h"
#include "support/test_store.h"
#include "support/widget_lookup.h"

#include "data/store/dataset.h"
#include "requests/request_book.h"
#include "ui/registers/project_picker.h"
#include "ui/registers/source_picker.h"
#include "ui/requests/fund_request_editor.h"
#include "ui/requests/request_lines_grid.h"

#include <QLineEdit>
#include <QPushButton>

#include <memory>

using namespace vajh;

// Two clerks on one store, each with the request editor of a context of its own as on two
// workstations, are both proposed the same number by F5 and both save a request: the first to
// write a line keeps the number, the other's request is written under the next one and the clerk
// is told. Two requests result, each with its own lines and header, on either store.
class TwoClerksTest : public QObject
{
    Q_OBJECT

    static const inline QString kTable = QStringLiteral("darkhast_vajh_1395");

    struct Clerk
    {
        test::TestContext shared;
        FundRequestEditor *editor = nullptr;

        Clerk()
        {
            editor = new FundRequestEditor(shared.context);
            shared.context.addWindow(editor);
            shared.context.addWindow(new SourcePicker(shared.context));
            shared.context.addWindow(new ProjectPicker(shared.context));
            shared.context.signIn({.fiscalYear = 1395});
        }
        ~Clerk() { shared.context.deleteWindows(); }
        // Shows the editor as the clerk's workstation does, but without blocking the other clerk's
        // window: two programs' modal windows do not block each other, one program's would.
        void open() const
        {
            editor->showModal();
            editor->hide();
            editor->setWindowModality(Qt::NonModal);
            editor->show();
        }
        QLineEdit *box(const QString &name) const { return test::child<QLineEdit>(editor, name); }
        RequestLinesGrid *grid() const { return test::child<RequestLinesGrid>(editor, FundRequestEditor::Widgets::kGrid); }
        void activate() const
        {
            QApplication::setActiveWindow(editor);
            QVERIFY(QTest::qWaitForWindowActive(editor));
        }
        void enterIn(QWidget *widget) const { QTest::keyClick(widget, Qt::Key_Return); }
        void press(Qt::Key key) const
        {
            activate();
            QTest::keyClick(QApplication::focusWidget(), key);
        }
        // Picks a row of a picker by a column's value and accepts it.
        template <class Picker>
        void pick(const QString &picker, const char *column, const QVariant &value) const
        {
            auto *window = shared.context.window<Picker>(picker);
            QVERIFY(window->isVisible());
            QVERIFY(test::child<Dataset>(window, PickerWindow::Widgets::kList)->locate(column, value));
            test::child<QPushButton>(window, PickerWindow::Widgets::kAccept)->click();
            activate();
        }
        // Loads the proposed number and writes one line of a new request through the header's and
        // the grid's Enter walk; the line is stamped, not yet written.
        void writeLine(int sourceCode, const QString &project, const QString &amount) const
        {
            activate();
            enterIn(box(FundRequestEditor::Widgets::kRequestNumber));
            enterIn(box(FundRequestEditor::Widgets::kSourceTitle)); // an empty source box opens the source picker
            pick<SourcePicker>(SourcePicker::kObjectName, "Cod_manb", sourceCode);
            enterIn(box(FundRequestEditor::Widgets::kDate)); // today's date; the only account is already in
            enterIn(box(FundRequestEditor::Widgets::kBranch));
            enterIn(grid()); // a line without project opens the project picker
            pick<ProjectPicker>(ProjectPicker::kObjectName, "cod_tarh", project);
            QCOMPARE(grid()->currentColumn(), int(RequestLinesGrid::Amount));
            grid()->edit(grid()->currentIndex());
            auto *cell = qobject_cast<QLineEdit *>(grid()->indexWidget(grid()->currentIndex()));
            QVERIFY(cell);
            test::typeText(cell, amount);
        }
    };

    std::unique_ptr<test::TestStore> m_store;

    static bool storeOfRowUnavailable()
    {
        return test::TestStore::defaultKind() == StoreKind::Postgres && !test::serverAvailable();
    }

    // The year's lines as "number source-code source project amount", by number.
    static QStringList storedLines()
    {
        Dataset all;
        all.setTable(kTable);
        all.setSort("sh_darkhast;ID");
        all.open();
        QStringList lines;
        for (all.first(); !all.eof(); all.next())
            lines.append(QStringList{all.text("sh_darkhast"), all.text("Cod_manb"), all.text("onvan_manb"),
                                     all.text("cod_tarh"), all.text("mablagh_darkhasti")}
                             .join(' '));
        return lines;
    }

private Q_SLOTS:
    void initTestCase_data() { test::addStoreRows(); }
    void init()
    {
        test::useStoreOfRow(); // skips a server row without a server, and returns here then
        if (storeOfRowUnavailable())
            return;
        m_store = std::make_unique<test::TestStore>();
        m_store->insert("masolin", {{"sal", 1395}, {"sh_hesab", "111"}, {"name_bank", "ملی"}, {"shobe", "مرکزی"}});
        m_store->insert("list_manb", {{"Cod_manb", 1}, {"onvan_manb", "استانی"}});
        m_store->insert("list_manb", {{"Cod_manb", 2}, {"onvan_manb", "دو درصد نفت"}});
        m_store->insert("list_tarh", {{"Cod_manb", 1}, {"onvan_manb", "استانی"}, {"cod_tarh", "P1"}, {"onvan_tarh", "طرح یک"}});
        m_store->insert("list_tarh", {{"Cod_manb", 2}, {"onvan_manb", "دو درصد نفت"}, {"cod_tarh", "P2"}, {"onvan_tarh", "طرح دو"}});
        m_store->insert(kTable, {{"sh_darkhast", 36}, {"Cod_manb", 1}, {"onvan_manb", "استانی"}, {"cod_tarh", "P1"},
                                 {"mablagh_darkhasti", 5}});
    }
    void cleanup() { m_store.reset(); }

    void bothAtF5BothSave_data()
    {
        QTest::addColumn<bool>("firstSavesFirst");
        QTest::newRow("the first clerk saves first") << true;
        QTest::newRow("the second clerk saves first") << false;
    }
    void bothAtF5BothSave()
    {
        QFETCH(bool, firstSavesFirst);
        Clerk first, second;
        for (Clerk *clerk : {&first, &second}) {
            clerk->open();
            clerk->press(Qt::Key_F5);
            QCOMPARE(clerk->box(FundRequestEditor::Widgets::kRequestNumber)->text(), QString("37"));
        }
        first.writeLine(1, "P1", "111000000");
        second.writeLine(2, "P2", "222000000");
        Clerk &early = firstSavesFirst ? first : second;
        Clerk &late = firstSavesFirst ? second : first;
        early.press(Qt::Key_F2);
        late.press(Qt::Key_F2);

        QCOMPARE(early.box(FundRequestEditor::Widgets::kRequestNumber)->text(), QString("37"));
        QCOMPARE(late.box(FundRequestEditor::Widgets::kRequestNumber)->text(), QString("38"));
        QTRY_COMPARE(late.shared.messages.texts(),
                     QStringList{"شماره 37 را همکار دیگری گرفت؛ درخواست با شماره 38 ثبت شد"});
        QVERIFY(early.shared.messages.texts().isEmpty());
        QCOMPARE(first.box(FundRequestEditor::Widgets::kTotal)->text(), QString("111,000,000"));
        QCOMPARE(second.box(FundRequestEditor::Widgets::kTotal)->text(), QString("222,000,000"));
        // Each request holds its own line with its own header; the list shows one row per request.
        const QString firstNumber = firstSavesFirst ? "37" : "38";
        const QString secondNumber = firstSavesFirst ? "38" : "37";
        QStringList expected{"36 1 استانی P1 5", firstNumber + " 1 استانی P1 111000000",
                             secondNumber + " 2 دو درصد نفت P2 222000000"};
        std::sort(expected.begin() + 1, expected.end());
        QCOMPARE(storedLines(), expected);
        Dataset list;
        RequestBook::openRequestList(list, 1395);
        QCOMPARE(list.recordCount(), 3);

        // Each clerk's next save and reload stay with the request on the clerk's screen.
        late.press(Qt::Key_F2);
        late.activate();
        late.enterIn(late.box(FundRequestEditor::Widgets::kRequestNumber));
        QCOMPARE(late.box(FundRequestEditor::Widgets::kSourceTitle)->text(), late.editor == first.editor ? QString("استانی") : QString("دو درصد نفت"));
        QCOMPARE(late.box(FundRequestEditor::Widgets::kTotal)->text(), late.editor == first.editor ? QString("111,000,000") : QString("222,000,000"));
        QCOMPARE(storedLines(), expected);
    }
};

QTEST_MAIN(TwoClerksTest)
#include "two_clerks_test.moc"
