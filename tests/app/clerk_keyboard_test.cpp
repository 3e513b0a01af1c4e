/*
 * Drives the application's real windows, built by Startup::createWindows over a test store, with
 * key presses carrying Persian or Arabic-Indic digits. It checks that each box holds ASCII digits
 * and that saved rows, sign-in, filter results and export file names use the ASCII text. init
 * fills rows in masolin, list_tarh and darkhast_vajh_1396, signs in and builds the windows;
 * cleanup deletes the windows before dropping the context and then the store. Most tests are
 * data-driven over both digit sets through addDigitSetRows, and messages() scripts the answers
 * that dialogs would otherwise ask the clerk for.
 */
#include "support/test_context.h"
#include "support/test_store.h"
#include "support/widget_lookup.h"

#include "app/startup.h"
#include "data/agency/agency_names.h"
#include "data/services/access_code.h"
#include "data/services/messages.h"
#include "data/store/dataset.h"
#include "ui/absorption/absorption_register.h"
#include "ui/absorption/amount_grid.h"
#include "ui/app_context.h"
#include "ui/dialog_messages.h"
#include "ui/register_window.h"
#include "ui/registers/credit_source_register.h"
#include "ui/registers/distinct_project_picker.h"
#include "ui/registers/fixed_information.h"
#include "ui/registers/picker_window.h"
#include "ui/registers/project_picker.h"
#include "ui/registers/project_register.h"
#include "ui/requests/fund_request_editor.h"
#include "ui/requests/request_lines_grid.h"
#include "ui/requests/request_list.h"
#include "ui/start/internet_probe.h"
#include "ui/start/start_window.h"
#include "ui/transfer/export_panel.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QtTest>

#include <memory>

using namespace vajh;

namespace {

// What a Persian keyboard sends for ASCII text: the same digits in one of its two digit sets.
enum class DigitSet { Persian, ArabicIndic };

// Moves each ASCII digit to the same offset from the chosen set's zero and leaves every other
// character as it is; for example "21" in the Persian set becomes U+06F2 U+06F1, and in the
// Arabic-Indic set U+0662 U+0661.
QString typedWith(DigitSet set, const QString &ascii)
{
    const char16_t zero = set == DigitSet::Persian ? 0x06F0 : 0x0660;
    QString typed = ascii;
    for (QChar &ch : typed)
        if (ch >= QLatin1Char('0') && ch <= QLatin1Char('9'))
            ch = QChar(char16_t(zero + (ch.unicode() - u'0')));
    return typed;
}

// One row per digit set; `rest` adds the row's other columns.
void addDigitSetRows(const QString &name, const std::function<void(QTestData &)> &rest = [](QTestData &) {})
{
    // Rows are named "<name> / Persian" and "<name> / Arabic-Indic", and the set is streamed first
    // as an int, so a caller must declare the int column "set" before any other column.
    for (const auto &[set, setName] : {std::pair{DigitSet::Persian, "Persian"}, std::pair{DigitSet::ArabicIndic, "Arabic-Indic"}}) {
        QTestData &row = QTest::newRow(qPrintable(name + QStringLiteral(" / ") + QLatin1String(setName)));
        row << int(set);
        rest(row);
    }
}

// How a box is reached: as the window is built, once the window shows, on a new record, or after
// the fixed information's edit button.
enum class Opening { AsBuilt, Shown, NewRecord, Unlocked };

// A test whose only column is the digit set.
void digitSetsOnly()
{
    QTest::addColumn<int>("set");
    addDigitSetRows(QStringLiteral("typed"));
}

} // namespace

// Every box that takes digits or codes, typed into with both digit sets of a Persian keyboard: the
// box holds ASCII digits, and what the windows save, sign in with and filter by is the ASCII text.
class ClerkKeyboardTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::TestStore> m_store;
    // Both the store and the context are remade in init before every row and released in cleanup,
    // so no row sees another row's windows or saved data.
    std::unique_ptr<test::TestContext> m_ctx;

    AppContext &context() { return m_ctx->context; }
    ScriptedMessages &messages() { return m_ctx->messages; }
    template <class T>
    T *window(QLatin1StringView name) { return context().window<T>(name); }

    // The box by objectName; an editable combo box stands for its line box.
    static QLineEdit *boxNamed(QWidget *window, const QString &name)
    {
        // A line box with that name wins; only when there is none is the name expected to belong
        // to an editable combo box, whose line box is returned.
        if (auto *box = window->findChild<QLineEdit *>(name))
            return box;
        return test::child<QComboBox>(window, name)->lineEdit();
    }
    // Reads the first column of the first row the query returns from the test store.
    QVariant stored(const QString &sql) { return m_store->scalar(sql); }
    // Shows a window as the main menu does and waits until it is active.
    static bool showActive(QWidget *window)
    {
        // Activation matters because typeWhereFocused and the key clicks that follow go to
        // QApplication::focusWidget, which belongs to the active window.
        AppContext::showModal(window);
        QApplication::setActiveWindow(window);
        return QTest::qWaitForWindowActive(window);
    }
    // Types key by key wherever the focus is: a grid's first key opens its cell, the rest go there.
    static void typeWhereFocused(const QString &text)
    {
        // One character per call: the first key can move the focus into a grid cell's editor, and
        // focusWidget is asked again for each later key so they reach that editor.
        for (const QChar ch : text)
            test::typeText(QApplication::focusWidget(), QString(ch));
    }

