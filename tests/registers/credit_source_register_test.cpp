/*
 * Drives the credit source register through a scripted AppContext and checks the window's state,
 * its grid and the list_manb table. Each test gets a fresh store fixture seeded with leftover
 * rows, then a context over m_messages and a window that is already shown. Keys that need the
 * access code queue an input-box answer in m_messages before the key press, so the prompt the key
 * opens reads that answer. questionAnswers answers delete confirmations in the same way. Shown
 * messages and, in one test, log output are recorded so tests can check which texts appeared and
 * that a typed code never leaks.
 */
#include "support/register_support.h"
#include "support/widget_lookup.h"

#include "data/agency/credit_source_list.h"
#include "data/services/access_code.h"
#include "data/store/dataset.h"
#include "data/store/dataset_model.h"
#include "ui/record_grid.h"
#include "ui/registers/credit_source_register.h"
#include "ui/reports/report_preview.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

#include <memory>
#include <optional>

using namespace vajh;
using State = RegisterWindow::State;

// Registered so QTest data columns and QVariant can carry these types; accessCode keeps its answer
// column as std::optional<QString>.
Q_DECLARE_METATYPE(RegisterWindow::State)
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

// Expected texts, compared verbatim with what the window shows: kWrongCode after a refused access
// code, kMissing when the code is zero, negative or empty or the title is empty, and kDuplicate
// when the code is already listed.
const QString kWrongCode = "رمز عبور اشتباه ميباشد";
const QString kMissing = "لطفا كدمنبع و عنوان منبع را وارد كنيد";
const QString kDuplicate = "كد منبع تكراري ميباشد";

// Scripted answers that also note whether the input box hid what was typed.
class MaskNotingMessages : public ScriptedMessages
{
public:
    // One entry per input box shown, in order; accessCode expects exactly one true entry for one
    // guarded key.
    QList<bool> masked;
    // Records the mask flag and then hands the call on unchanged, so the scripted answer is still
    // what the box returns.
    bool inputText(const QString &caption, const QString &prompt, QString &value, bool mask) override
    {
        masked.append(mask);
        return ScriptedMessages::inputText(caption, prompt, value, mask);
    }
};

// What the program logs while a test step runs.
QStringList g_logged;
// Installed only around one key press in accessCode; it keeps every message text whatever its
// type, so the test can search all of them for the typed code.
void noteLog(QtMsgType, const QMessageLogContext &, const QString &text)
{
    g_logged.append(text);
}

} // namespace

// The credit source register: the refill on every showing, the access code before new, edit and
// delete, the save rules with their messages, filters and print.
class CreditSourceRegisterTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::WindowFixture> m_fx;
    // One object serves every test, so init clears each of its lists before a new context is built
    // over it.
    MaskNotingMessages m_messages;
    std::unique_ptr<AppContext> m_context;
    std::unique_ptr<CreditSourceRegister> m_window;

    CreditSourceRegister &window() { return *m_window; }

    void show() { QVERIFY(test::showRegister(*m_window)); }
    void key(Qt::Key k) { test::pressKey(*m_window, k); }
    // F5, F6 or F7 with the code typed into the input box (nullopt: the box cancelled).
    void guardedKey(Qt::Key k, std::optional<QString> code = AccessCode::defaultCode())
    {
        // Queued before the key press, because the input box that the key opens takes the next
        // queued answer.
        m_messages.inputAnswers.append(code);
        key(k);
    }
    // The grid model's texts in displayed row order; tests compare them with source codes held as
    // strings.
    QStringList shownCodes() const { return test::columnTexts(*test::child<QTableView>(m_window.get(), CreditSourceRegister::Widgets::kGrid)->model()); }
    void selectCode(int code)
    {
        // Moves the dataset's current record to the row with this code; the test fails if no row
        // has it.
        QVERIFY(test::child<Dataset>(m_window.get(), CreditSourceRegister::Widgets::kRecords)->locate("Cod_manb", code));
    }
    QVariant storedTitle(int code)
    {
        // Reads the store directly rather than the window's dataset; tests rely on a null result
        // when no row has the code (code 30 after the next showing).
        return m_fx->store.scalar("SELECT onvan_manb FROM list_manb WHERE Cod_manb = ?", {code});
    }
    static QStringList fixedCodes()
    {
        // The fixed list's codes in the list's own order, turned into strings to match
        // shownCodes().
        QStringList codes;
        for (const CreditSource &source : fixedCreditSources())
            codes.append(QString::number(source.code));
        return codes;
    }

private Q_SLOTS:
    void init()
    {
        // A fresh store for every test, so no rows carry over between tests.
        m_fx = std::make_unique<test::WindowFixture>();
        // Left over from an earlier visit: a changed title, an extra source, a selection mark.
        m_fx->store.insert("list_manb", {{"Cod_manb", 5}, {"onvan_manb", "changed"}, {"tik", 1}});
        m_fx->store.insert("list_manb", {{"Cod_manb", 40}, {"onvan_manb", "extra"}});
        m_messages.shown.clear();
        m_messages.inputAnswers.clear();
        m_messages.questionAnswers.clear();
        m_messages.masked.clear();
        // Built only after the lists are cleared; settings and clock come from the fixture's
        // shared objects.
        m_context = std::make_unique<AppContext>(m_fx->shared.settings, m_messages, m_fx->shared.clock);
        // A no-op quit handler, so anything in the window that asks the context to quit does
        // nothing here.
        m_context->setQuitHandler([] {});
        // This header text is what printShowsTheRowsInTheCurrentOrder expects to find in the
        // report's header field.
        m_context->signIn({.headerText = "( نام دستگاه : 12 )"});
        m_context->setDateText("date text");
        m_window = std::make_unique<CreditSourceRegister>(*m_context);
        // Every test starts with the window shown, so init's leftover rows have already been
        // replaced.
        show();
    }
    void cleanup()
    {
        // Torn down in reverse order of building: the window was built from the context, and the
        // context uses the fixture's settings and clock.
        m_window.reset();
        m_context.reset();
        m_fx.reset();
    }

    void everyShowingWritesTheFixedListAnew()
    {
        const QList<CreditSource> &fixed = fixedCreditSources();
        // 20 even though init left 21 rows including code 40: the counter shows the rewritten
        // list.
        QCOMPARE(test::child<QLabel>(&window(), CreditSourceRegister::Widgets::kCounter)->text(), QString("20"));
        QCOMPARE(shownCodes(), fixedCodes()); // 1 to 9, then 16 to 26
        // The extra code 40 from init is gone.
        QCOMPARE(m_fx->store.count("list_manb"), 20);
        for (const CreditSource &source : fixed)
            QCOMPARE(storedTitle(source.code).toString(), source.title);
        // The tik mark init set on code 5 is cleared by the rewrite.
        QVERIFY(m_fx->store.scalar("SELECT tik FROM list_manb WHERE Cod_manb = 5").isNull());
        // recNo counts from 1, so the first row is current after showing.
        QCOMPARE(test::child<Dataset>(&window(), CreditSourceRegister::Widgets::kRecords)->recNo(), 1);
        QCOMPARE(QApplication::focusWidget(), test::child<QTableView>(&window(), CreditSourceRegister::Widgets::kGrid));

        // A visit that adds, edits and deletes, and sorts by title...
        guardedKey(Qt::Key_F5);
        test::retype(window().keyBox(), "30");
        test::retype(window().titleBox(), "تازه");
        key(Qt::Key_F2);
        selectCode(9);
        guardedKey(Qt::Key_F6);
        test::retype(window().titleBox(), "edited");
        key(Qt::Key_F2);
        selectCode(1);
        m_messages.questionAnswers.append(true);
        guardedKey(Qt::Key_F7);
        QCOMPARE(m_fx->store.count("list_manb"), 20);
        QCOMPARE(storedTitle(9).toString(), QString("edited"));
        // The sort menu's last action sorts by title, as the check on sort() after the next
        // showing confirms.
        test::child<QMenu>(&window(), CreditSourceRegister::Widgets::kSortMenu)->actions().last()->trigger();
        // Escape in Browse hides the window rather than destroying it, so show() can reuse the
        // same object.
        key(Qt::Key_Escape);
        QVERIFY(!window().isVisible());

        // ...is gone on the next showing, whose order is still the one chosen.
        show();
        QCOMPARE(test::child<QLabel>(&window(), CreditSourceRegister::Widgets::kCounter)->text(), QString("20"));
        QCOMPARE(m_fx->store.count("list_manb"), 20);
        // Code 30 added during the visit is removed again.
        QVERIFY(storedTitle(30).isNull());
        // fixed.at(8) is code 9 and fixed.at(0) is code 1, because the fixed list starts at 1, 2,
        // 3 and so on.
        QCOMPARE(storedTitle(9).toString(), fixed.at(8).title);
        QCOMPARE(storedTitle(1).toString(), fixed.at(0).title);
        QCOMPARE(test::child<Dataset>(&window(), CreditSourceRegister::Widgets::kRecords)->sort(), QString("onvan_manb"));
        QStringList codes = shownCodes();
        QCOMPARE(codes.size(), 20);
        // The shown order differs from code order, so the title sort is really in effect; sorting
        // both lists then shows that the rows are the same set.
        QVERIFY(codes != fixedCodes());
        codes.sort();
        QStringList expected = fixedCodes();
        expected.sort();
        QCOMPARE(codes, expected);
    }

    // Three keys times five answers gives 15 rows. Only the right-code row is granted: the
    // trailing blank shows that the code is compared without trimming, and nullopt stands for a
    // cancelled box.
    void accessCode_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<std::optional<QString>>("answer");
        QTest::addColumn<bool>("granted");
        for (const auto &[k, name] : QList<QPair<Qt::Key, QString>>{{Qt::Key_F5, "new"}, {Qt::Key_F6, "edit"}, {Qt::Key_F7, "delete"}}) {
            QTest::newRow(qPrintable(name + ", right code")) << int(k) << std::optional<QString>("4826") << true;
            QTest::newRow(qPrintable(name + ", wrong code")) << int(k) << std::optional<QString>("4827") << false;
            QTest::newRow(qPrintable(name + ", code with a blank")) << int(k) << std::optional<QString>("4826 ") << false;
            QTest::newRow(qPrintable(name + ", empty")) << int(k) << std::optional<QString>("") << false;
            QTest::newRow(qPrintable(name + ", box cancelled")) << int(k) << std::optional<QString>() << false;
        }
    }

    void accessCode()
    {
        QFETCH(int, key);
        QFETCH(std::optional<QString>, answer);
        QFETCH(bool, granted);
        // Queued for every row but consumed only by F7; for F5 and F6 it stays in the queue
        // unused.
        m_messages.questionAnswers.append(true); // Yes, should the delete ask
        g_logged.clear();
        // The handler is active only for the key press and is put back at once, so logging outside
        // this step is not collected.
        const QtMessageHandler previous = qInstallMessageHandler(noteLog);
        guardedKey(Qt::Key(key), answer);
        qInstallMessageHandler(previous);

        // The typed code reaches neither a message nor the log.
        if (answer && !answer->trimmed().isEmpty()) {
            for (const QString &text : m_messages.texts() + g_logged)
                QVERIFY2(!text.contains(answer->trimmed()), qPrintable(text));
        }

        // Exactly one input box per guarded key, and it hides what is typed.
        QCOMPARE(m_messages.masked, QList<bool>{true});
        // The first shown message is the prompt text, checked verbatim.
        QCOMPARE(m_messages.shown.first().text, QString("رمز عبور را وارد كنيد\n: رمز عبور"));
        // A granted F7 ends in Browse because the delete finishes at once; F5 gives New and F6
        // gives Edit. Any refused key stays in Browse, so for example F6 with a wrong code expects
        // Browse.
        const State expected = !granted || key == Qt::Key_F7 ? State::Browse : key == Qt::Key_F5 ? State::New : State::Edit;
        QCOMPARE(window().state(), expected);
        if (!granted) {
            QCOMPARE(m_messages.lastText(), kWrongCode);
            // Two messages when refused: the prompt, then kWrongCode.
            QCOMPARE(m_messages.shown.size(), 2);
            QCOMPARE(test::child<Dataset>(&window(), CreditSourceRegister::Widgets::kRecords)->recordCount(), 20);
        }
        // Only a granted delete removes a row, the current first one, since the queued
        // confirmation says yes: 20 becomes 19.
        QCOMPARE(m_fx->store.count("list_manb"), granted && key == Qt::Key_F7 ? 19 : 20);
    }

    void theCodeIsAskedForEveryActionAndFollowsTheSetting()
    {
        // Stores a new code in the settings; the default one is then refused, showing that the
        // window reads the setting on every key.
        AccessCode::set(m_fx->shared.settings, "7391");
        guardedKey(Qt::Key_F5, "4826");
        QCOMPARE(window().state(), State::Browse);
        guardedKey(Qt::Key_F5, "7391");
        QCOMPARE(window().state(), State::New);
        key(Qt::Key_Escape);
        guardedKey(Qt::Key_F6, "7391");
        QCOMPARE(window().state(), State::Edit);
        key(Qt::Key_Escape);
        // Three prompts for three guarded keys, counting the refused one, so no earlier grant is
        // remembered.
        QCOMPARE(m_messages.masked.size(), 3);
    }

    void newSource_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        // Each refusal row pairs its message with whether the boxes keep the typed text (invalid
        // input) or show a fresh blank record (duplicate code).
        QTest::addColumn<bool>("boxesKept"); // refused: the typed values stay, or a fresh blank record

        QTest::newRow("code 0") << "0" << "x" << kMissing << true;
        QTest::newRow("negative code") << "-3" << "x" << kMissing << true;
        QTest::newRow("no code") << "" << "x" << kMissing << true;
        QTest::newRow("no title") << "41" << "" << kMissing << true;
        QTest::newRow("code already listed") << "5" << "y" << kDuplicate << false;
        QTest::newRow("new code") << "41" << "تازه" << QString() << false;
    }

    void newSource()
    {
        QFETCH(QString, code);
        QFETCH(QString, title);
        QFETCH(QString, message);
        QFETCH(bool, boxesKept);
        guardedKey(Qt::Key_F5);
        // Entering New puts the focus in the code box; Return there moves it on to the title box.
        QCOMPARE(QApplication::focusWidget(), window().keyBox());
        test::typeText(window().keyBox(), code);
        key(Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), window().titleBox());
        test::typeText(window().titleBox(), title);
        key(Qt::Key_Return); // Enter in the title box saves
        // Drops the access-code prompt so that shown holds only what the save produced.
        m_messages.shown.removeFirst(); // the access code box

        if (message.isEmpty()) {
            QVERIFY2(m_messages.shown.isEmpty(), qPrintable(m_messages.lastText()));
            QCOMPARE(window().state(), State::Browse);
            QCOMPARE(storedTitle(code.toInt()).toString(), title);
        // No row was posted with a null code on the way to the saved one.
        QCOMPARE(m_fx->store.scalar("SELECT COUNT(*) FROM list_manb WHERE Cod_manb IS NULL").toInt(), 0);
            // 20 fixed rows plus the new one.
            QCOMPARE(m_fx->store.count("list_manb"), 21);
            return;
        }
        QCOMPARE(m_messages.texts(), QStringList{message});
        QCOMPARE(window().state(), State::New);
        QCOMPARE(window().keyBox()->text(), boxesKept ? code : QString());
        QCOMPARE(window().titleBox()->text(), boxesKept ? title : QString());
        QCOMPARE(m_fx->store.count("list_manb"), 20);
        // The refused save leaves no filter on the register's records.
        QVERIFY(test::child<Dataset>(&window(), CreditSourceRegister::Widgets::kRecords)->filter().isEmpty());
        // A refused save leaves the window ready for another try.
        test::retype(window().keyBox(), "42");
        test::retype(window().titleBox(), "z");
        key(Qt::Key_F2);
        QCOMPARE(window().state(), State::Browse);
        QCOMPARE(storedTitle(42).toString(), QString("z"));
        QCOMPARE(m_fx->store.count("list_manb"), 21);
    }

    void theCodeBoxTakesAWholeNumber()
    {
        guardedKey(Qt::Key_F5);
        // "4x-3." becomes "43": letters, the dot and a minus after a digit are dropped. A leading
        // minus is kept, as "-7" shows next, and kMissing then refuses it on save.
        test::typeText(window().keyBox(), "4x-3.");
        QCOMPARE(window().keyBox()->text(), QString("43"));
        test::retype(window().keyBox(), "-7");
        QCOMPARE(window().keyBox()->text(), QString("-7"));
        // Titles are limited to 250 characters.
        QCOMPARE(window().titleBox()->maxLength(), 250);
    }

    void editedSource_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("refused");
        QTest::newRow("title only") << "5" << "new title" << false;
        // Code 9 belongs to another row, so saving row 5 under it is refused with kDuplicate.
        QTest::newRow("code another row has") << "9" << "new title" << true;
        QTest::newRow("free code") << "44" << "new title" << false;
        // An empty code box is saved as 0, which is why the check reads storedTitle(code.toInt())
        // with "".toInt() being 0.
        QTest::newRow("cleared code is saved as 0") << "" << "new title" << false;
    }

    void editedSource()
    {
        QFETCH(QString, code);
        QFETCH(QString, title);
        QFETCH(bool, refused);
        const QString oldTitle = fixedCreditSources().at(4).title;
        selectCode(5);
        guardedKey(Qt::Key_F6);
        // The key of the row at the moment editing began, held as a qlonglong.
        QCOMPARE(window().editStartKey(), QVariant(qlonglong(5)));
        test::retype(window().keyBox(), code);
        test::retype(window().titleBox(), title);
        key(Qt::Key_F2);
        // Drops the access-code prompt, as in newSource.
        m_messages.shown.removeFirst();

        if (refused) {
            QCOMPARE(m_messages.texts(), QStringList{kDuplicate});
            QCOMPARE(window().state(), State::Edit);
            // After a refusal the boxes go back to the stored values of row 5 while the window
            // stays in Edit.
            QCOMPARE(window().keyBox()->text(), QString("5"));
            QCOMPARE(window().titleBox()->text(), oldTitle);
            QCOMPARE(storedTitle(5).toString(), oldTitle);
            // Code 9 still has exactly one row; the refused edit did not copy it.
            QCOMPARE(m_fx->store.scalar("SELECT COUNT(*) FROM list_manb WHERE Cod_manb = 9").toInt(), 1);
            return;
        }
        QVERIFY(m_messages.shown.isEmpty());
        QCOMPARE(window().state(), State::Browse);
        QCOMPARE(storedTitle(code.toInt()).toString(), title);
        // An edit never changes the row count.
        QCOMPARE(m_fx->store.count("list_manb"), 20);
    }

    void filters_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QStringList>("codes");
        // The code filter is an equality on a quoted value, so "1" matches only code 1 and not 16
        // to 19. The title filter is a like with * wildcards, written with two spaces before
        // "like", and both filters together are joined with "and".
        QTest::newRow("code 1 only, not 16 to 19") << "1" << "" << "Cod_manb ='1'" << QStringList{"1"};
        QTest::newRow("title contains") << "" << "ماده" << "onvan_manb  like '*ماده*'"
                                        << QStringList{"3", "16", "17", "23", "24"};
        QTest::newRow("both") << "17" << "ماده" << "Cod_manb ='17' and onvan_manb  like '*ماده*'" << QStringList{"17"};
        QTest::newRow("quote in the title") << "" << "ماده 10'" << "onvan_manb  like '*ماده 10''*'" << QStringList{};
        // The quote is doubled: the text stays one quoted value, which no whole-number code equals.
        QTest::newRow("quote in the code") << "1' or '1'='1" << "" << "Cod_manb ='1'' or ''1''=''1'" << QStringList{};
    }

    void filters()
    {
        QFETCH(QString, code);
        QFETCH(QString, title);
        QFETCH(QString, expression);
        QFETCH(QStringList, codes);
        key(Qt::Key_F9);
        test::typeText(test::child<QLineEdit>(&window(), CreditSourceRegister::Widgets::kKeyFilter), code);
        test::typeText(test::child<QLineEdit>(&window(), CreditSourceRegister::Widgets::kTitleFilter), title);
        // Each typed box rebuilds the expression; the test checks both its exact text and the rows
        // left in the grid.
        QCOMPARE(window().filterExpression(), expression);
        QCOMPARE(shownCodes(), codes);
        // No error message appears, even for the rows with quotes.
        QVERIFY(m_messages.shown.isEmpty());
    }

    void printShowsTheRowsInTheCurrentOrder()
    {
        QStringList codes, titles;
        QString header, date;
        // Replaces the preview with a callback that copies the report fields the test needs into
        // locals.
        m_context->setPreviewHandler([&](ReportPreview &preview) {
            codes = preview.report().texts("Memo23");
            titles = preview.report().texts("Memo24");
            header = preview.report().texts("Memo1").value(0);
            date = preview.report().texts("Memo7").value(0);
        });
        // Sorts by title before printing so the report order can be told apart from code order.
        test::child<QMenu>(&window(), CreditSourceRegister::Widgets::kSortMenu)->actions().last()->trigger(); // by title
        const QStringList order = shownCodes();
        // Moving the current row to code 9 lets the recNo check below show that the table was read
        // again after printing.
        selectCode(9);
        key(Qt::Key_F12);

        // The report lists the codes in the grid's current order.
        QCOMPARE(codes, order);
        QCOMPARE(titles.size(), 20);
        // The header and date are the texts init gave the context.
        QCOMPARE(header, QString("( نام دستگاه : 12 )"));
        QCOMPARE(date, QString("date text"));
        // The table is read again: the first row is current and the order stays.
        QCOMPARE(test::child<Dataset>(&window(), CreditSourceRegister::Widgets::kRecords)->recNo(), 1);
        QCOMPARE(shownCodes(), order);
        QCOMPARE(window().state(), State::Browse);
        QVERIFY(m_messages.shown.isEmpty());
    }
};

QTEST_MAIN(CreditSourceRegisterTest)
#include "credit_source_register_test.moc"