private Q_SLOTS:
    void init()
    {
        m_store = std::make_unique<test::TestStore>();
        m_ctx = std::make_unique<test::TestContext>();
        // Project 013 has the title written with a zero-width non-joiner and 0130 with a blank;
        // 113 has neither title and does not contain 013. projectFilters relies on these three,
        // and project 013's atbar of 100 and request 1's date and amount are what the saving tests
        // overwrite.
        m_store->insert("masolin", {{"sal", 1396}, {"sh_hesab", "111"}});
        m_store->insert("list_tarh", {{"Cod_manb", 7}, {"onvan_manb", "حوزه های علمیه"}, {"cod_tarh", "013"},
                                      {"onvan_tarh", "لوله‌کشی"}, {"atbar", 100}});
        m_store->insert("list_tarh", {{"Cod_manb", 7}, {"onvan_manb", "حوزه های علمیه"}, {"cod_tarh", "0130"},
                                      {"onvan_tarh", "لوله کشی ساختمان"}});
        m_store->insert("list_tarh", {{"Cod_manb", 7}, {"onvan_manb", "حوزه های علمیه"}, {"cod_tarh", "113"},
                                      {"onvan_tarh", "لوله"}});
        m_store->insert("darkhast_vajh_1396", {{"sh_darkhast", 1}, {"Cod_manb", 7}, {"onvan_manb", "حوزه های علمیه"},
                                               {"tarikh", "96/01/15"}, {"sh_hesab", "111"}, {"cod_tarh", "013"},
                                               {"onvan_tarh", "لوله‌کشی"}, {"mablagh_darkhasti", 10}});
        // Signs in with agency 2143 and fiscal year 1396 before the windows are built.
        context().signIn({.agencyCode = "2143", .fiscalYear = 1396});
        Startup::createWindows(context());
    }

    void cleanup()
    {
        // The windows are deleted while the context and store they were built on still exist, then
        // the context, then the store, in the reverse of init's order.
        context().deleteWindows();
        m_ctx.reset();
        m_store.reset();
    }

    void digitsArriveAsAscii_data()
    {
        QTest::addColumn<int>("set");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("opening");
        // Each entry names a window, a box in it by objectName, and how the box is reached before
        // typing; the fixed information boxes are addressed by their plain widget names.
        const struct
        {
            QString title;
            QString window, box;
            Opening opening;
        } boxes[] = {
            {"agency code", StartWindow::kObjectName, StartWindow::Widgets::kAgencyCode, Opening::AsBuilt},
            {"credit source code", CreditSourceRegister::kObjectName, CreditSourceRegister::Widgets::kCode, Opening::NewRecord},
            {"credit source code filter", CreditSourceRegister::kObjectName, RegisterWindow::Widgets::kKeyFilter, Opening::Shown},
            {"credit source title filter", CreditSourceRegister::kObjectName, RegisterWindow::Widgets::kTitleFilter, Opening::Shown},
            {"project number", ProjectRegister::kObjectName, ProjectRegister::Widgets::kNumber, Opening::NewRecord},
            {"project number filter", ProjectRegister::kObjectName, RegisterWindow::Widgets::kKeyFilter, Opening::Shown},
            {"project title filter", ProjectRegister::kObjectName, RegisterWindow::Widgets::kTitleFilter, Opening::Shown},
            {"project picker number filter", ProjectPicker::kObjectName, PickerWindow::Widgets::kNumberFilter, Opening::AsBuilt},
            {"project picker title filter", ProjectPicker::kObjectName, PickerWindow::Widgets::kTitleFilter, Opening::AsBuilt},
            {"registered project picker number filter", DistinctProjectPicker::kObjectName, PickerWindow::Widgets::kNumberFilter, Opening::AsBuilt},
            {"registered project picker title filter", DistinctProjectPicker::kObjectName, PickerWindow::Widgets::kTitleFilter, Opening::AsBuilt},
            {"first account", FixedInformationWindow::kObjectName, "DBEdit1", Opening::Unlocked},
            {"second account", FixedInformationWindow::kObjectName, "DBEdit4", Opening::Unlocked},
            {"fiscal year", FixedInformationWindow::kObjectName, "DBEdit7", Opening::Unlocked},
            {"request number", FundRequestEditor::kObjectName, FundRequestEditor::Widgets::kRequestNumber, Opening::Shown},
            {"request date", FundRequestEditor::kObjectName, FundRequestEditor::Widgets::kDate, Opening::Shown},
            {"request account", FundRequestEditor::kObjectName, FundRequestEditor::Widgets::kAccount, Opening::Shown},
            {"request list number filter", RequestList::kObjectName, RequestList::Widgets::kNumberFilter, Opening::AsBuilt},
            {"request list date filter", RequestList::kObjectName, RequestList::Widgets::kDateFilter, Opening::AsBuilt},
            {"request list source code filter", RequestList::kObjectName, RequestList::Widgets::kSourceCodeFilter, Opening::AsBuilt},
            {"request list source title filter", RequestList::kObjectName, RequestList::Widgets::kSourceTitleFilter, Opening::AsBuilt},
            {"absorption number filter", AbsorptionRegister::kObjectName, AbsorptionRegister::Widgets::kNumberFilter, Opening::AsBuilt},
            {"absorption title filter", AbsorptionRegister::kObjectName, AbsorptionRegister::Widgets::kTitleFilter, Opening::AsBuilt},
        };
        // Each box gives two rows, one per digit set, so the 23 boxes make 46 rows.
        for (const auto &b : boxes)
            addDigitSetRows(b.title, [&](QTestData &row) { row << b.window << b.box << int(b.opening); });
    }

    // Each digit alone (so every box's length and pattern take it), then two digits inserted as a
    // paste or a drop inserts them.
    void digitsArriveAsAscii()
    {
        QFETCH(int, set);
        QFETCH(QString, window);
        QFETCH(QString, box);
        QFETCH(int, opening);
        QWidget *shown = context().window(window);
        QVERIFY(shown);
        // The default access code is queued in case reaching the box asks for it.
        messages().inputAnswers = {AccessCode::defaultCode()};
        // AsBuilt boxes are typed into while their window stays hidden; every other opening shows
        // the window first.
        if (Opening(opening) != Opening::AsBuilt)
            AppContext::showModal(shown);
        if (Opening(opening) == Opening::NewRecord)
            qobject_cast<RegisterWindow *>(shown)->startNew();
        if (Opening(opening) == Opening::Unlocked)
            qobject_cast<FixedInformationWindow *>(shown)->unlockForEdit();
        QLineEdit *target = boxNamed(shown, box);
        // A disabled or read-only box would let the typing below prove nothing, so the row fails
        // with the box's name.
        QVERIFY2(target->isEnabled() && !target->isReadOnly(), qPrintable(box));
        // Each digit is typed alone into a cleared box, so boxes with a length limit or a digit
        // pattern still take it; for instance 3 in the Arabic-Indic set is U+0663 and must read
        // back as "3".
        for (int digit = 0; digit <= 9; ++digit) {
            const QString ascii = QString::number(digit);
            target->setFocus();
            test::clearAndType(target, typedWith(DigitSet(set), ascii));
            QCOMPARE(target->text(), ascii);
        }
        // insert puts both characters in with one call, as a paste or a drop does, so a conversion
        // that runs only on key presses would fail here.
        target->clear();
        target->insert(typedWith(DigitSet(set), "21"));
        QCOMPARE(target->text(), QString("21"));
    }

    void agencyCodeKeepsItsNameAndNamesTransferFiles_data()
    { digitSetsOnly(); }

    void agencyCodeKeepsItsNameAndNamesTransferFiles()
    {
        QFETCH(int, set);
        // The name is stored under the ASCII code, so the header shows it only if the typed code
        // was converted before lookup.
        AgencyNames::setName("2143", "استانداری یزد");
        // Signing in with an empty value means the agency code and header checked below can only
        // come from what is typed into the start window.
        context().signIn({});
        auto *start = window<StartWindow>(StartWindow::kObjectName);
        // No traffic leaves the machine: the internet status comes from the test.
        start->setProbeChecker({[] { return InternetProbe::SystemState::Offline; }, nullptr});
        start->show();
        QLineEdit *code = test::child<QLineEdit>(start, StartWindow::Widgets::kAgencyCode);
        code->setFocus();
        test::typeText(code, typedWith(DigitSet(set), "2143"));
        // Return submits the code typed in the start window.
        QTest::keyClick(code, Qt::Key_Return);
        QCOMPARE(context().signedIn().agencyCode, QString("2143"));
        QCOMPARE(context().signedIn().headerText, QString("( نام دستگاه : 2143 استانداری یزد )"));

        QWidget host;
        // The callback passed to the panel returns true for any text, and host gives the panel a
        // parent that lives only in this scope.
        ExportPanel panel(context(), ExportPanel::absorption(), [](const QString &) { return true; }, &host);
        QTemporaryDir folder;
        // The folder dialog is scripted to answer with the temporary folder; clicking the folder
        // button then fills the file name box.
        messages().folderAnswers = {folder.path()};
        test::child<QToolButton>(&panel, ExportPanel::absorption().folderButton)->click();
        const QString name = test::child<QLineEdit>(&panel, ExportPanel::absorption().fileNameBox)->text();
        // The file name must start with the chosen folder followed by the ASCII agency code and an
        // underscore.
        QVERIFY2(name.startsWith(folder.path() + "/2143_"), qPrintable(name));
    }

    void requestDateAndAmountAreSavedAscii_data()
    { digitSetsOnly(); }

    void requestDateAndAmountAreSavedAscii()
    {
        QFETCH(int, set);
        auto *editor = window<FundRequestEditor>(FundRequestEditor::kObjectName);
        QVERIFY(showActive(editor));
        QLineEdit *number = test::child<QLineEdit>(editor, FundRequestEditor::Widgets::kRequestNumber);
        // Request 1 exists from init, so Return must load it even though its number was typed in
        // the other digit set.
        test::retype(number, typedWith(DigitSet(set), "1"));
        QTest::keyClick(number, Qt::Key_Return);
        QVERIFY(editor->isRequestLoaded());
        // The date replaces the stored 96/01/15 before the amount is typed.
        test::retype(test::child<QLineEdit>(editor, FundRequestEditor::Widgets::kDate), typedWith(DigitSet(set), "05/09/20"));

        auto *grid = test::child<RequestLinesGrid>(editor, FundRequestEditor::Widgets::kGrid);
        grid->setFocus();
        // The grid takes the focus first so that typeWhereFocused's first key opens the amount
        // cell.
        grid->goToColumn(RequestLinesGrid::Amount);
        typeWhereFocused(typedWith(DigitSet(set), "1250"));
        // F2 saves; the row must then hold the new date and the amount 1250, both in ASCII, in
        // place of 96/01/15 and 10.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
        QCOMPARE(stored("SELECT tarikh FROM darkhast_vajh_1396").toString(), QString("05/09/20"));
        QCOMPARE(stored("SELECT mablagh_darkhasti FROM darkhast_vajh_1396").toLongLong(), 1250);
    }

    void absorbedAmountIsSavedAscii_data()
    { digitSetsOnly(); }

    void absorbedAmountIsSavedAscii()
    {
        QFETCH(int, set);
        auto *absorption = window<AbsorptionRegister>(AbsorptionRegister::kObjectName);
        QVERIFY(showActive(absorption));
        // After F6 the amount grid takes the focus, and the saved value checked below replaces the
        // 100 given to project 013 in init.
        QTest::keyClick(absorption, Qt::Key_F6);
        test::child<AmountGrid>(absorption, AbsorptionRegister::Widgets::kGrid)->setFocus();
        typeWhereFocused(typedWith(DigitSet(set), "9075"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
        QCOMPARE(stored("SELECT atbar FROM list_tarh WHERE cod_tarh = '013'").toLongLong(), 9075);
    }

    void creditSourceCodeIsSavedAsciiAndRefusedKeysAreNoted_data()
    { digitSetsOnly(); }

    void creditSourceCodeIsSavedAsciiAndRefusedKeysAreNoted()
    {
        QFETCH(int, set);
        auto *sources = window<CreditSourceRegister>(CreditSourceRegister::kObjectName);
        QVERIFY(showActive(sources));
        messages().inputAnswers = {AccessCode::defaultCode()};
        // startNew can ask for the access code, which the queued default answers.
        sources->startNew();
        QLineEdit *code = sources->keyBox();
        code->setFocus();
        // The code is typed as 4, a refused x, then 7, so the new source is saved under Cod_manb
        // 47 only if both digits arrive as ASCII and the x leaves nothing behind.
        test::typeText(code, typedWith(DigitSet(set), "4"));
        // A letter in the number box is refused, and the clerk is told so beside the box.
        test::typeText(code, "x");
        QCOMPARE(code->text(), QString("4"));
        // The tooltip must quote the refused character between guillemets.
        QVERIFY2(QToolTip::text().contains("«x»"), qPrintable(QToolTip::text()));
        test::typeText(code, typedWith(DigitSet(set), "7"));
        test::retype(sources->titleBox(), "منبع تازه");
        sources->saveOrSelect();
        QCOMPARE(stored("SELECT onvan_manb FROM list_manb WHERE Cod_manb = 47").toString(), QString("منبع تازه"));
    }

    // The real input box of the access code takes the default typed on a Persian keyboard.
    void accessCodeTypedInPersianDigits_data()
    { digitSetsOnly(); }

    void accessCodeTypedInPersianDigits()
    {
        QFETCH(int, set);
        // The real dialog class is used here, not the scripted messages, so the input box actually
        // opens.
        DialogMessages dialogs;
        QString answer;
        // A zero-delay timer fires inside the modal loop that inputText starts, so it finds the
        // input box as the active modal widget and types the default code into it.
        QTimer::singleShot(0, [set] {
            QWidget *box = QApplication::activeModalWidget();
            QVERIFY(box && box->objectName() == QLatin1String(DialogMessages::kInputBox));
            auto *text = test::child<QLineEdit>(box, QLatin1String(DialogMessages::kInputBoxText));
            test::typeText(text, typedWith(DigitSet(set), AccessCode::defaultCode()));
            QTest::keyClick(text, Qt::Key_Return);
        });
        // inputText returns only once the box closes; Return accepts it, so it returns true with
        // the typed text in answer.
        QVERIFY(dialogs.inputText("رمز عبور را وارد كنيد", ": رمز عبور", answer, true));
        QCOMPARE(answer, AccessCode::defaultCode());
        // The converted answer must pass the access-code check against the test's settings.
        QVERIFY(AccessCode::check(m_ctx->settings, answer));
    }

    // Digits typed in either set find what ASCII digits find; a blank and a zero-width non-joiner
    // are the same letter gap.
    void projectFilters_data()
    {
        // Each row types a number filter, a title filter, or both, and lists the project numbers
        // the grid must show, in order.
        QTest::addColumn<QString>("numberFilter");
        QTest::addColumn<QString>("titleFilter");
        QTest::addColumn<QStringList>("shown");
        // 013 finds 013 and 0130 but not 113, whether typed in ASCII or in either Persian keyboard
        // set.
        QTest::newRow("number 013") << "013" << "" << QStringList{"013", "0130"};
        QTest::newRow("number ۰۱۳") << "۰۱۳" << "" << QStringList{"013", "0130"};
        QTest::newRow("number ٠١٣") << "٠١٣" << "" << QStringList{"013", "0130"};
        // The title typed with a blank finds the title stored with a non-joiner as well as the one
        // stored with a blank, and the next row checks the reverse.
        QTest::newRow("blank finds the non-joiner") << "" << "لوله کشی" << QStringList{"013", "0130"};
        QTest::newRow("non-joiner finds the blank") << "" << "لوله‌کشی" << QStringList{"013", "0130"};
    }

    void projectFilters()
    {
        QFETCH(QString, numberFilter);
        QFETCH(QString, titleFilter);
        QFETCH(QStringList, shown);
        auto *projects = window<ProjectRegister>(ProjectRegister::kObjectName);
        QVERIFY(showActive(projects));
        // startSearch puts the register into search mode before the filters are typed.
        projects->startSearch();
        test::typeText(test::child<QLineEdit>(projects, RegisterWindow::Widgets::kKeyFilter), numberFilter);
        test::typeText(test::child<QLineEdit>(projects, RegisterWindow::Widgets::kTitleFilter), titleFilter);
        auto *grid = test::child<QAbstractItemView>(projects, RegisterWindow::Widgets::kGrid);
        QStringList numbers;
        // Column 0 holds each row's project number; QCOMPARE on the lists also checks their order.
        for (int row = 0; row < grid->model()->rowCount(); ++row)
            numbers.append(grid->model()->index(row, 0).data().toString());
        QCOMPARE(numbers, shown);
    }
};

QTEST_MAIN(ClerkKeyboardTest)
#include "clerk_keyboard_test.moc"
