/*
 * The treasury fund-request editor: a request number row, a header (source, date, account, bank,
 * branch), a grid of request lines, a total and a button bar, all over one lines dataset that
 * RequestLines loads, numbers, stamps and saves. The header boxes are copied into the current line
 * by writeHeaderIntoLine, which runs before the grid walk moves on, when the header is left for
 * the lines, and on save. Enter moves the clerk along: eventFilter hands header boxes to
 * moveOnFromHeaderBox, and the grid's enterPressed signal reaches moveOnFromGridCell, which steps
 * cells and appends lines. openForYear must succeed before loading, stepping or numbering do
 * anything, because they all return early while m_year is still 0. Every button and form-wide key
 * first commits the amount still being typed in the grid.
 */
#include "ui/requests/fund_request_editor.h"

#include "data/services/clock.h"
#include "data/services/data_error.h"
#include "data/services/messages.h"
#include "data/services/number_format.h"
#include "data/services/persian_date.h"
#include "data/store/columns.h"
#include "data/store/dataset.h"
#include "data/store/store_schema.h"
#include "reports/report_documents.h"
#include "requests/fund_request_tables.h"
#include "requests/request_book.h"
#include "requests/request_header.h"
#include "requests/request_lines.h"
#include "transfer/transfer_export.h"
#include "ui/accessible_names.h"
#include "ui/app_context.h"
#include "ui/colours.h"
#include "ui/command_button.h"
#include "ui/digit_input.h"
#include "ui/fixed_layout.h"
#include "ui/registers/project_picker.h"
#include "ui/registers/source_picker.h"
#include "ui/requests/request_lines_grid.h"
#include "ui/requests/request_list.h"
#include "ui/run_guarded.h"
#include "ui/screen_fit.h"
#include "ui/transfer/export_panel.h"
#include "ui/wait_dialog.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace vajh {
namespace {

// Shown when a line has no project number: by the grid walk, after a save, and before the export
// panel opens.
const QString kMissingProject = QStringLiteral("فيلد شماره طرح خالی ميباشد - لطفا شماره طرح را وارد کنيد");
// Shown by printLetter when the number box is empty or no request is loaded.
const QString kNothingToPrint = QStringLiteral("اطلاعاتی برای چاپ وچود ندارد");
// Shown by typedRequestNumber for any text that is not plain non-negative digits within int range.
const QString kBadRequestNumber = QStringLiteral("شماره درخواست بايد يک عدد صحيح (فقط رقم) باشد");
// Shown by requireLoadedRequest, which guards the grid, saving, the export panel and leaving the
// header.
const QString kNoRequestLoaded =
    QStringLiteral("هيچ درخواستی باز نشده است؛ ابتدا شماره درخواست را وارد کنيد و Enter را بزنيد");
// Shown by stepRequest when the year's request list has no rows.
const QString kNoRequestsThisYear = QStringLiteral("در اين سال مالی هيچ درخواستی ثبت نشده است");

// The first argument is the number the editor proposed and the second the one actually written;
// for example proposed 12 and given 13 put 12 in the first slot and 13 in the second.
QString numberTakenMessage(int proposed, int given)
{
    return QStringLiteral("شماره %1 را همکار دیگری گرفت؛ درخواست با شماره %2 ثبت شد").arg(proposed).arg(given);
}

// Both the main Return key and the keypad Enter count as Enter.
bool isEnter(const QKeyEvent *key)
{
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

// Hides a widget while the lines are walked, so it is not repainted for every line, and shows it
// again however the walk ends.
class HiddenWhileWalking
{
public:
    // Whether the widget was visible is read before hiding it, so the destructor only shows a
    // widget that was visible when the walk began; saveRequest holds one in a std::optional, while
    // openExportPanel and exportLines hold one for a scope.
    explicit HiddenWhileWalking(QWidget *widget) : m_widget(widget), m_wasVisible(!widget->isHidden())
    {
        m_widget->hide();
    }
    ~HiddenWhileWalking()
    {
        if (m_wasVisible)
            m_widget->show();
    }
    // Not copyable, so only one object ever shows the widget again.
    HiddenWhileWalking(const HiddenWhileWalking &) = delete;
    HiddenWhileWalking &operator=(const HiddenWhileWalking &) = delete;

private:
    QWidget *m_widget;
    bool m_wasVisible;
};

} // namespace

// Builds the datasets, the RequestLines wrapper and then the window; buildWindow needs m_lines and
// m_request to exist first, since the grid and the export panel are made over them.
FundRequestEditor::FundRequestEditor(AppContext &context, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_context(context)
{
    setObjectName(kObjectName);
    setWindowTitle(QStringLiteral("درخواست وجه از خزانه"));
    setLayoutDirection(Qt::RightToLeft);

    // The datasets opened at start when this is the run's editor; a window made on its own (tests,
    // pictures) opens them itself, with the same store check.
    std::unique_ptr<FundRequestTables> tables = m_context.takeFundRequestTables();
    // No prepared tables from the context: the editor makes its own.
    if (!tables)
        tables = std::make_unique<FundRequestTables>();
    m_lines = tables->lines();
    m_fixedInformation = tables->fixedInformation();
    m_requestNumbers = tables->requestNumbers();
    // The three dataset pointers are read above while the unique_ptr still owns the tables;
    // release then hands them to the dialog as Qt parent, so they are deleted with it.
    tables.release()->setParent(this);
    m_request = new RequestLines(*m_lines, this);
    // RequestLines reports a lost number race through this signal; numberTaken shows the given
    // number and queues the warning.
    connect(m_request, &RequestLines::numberTaken, this, &FundRequestEditor::numberTaken);

    buildWindow();
}

FundRequestEditor::~FundRequestEditor() = default;

// ---------------------------------------------------------------------------------------------
// The window

QLineEdit *FundRequestEditor::makeBox(const QString &name, int maxLength)
{
    // Each box gets the editor's event filter, so its focus changes and Enter and F1 presses reach
    // eventFilter.
    auto *box = new QLineEdit(this);
    box->setObjectName(name);
    box->setMaxLength(maxLength);
    box->installEventFilter(this);
    return box;
}

// Order matters: buildNumberRow makes m_requestNumberBox before buildEditingArea, whose
// makeHeaderBoxes paints it; keepPlaceWhenHidden runs last because it needs the editing area, the
// grid and the button bar built.
void FundRequestEditor::buildWindow()
{
    // The layout returned for the fixed 900 by 640 window is the column everything else is added
    // to.
    auto *column = ScreenFit::fixedWindow(this, QSize(900, 640));
    column->setContentsMargins(10, 8, 10, 8);
    column->setSpacing(8);
    column->addWidget(buildTitle());
    // The request number and its list button stay visible; the rest of the header and the grid
    // form the editing area.
    column->addLayout(buildNumberRow());
    // Stretch 1: the editing area, and within it the grid, takes any spare height.
    column->addWidget(buildEditingArea(), 1);
    column->addLayout(buildTotalRow());
    buildExportPanel();
    column->addWidget(buildButtonBar());
    buildKeys();
    // The window's layout is fixed: the parts it hides for a while (the editing area after F5, the
    // grid while the lines are walked, the button bar while a picker is open) keep their place, so
    // nothing else moves.
    for (QWidget *part : {static_cast<QWidget *>(m_editingArea), static_cast<QWidget *>(m_grid),
                          static_cast<QWidget *>(m_buttonBar)})
        keepPlaceWhenHidden(part);
}

QLabel *FundRequestEditor::buildTitle()
{
    auto *title = new QLabel(QStringLiteral("درخواست وجه از خزانه"), this);
    title->setObjectName(Widgets::kTitle);
    title->setAlignment(Qt::AlignCenter);
    QFont titleFont = title->font();
    titleFont.setPointSize(16);
    titleFont.setBold(true);
    title->setFont(titleFont);
    return title;
}

QHBoxLayout *FundRequestEditor::buildNumberRow()
{
    // Ten characters at most, and the validator lets only ASCII digits 0 to 9 be typed.
    m_requestNumberBox = makeBox(Widgets::kRequestNumber, 10);
    m_requestNumberBox->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_requestNumberBox));
    acceptPersianDigits(m_requestNumberBox);
    m_requestListButton = new QPushButton(QStringLiteral("F1"), this);
    m_requestListButton->setObjectName(Widgets::kRequestList);
    AccessibleNames::nameButton(m_requestListButton, QStringLiteral("انتخاب درخواست از فهرست درخواست ها"),
                                QStringLiteral("F1"));
    // Auto-default off, so Enter in a box is not taken as a click of this button but reaches the
    // event filter.
    m_requestListButton->setAutoDefault(false);
    connect(m_requestListButton, &QPushButton::clicked, this, [this] { openRequestList(); });
    auto *numberRow = new QHBoxLayout;
    auto *numberLabel = new QLabel(QStringLiteral("شماره درخواست :"), this);
    numberLabel->setObjectName(Widgets::kRequestNumberCaption);
    AccessibleNames::labelBox(numberLabel, m_requestNumberBox);
    numberRow->addWidget(numberLabel);
    numberRow->addWidget(m_requestNumberBox);
    numberRow->addWidget(m_requestListButton);
    numberRow->addStretch(1);
    return numberRow;
}

QWidget *FundRequestEditor::buildEditingArea()
{
    m_editingArea = new QWidget(this);
    m_editingArea->setObjectName(Widgets::kEditingArea);
    auto *area = new QVBoxLayout(m_editingArea);
    area->setContentsMargins(0, 0, 0, 0);
    area->addWidget(buildHeader());
    // The grid works over the same lines dataset as RequestLines; its three signals hand Enter,
    // the project picker and line deletion back to the editor.
    m_grid = new RequestLinesGrid(m_lines, m_context.messages(), m_editingArea);
    m_grid->setObjectName(Widgets::kGrid);
    AccessibleNames::nameBox(m_grid, QStringLiteral("طرح ها و مبالغ درخواست"));
    connect(m_grid, &RequestLinesGrid::enterPressed, this, [this](bool backwards) { moveOnFromGridCell(backwards); });
    connect(m_grid, &RequestLinesGrid::projectPickerRequested, this, [this] { openProjectPicker(); });
    connect(m_grid, &RequestLinesGrid::deleteLineRequested, this, [this] { deleteCurrentLine(); });
    area->addWidget(m_grid, 1);
    return m_editingArea;
}

QHBoxLayout *FundRequestEditor::buildTotalRow()
{
    m_totalBox = new QLineEdit(this);
    m_totalBox->setObjectName(Widgets::kTotal);
    m_totalBox->setReadOnly(true);
    // Read-only and never focused, so neither Tab nor the Enter walk lands on the total.
    m_totalBox->setFocusPolicy(Qt::NoFocus);
    m_totalBox->setAlignment(Qt::AlignCenter);
    m_totalBox->setMinimumWidth(220);
    auto *totalRow = new QHBoxLayout;
    totalRow->addStretch(1);
    auto *totalLabel = new QLabel(QStringLiteral(": جمع کل"), this);
    totalLabel->setObjectName(Widgets::kTotalCaption);
    AccessibleNames::labelBox(totalLabel, m_totalBox);
    totalRow->addWidget(totalLabel);
    totalRow->addWidget(m_totalBox);
    return totalRow;
}

void FundRequestEditor::buildExportPanel()
{
    // The export panel lies over the lines, hidden until the export button shows it.
    m_exportPanel = new ExportPanel(m_context, ExportPanel::request(),
                                    [this](const QString &path) { return exportLines(path); }, this);
    // The panel asks for the number when it needs it: the current line's request number, or empty
    // when the lines dataset has no current row.
    m_exportPanel->setRequestNumber([this] {
        return m_lines->currentRow() >= 0 ? m_lines->text(RequestTable::kRequestNumber) : QString();
    });
}

QWidget *FundRequestEditor::buildHeader()
{
    auto *header = new QWidget(m_editingArea);
    makeHeaderBoxes(header);
    auto *grid = new QGridLayout(header);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(8);
    // Each caption is named after its box, for example a box named X gives a label named XLabel,
    // and is tied to that box for accessibility.
    auto label = [header](const QString &caption, QWidget *buddy) {
        auto *l = new QLabel(caption, header);
        l->setObjectName(buddy->objectName() + QStringLiteral("Label"));
        AccessibleNames::labelBox(l, buddy);
        return l;
    };
    // Row 0 holds the source title over columns 1 to 3 with its picker in column 4; row 1 date and
    // account; row 2 bank and branch; only columns 1 and 3 stretch.
    grid->addWidget(label(QStringLiteral("منبع اعتباری :"), m_sourceTitleBox), 0, 0);
    grid->addWidget(m_sourceTitleBox, 0, 1, 1, 3);
    grid->addWidget(m_sourcePickerButton, 0, 4);
    grid->addWidget(label(QStringLiteral("تاریخ :"), m_dateBox), 1, 0);
    grid->addWidget(m_dateBox, 1, 1);
    grid->addWidget(label(QStringLiteral("شماره حساب :"), m_accountBox), 1, 2);
    grid->addWidget(m_accountBox, 1, 3, 1, 2);
    grid->addWidget(label(QStringLiteral("بانک :"), m_bankBox), 2, 0);
    grid->addWidget(m_bankBox, 2, 1);
    grid->addWidget(label(QStringLiteral("شعبه :"), m_branchBox), 2, 2);
    grid->addWidget(m_branchBox, 2, 3, 1, 2);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    return header;
}

// Runs before buildHeader lays anything out, because the label helper reads each box's object
// name.
void FundRequestEditor::makeHeaderBoxes(QWidget *header)
{
    m_sourceTitleBox = makeBox(Widgets::kSourceTitle, 250);
    m_sourcePickerButton = new QPushButton(QStringLiteral("F1"), header);
    m_sourcePickerButton->setObjectName(Widgets::kSourcePicker);
    AccessibleNames::nameButton(m_sourcePickerButton, QStringLiteral("انتخاب منبع اعتباری"), QStringLiteral("F1"));
    m_sourcePickerButton->setAutoDefault(false);
    connect(m_sourcePickerButton, &QPushButton::clicked, this, [this] { openSourcePicker(); });
    m_dateBox = makeBox(Widgets::kDate, 255);
    // The hint is kept with the box but not shown: hints are off in this window.
    m_dateBox->setAccessibleDescription(QStringLiteral("قالب صحیح تاریخ 95/02/20"));
    acceptPersianDigits(m_dateBox);
    // Editable with NoInsert, so typed text is never added as an item; the items are only the two
    // accounts reloadAccounts puts in.
    m_accountBox = new QComboBox(header);
    m_accountBox->setObjectName(Widgets::kAccount);
    m_accountBox->setEditable(true);
    m_accountBox->setInsertPolicy(QComboBox::NoInsert);
    m_accountBox->lineEdit()->setMaxLength(255);
    // The filter sits on both the combo and its line edit, because typed keys and focus go to the
    // line edit.
    m_accountBox->installEventFilter(this);
    m_accountBox->lineEdit()->installEventFilter(this);
    acceptPersianDigits(m_accountBox->lineEdit());
    // activated fires on the clerk's choice from the list, with that item's index.
    connect(m_accountBox, &QComboBox::activated, this, [this](int index) { accountChosen(index); });
    m_bankBox = makeBox(Widgets::kBank, 255);
    m_branchBox = makeBox(Widgets::kBranch, 255);
    // All five line boxes start in the unfocused colours; the request number box exists already
    // from buildNumberRow.
    for (QLineEdit *box : {m_requestNumberBox, m_sourceTitleBox, m_dateBox, m_bankBox, m_branchBox})
        paintFocus(box, false);
}

QFrame *FundRequestEditor::buildButtonBar()
{
    m_buttonBar = new QFrame(this);
    m_buttonBar->setObjectName(Widgets::kButtonBar);
    m_buttonBar->setFrameShape(QFrame::StyledPanel);
    auto *row = new QHBoxLayout(m_buttonBar);
    struct ButtonEntry
    {
        QLatin1StringView name;
        QString caption;
        std::function<void()> run;
    };
    // Each entry gives the button's object name, caption and command.
    const QList<ButtonEntry> buttons = {
        {Widgets::kPrint, QStringLiteral("F12 چاپ "), [this] { printLetter(); }},
        {Widgets::kExport, QStringLiteral("خروجی فایل"), [this] { openExportPanel(); }},
        {Widgets::kNext, QStringLiteral("F3 بعد"), [this] { nextRequest(); }},
        {Widgets::kPrevious, QStringLiteral("F4 قبل"), [this] { previousRequest(); }},
        {Widgets::kSave, QStringLiteral(" F2 ثبت "), [this] { saveRequest(); }},
        {Widgets::kNew, QStringLiteral("F5  جديد "), [this] { proposeNewNumber(); }},
        {Widgets::kDelete, QStringLiteral("F7 حذف "), [this] { deleteRequest(); }},
        {Widgets::kExit, QStringLiteral("Esc  خروج "), [this] { exitEditor(); }},
    };
    for (const ButtonEntry &entry : buttons) {
        auto *button = makeCommandButton(m_buttonBar, entry.name, entry.caption, QSize(0, 32));
        // The command is copied into the slot because the entry list is local; the grid's typed
        // amount is committed before it runs.
        connect(button, &QPushButton::clicked, this, [this, run = entry.run] {
            m_grid->commitTypedAmount();
            run();
        });
        row->addWidget(button);
    }
    return m_buttonBar;
}

// Esc is not set up here: the dialog's Escape key calls reject, which leads to exitEditor.
void FundRequestEditor::buildKeys()
{
    // The form-wide keys work from every control of the window.
    addKey(Qt::Key_F12, [this] { printLetter(); });
    addKey(Qt::Key_F3, [this] { nextRequest(); });
    addKey(Qt::Key_F4, [this] { previousRequest(); });
    addKey(Qt::Key_F2, [this] { saveRequest(); });
    addKey(Qt::Key_F5, [this] { proposeNewNumber(); });
    addKey(Qt::Key_F7, [this] { deleteRequest(); });
}

void FundRequestEditor::addKey(const QKeySequence &key, const std::function<void()> &run)
{
    auto *action = new QAction(this);
    action->setShortcut(key);
    // WindowShortcut: the key works from whichever control in this window has focus.
    action->setShortcutContext(Qt::WindowShortcut);
    connect(action, &QAction::triggered, this, [this, run] {
        m_grid->commitTypedAmount();
        run();
    });
    addAction(action);
}

// A focused box gets the focus background with maroon text; any other box white with black text.
void FundRequestEditor::paintFocus(QLineEdit *box, bool focused)
{
    QPalette colours = box->palette();
    colours.setColor(QPalette::Base, focused ? Colours::kFocusedBox : QColor(Qt::white));
    colours.setColor(QPalette::Text, focused ? Colours::kMaroon : QColor(Qt::black));
    box->setPalette(colours);
}

// ---------------------------------------------------------------------------------------------
// Showing and leaving

void FundRequestEditor::openForYear(int fiscalYear)
{
    // m_fiscalYear is set first because openYearTable reads it; if preparing fails or throws
    // (runGuarded reports it), the window is not shown.
    m_fiscalYear = fiscalYear;
    bool opened = false;
    runGuarded(m_context.messages(), [&] { opened = prepareForShowing(); });
    if (!opened)
        return;
    bringUpModal(this);
    m_requestNumberBox->setFocus();
}

void FundRequestEditor::showModal()
{
    openForYear(m_context.signedIn().fiscalYear);
}

// Marks the next showing to load the list's last request; prepareForShowing clears the flag once
// it is used.
void FundRequestEditor::prepareSnapshot()
{
    m_loadHighestOnShow = true;
}

// The year table is checked first; only then are the number list closed, the export panel hidden,
// the lines tidied, the accounts reread and the page cleared.
bool FundRequestEditor::prepareForShowing()
{
    if (!openYearTable())
        return false;
    m_requestNumbers->close();
    m_exportPanel->hide();
    m_request->deleteZeroAmountLines();
    reloadAccounts();
    clearPage();
    setEditingAreaVisible(true);
    if (m_loadHighestOnShow) {
        m_loadHighestOnShow = false;
        loadHighestRequest();
    }
    return true;
}

bool FundRequestEditor::openYearTable()
{
    const int year = m_fiscalYear;
    const QString yearText = QString::number(year);
    const QString table = RequestTable::kNamePrefix + yearText;
    // Both a valid year and an existing table are needed; otherwise the error names the table,
    // m_year keeps its old value and the window is not shown.
    if (!StoreSchema::isValidYear(year) || !StoreSchema::tableExists(StoreSchema::requestTableName(year))) {
        m_context.messages().error(
            QStringLiteral("جدول درخواست های سال مالی (%1) در بانک اطلاعات وجود ندارد.\n"
                           "سال مالی را در اطلاعات ثابت بررسی کنيد، يا جدول را با فرمان زير بسازيد:\n"
                           "vajh-tool add-year %2")
                .arg(table, yearText));
        return false;
    }
    // The only place m_year is set, so after a first failure it stays 0 and loading, stepping and
    // numbering do nothing.
    m_year = year;
    m_request->useYear(year);
    return true;
}

void FundRequestEditor::reloadAccounts()
{
    // Closed and reopened so the fixed information is read anew; first() gives fixedText a current
    // row to read.
    m_fixedInformation->close();
    m_fixedInformation->open();
    m_fixedInformation->first();
    m_accountBox->clear();
    // Exactly two items: index 0 is the first account and index 1 the second, as accountChosen and
    // useAccount expect.
    m_accountBox->addItem(fixedText(FixedInformationTable::kAccount));
    m_accountBox->addItem(fixedText(FixedInformationTable::kSecondAccount));
}

void FundRequestEditor::loadHighestRequest()
{
    // Loads the number on the list's last row; an empty list leaves the cleared page as it is.
    RequestBook::openRequestList(*m_requestNumbers, m_year);
    if (m_requestNumbers->recordCount() > 0) {
        m_requestNumbers->last();
        loadRequestNumber(m_requestNumbers->text(RequestTable::kRequestNumber));
    }
}

// Hides the panel, unloads the request and closes both datasets before the dialog ends as
// Rejected.
void FundRequestEditor::exitEditor()
{
    m_exportPanel->hide();
    m_request->unload();
    m_fixedInformation->close();
    m_requestNumbers->close();
    done(QDialog::Rejected);
}

void FundRequestEditor::reject()
{
    exitEditor();
}

// Returns empty when the fixed dataset is closed or has no current row, so callers need no check
// of their own.
QString FundRequestEditor::fixedText(const QString &column) const
{
    if (!m_fixedInformation->isOpen() || m_fixedInformation->currentRow() < 0)
        return {};
    return m_fixedInformation->text(column);
}

// ---------------------------------------------------------------------------------------------
// The page

void FundRequestEditor::clearPage()
{
    // The total and the request number are cleared too; the account box keeps its two items and
    // only its text is emptied.
    for (QLineEdit *box : {m_requestNumberBox, m_sourceTitleBox, m_branchBox, m_bankBox, m_dateBox, m_totalBox})
        box->clear();
    m_sourceCode.reset();
    m_accountBox->setEditText(QString());
    m_request->unload();
}

void FundRequestEditor::setEditingAreaVisible(bool visible)
{
    m_editingArea->setVisible(visible);
}

void FundRequestEditor::loadHeader()
{
    setEditingAreaVisible(true);
    showHeader(m_request->headerOfCurrentLine());
    showTotal();
}

RequestHeader FundRequestEditor::headerFromBoxes() const
{
    RequestHeader header;
    // toInt gives 0 for text that is not a number; the callers that act on the header check
    // typedRequestNumber first.
    header.number = m_requestNumberBox->text().trimmed().toInt();
    header.sourceCode = m_sourceCode;
    header.sourceTitle = m_sourceTitleBox->text();
    header.date = m_dateBox->text();
    header.account = m_accountBox->currentText();
    header.bank = m_bankBox->text();
    header.branch = m_branchBox->text();
    return header;
}

void FundRequestEditor::showHeader(const RequestHeader &header)
{
    m_requestNumberBox->setText(QString::number(header.number));
    m_sourceCode = header.sourceCode;
    m_sourceTitleBox->setText(header.sourceTitle);
    m_dateBox->setText(header.date);
    m_accountBox->setEditText(header.account);
    m_bankBox->setText(header.bank);
    m_branchBox->setText(header.branch);
}

// The box shows the given number at once, so later steps use the number actually written.
void FundRequestEditor::numberTaken(int proposed, int given)
{
    // The warning waits for the event loop, after the line has been written.
    m_requestNumberBox->setText(QString::number(given));
    // Said once the step that wrote the line is over: the line may be written deep inside a move of
    // the grid's cursor.
    QMetaObject::invokeMethod(
        this, [this, proposed, given] { m_context.messages().warning(numberTakenMessage(proposed, given)); },
        Qt::QueuedConnection);
}

void FundRequestEditor::showTotal()
{
    const std::optional<qlonglong> total = checkedTotal();
    m_totalBox->setText(total ? formatThousands(*total) : QString());
}

// A total too large to hold becomes a warning and an empty result; showTotal then shows nothing
// and printLetter stops.
std::optional<qlonglong> FundRequestEditor::checkedTotal()
{
    try {
        return m_request->total();
    } catch (const DataError &tooLarge) {
        m_context.messages().warning(tooLarge.message());
        return std::nullopt;
    }
}

void FundRequestEditor::writeHeaderIntoLine()
{
    m_request->stamp(headerFromBoxes());
}

std::optional<int> FundRequestEditor::typedRequestNumber()
{
    // Trimmed text must convert, be non-negative and be only ASCII digits: "007" passes as 7, "+5"
    // fails the pattern, empty text and "99999999999" fail the conversion.
    const QString text = m_requestNumberBox->text().trimmed();
    bool ok = false;
    const int number = text.toInt(&ok);
    // Static, so the pattern is built only once.
    static const QRegularExpression digitsOnly(QStringLiteral("^[0-9]+$"));
    if (!ok || number < 0 || !digitsOnly.match(text).hasMatch()) {
        m_context.messages().warning(kBadRequestNumber);
        return std::nullopt;
    }
    return number;
}

bool FundRequestEditor::isRequestLoaded() const
{
    return m_request->isLoaded();
}

bool FundRequestEditor::requireLoadedRequest()
{
    if (isRequestLoaded())
        return true;
    m_context.messages().warning(kNoRequestLoaded);
    return false;
}

bool FundRequestEditor::currentLineLacksProject() const
{
    return m_request->currentLineLacksProject();
}

// ---------------------------------------------------------------------------------------------
// Loading and numbering

void FundRequestEditor::loadRequestNumber(const QString &number)
{
    m_requestNumberBox->setText(number);
    loadRequest();
}

void FundRequestEditor::loadRequest()
{
    // m_year is 0 until openForYear has found the year table.
    if (m_year == 0)
        return; // not shown yet: no year table chosen
    const std::optional<int> number = typedRequestNumber();
    if (!number)
        return;
    runGuarded(m_context.messages(), [&] {
        m_exportPanel->hide();
        // load returns false for a number with no lines, which is treated as a new request: the
        // area is shown, the total cleared, and a single filled-in account is put into the header
        // through useAccount(0); focus goes to the source title in both cases.
        if (m_request->load(*number)) {
            loadHeader();
        } else {
            setEditingAreaVisible(true);
            m_totalBox->clear();
            // A single account is the one every new request uses.
            if (!fixedText(FixedInformationTable::kAccount).isEmpty()
                && fixedText(FixedInformationTable::kSecondAccount).isEmpty())
                useAccount(0);
        }
        m_sourceTitleBox->setFocus();
    });
}

// The page is cleared and the editing area hidden, leaving only the proposed number, until Enter
// in the number box loads it.
void FundRequestEditor::proposeNewNumber()
{
    if (m_year == 0)
        return;
    m_exportPanel->hide();
    clearPage();
    setEditingAreaVisible(false);
    runGuarded(m_context.messages(), [this] {
        m_requestNumberBox->setText(QString::number(m_request->proposeNumber()));
        m_requestNumberBox->setFocus();
    });
}

void FundRequestEditor::nextRequest()
{
    stepRequest(true);
}

void FundRequestEditor::previousRequest()
{
    stepRequest(false);
}

void FundRequestEditor::stepRequest(bool forward)
{
    if (m_year == 0)
        return;
    m_exportPanel->hide();
    QString number;
    // The number list is closed and reopened on every step, so it is read anew; if anything
    // throws, runGuarded reports it and the step does nothing more.
    if (!runGuarded(m_context.messages(), [&] {
            m_requestNumbers->close();
            RequestBook::openRequestList(*m_requestNumbers, m_year);
            if (m_requestNumbers->recordCount() == 0)
                return;
            // A number without lines is not in the list: the step starts from its first row.
            m_requestNumbers->locate(RequestTable::kRequestNumber, m_requestNumberBox->text());
            if (forward)
                m_requestNumbers->next(); // stays on the last row
            else
                m_requestNumbers->prior(); // stays on the first row
            number = m_requestNumbers->text(RequestTable::kRequestNumber);
        }))
        return;
    // An empty number after the walk means the year's list had no rows.
    if (number.isEmpty())
        m_context.messages().info(kNoRequestsThisYear);
    else
        loadRequestNumber(number);
}

// ---------------------------------------------------------------------------------------------
// Header entry

bool FundRequestEditor::eventFilter(QObject *watched, QEvent *event)
{
    // m_accountBox is not among these boxes and keeps its own colours.
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        // Every box is painted anew, so a focus move the window did not see (it was hidden) leaves
        // no box in the focus colour.
        for (QLineEdit *box : {m_requestNumberBox, m_sourceTitleBox, m_dateBox, m_bankBox, m_branchBox})
            if (box) // all of them exist once the window is built
                paintFocus(box, box->hasFocus());
    } else if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Enter is swallowed only when moveOnFromHeaderBox knows the box; from any other watched
        // widget it goes on to the dialog.
        if (isEnter(key) && moveOnFromHeaderBox(watched))
            return true;
        // F1 opens the source picker only from the source title box and only without modifiers.
        if (key->key() == Qt::Key_F1 && key->modifiers() == Qt::NoModifier && watched == m_sourceTitleBox) {
            openSourcePicker();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool FundRequestEditor::moveOnFromHeaderBox(QObject *box)
{
    // The Enter chain: number loads the request; source opens the picker when empty, else goes to
    // date; date is completed and goes to the account popup when no account is shown, else
    // straight to the grid; account to bank; bank to branch; branch to the lines.
    if (box == m_requestNumberBox) {
        loadRequest();
    } else if (box == m_sourceTitleBox) {
        if (m_sourceTitleBox->text().isEmpty())
            openSourcePicker();
        else
            m_dateBox->setFocus();
    } else if (box == m_dateBox) {
        completeDateBox();
        if (m_accountBox->currentText().isEmpty()) {
            m_accountBox->setFocus();
            m_accountBox->showPopup();
        } else {
            m_grid->setFocus();
            m_grid->goToColumn(RequestLinesGrid::ProjectNumber);
        }
    } else if (box == m_accountBox || box == m_accountBox->lineEdit()) {
        if (m_accountBox->currentText().isEmpty())
            m_accountBox->showPopup();
        else
            m_bankBox->setFocus();
    } else if (box == m_bankBox) {
        m_branchBox->setFocus();
    } else if (box == m_branchBox) {
        moveFromHeaderToLines();
    } else {
        return false;
    }
    return true;
}

void FundRequestEditor::completeDateBox()
{
    // Today's date is printed and only its last eight characters are passed, with the year, to
    // completeDate.
    const QString today = PersianDate::printNormal(m_context.clock().now().date()).right(8);
    const RequestBook::CompletedDate completed =
        RequestBook::completeDate(m_dateBox->text(), today, QString::number(m_year));
    // Too many digits only brings a note; the completed text is written to the box regardless.
    if (completed.tooLong)
        m_context.messages().info(QStringLiteral("تعداد اعداد زيادتر از استاندارد تاريخ مي باشد"));
    m_dateBox->setText(completed.text);
}

void FundRequestEditor::accountChosen(int index)
{
    // Only the two items reloadAccounts adds are acted on.
    if (index == 0 || index == 1)
        useAccount(index);
}

// 0 fills the box, bank and branch from the first account's columns; any other value from the
// second's.
void FundRequestEditor::useAccount(int account)
{
    using namespace FixedInformationTable;
    const bool first = account == 0;
    m_accountBox->setEditText(fixedText(first ? kAccount : kSecondAccount));
    m_bankBox->setText(fixedText(first ? kBank : kSecondBank));
    m_branchBox->setText(fixedText(first ? kBranch : kSecondBranch));
}

void FundRequestEditor::moveFromHeaderToLines()
{
    // Without a loaded request or a valid number the cursor stays in the header; a failed stamp is
    // reported but the cursor still moves to the project number column.
    if (!requireLoadedRequest() || !typedRequestNumber())
        return;
    m_grid->setFocus();
    runGuarded(m_context.messages(), [this] { writeHeaderIntoLine(); });
    m_grid->goToColumn(RequestLinesGrid::ProjectNumber);
}

void FundRequestEditor::openSourcePicker()
{
    // With no picker the call does nothing; the button bar stays hidden while the picker is open.
    auto *picker = m_context.sourcePicker();
    if (!picker)
        return;
    m_buttonBar->hide();
    // SingleShotConnection removes the handler after one finish, so opening the picker again does
    // not pile up handlers; cancelling leaves the source as it was.
    connect(
        picker, &QDialog::finished, this,
        [this, picker](int result) {
            if (result == QDialog::Accepted && picker->choice()) {
                m_sourceCode = picker->choice()->code;
                m_sourceTitleBox->setText(picker->choice()->title);
            }
            if (m_sourceTitleBox->text().isEmpty())
                m_sourceTitleBox->setFocus();
            else
                m_dateBox->setFocus();
            m_buttonBar->show();
        },
        Qt::SingleShotConnection);
    picker->showModal();
}

void FundRequestEditor::openRequestList()
{
    // The year is copied so the list opens for the one loaded when F1 was pressed.
    RequestList *list = m_context.requestList();
    if (!list || m_year == 0)
        return;
    const int year = m_year;
    m_buttonBar->hide();
    connect(
        list, &QDialog::finished, this,
        [this, list](int result) {
            // A chosen number is loaded exactly as if typed and entered.
            if (result == QDialog::Accepted && list->chosenNumber())
                loadRequestNumber(QString::number(*list->chosenNumber()));
            m_requestNumberBox->setFocus();
            m_buttonBar->show();
        },
        Qt::SingleShotConnection);
    list->openForYear(year);
}

// ---------------------------------------------------------------------------------------------
// The grid

void FundRequestEditor::openProjectPicker()
{
    if (!requireLoadedRequest())
        return;
    runProjectPicker({});
}

// afterwards runs once the choice, if any, is written and the cursor placed, whether the picker
// was accepted or cancelled.
void FundRequestEditor::runProjectPicker(const std::function<void()> &afterwards)
{
    auto *picker = m_context.projectPicker();
    if (!picker)
        return;
    picker->setSourceTitle(m_sourceTitleBox->text());
    connect(
        picker, &QDialog::finished, this,
        [this, picker, afterwards](int result) {
            if (result == QDialog::Accepted && picker->choice()) {
                const ChosenProject project = *picker->choice();
                runGuarded(m_context.messages(), [&] { m_request->putProject(project.number, project.title); });
            }
            m_grid->setFocus();
            // The cursor waits in the project number column while the line still lacks a project,
            // else goes to the title.
            m_grid->goToColumn(currentLineLacksProject() ? RequestLinesGrid::ProjectNumber
                                                         : RequestLinesGrid::ProjectTitle);
            if (afterwards)
                afterwards();
        },
        Qt::SingleShotConnection);
    picker->showModal();
}

void FundRequestEditor::moveOnFromGridCell(bool backwards)
{
    if (!requireLoadedRequest() || !typedRequestNumber())
        return;
    const int column = m_grid->currentColumn();
    // Enter in the project number column of a line without a project opens the picker; stamping
    // and stepping wait for it to close.
    if (column == RequestLinesGrid::ProjectNumber && currentLineLacksProject()) {
        // The walk goes on from the column the picker leaves the cursor in.
        runProjectPicker([this, backwards] {
            if (runGuarded(m_context.messages(), [this] { writeHeaderIntoLine(); }))
                stepToNextCell(backwards);
        });
        return;
    }
    // From any other column a missing project brings a warning and sends the cursor back; the
    // header is still stamped into the line.
    const bool warned = column != RequestLinesGrid::ProjectNumber && currentLineLacksProject();
    if (warned) {
        m_context.messages().warning(kMissingProject);
        m_grid->goToColumn(RequestLinesGrid::ProjectNumber);
    }
    if (!runGuarded(m_context.messages(), [this] { writeHeaderIntoLine(); }))
        return;
    // After the warning the cursor waits in the project number column.
    if (!warned)
        stepToNextCell(backwards);
}

// Columns ProjectNumber to Amount are stepped one by one: backwards one left, or from
// ProjectNumber to the prior line's Amount; forwards one right, or from Amount to the next line's
// ProjectNumber.
void FundRequestEditor::stepToNextCell(bool backwards)
{
    const int column = m_grid->currentColumn();
    runGuarded(m_context.messages(), [&] {
        if (backwards) {
            if (column > RequestLinesGrid::ProjectNumber) {
                m_grid->goToColumn(column - 1);
            } else {
                // On the first row the cursor stays on that row and only moves to Amount.
                if (m_lines->currentRow() > 0)
                    m_lines->prior(); // writes the line left
                m_grid->goToColumn(RequestLinesGrid::Amount);
            }
            return;
        }
        if (column < RequestLinesGrid::Amount) {
            m_grid->goToColumn(column + 1);
            return;
        }
        // For example on row 2 of 3 rows, 2 + 1 < 3 fails, so a new line is appended and given the
        // header before the cursor moves to its project number.
        if (m_lines->currentRow() + 1 < m_lines->recordCount()) {
            m_lines->next(); // writes the line left
        } else {
            m_lines->append();
            writeHeaderIntoLine();
        }
        m_grid->goToColumn(RequestLinesGrid::ProjectNumber);
    });
}

void FundRequestEditor::deleteCurrentLine()
{
    // A current row below 0 means there is no line to delete; the clerk is asked before the line
    // is removed.
    if (!requireLoadedRequest() || m_lines->currentRow() < 0)
        return;
    if (!m_context.messages().question(QStringLiteral("آيا رکورد فعلي حذف شود ؟")))
        return;
    runGuarded(m_context.messages(), [this] { m_lines->remove(); });
}

// ---------------------------------------------------------------------------------------------
// Save, delete, print, export

void FundRequestEditor::saveRequest()
{
    // RequestLines calls the callback while saving: it hides the panel, pops up the wait dialog
    // and hides the grid for the walk.
    if (!requireLoadedRequest() || !typedRequestNumber())
        return;
    bool lacksProject = false;
    std::optional<HiddenWhileWalking> hidden;
    const bool saved = runGuarded(m_context.messages(), [&] {
        lacksProject = m_request->save(headerFromBoxes(), [&] {
            m_exportPanel->hide();
            m_context.waitDialog()->popup();
            hidden.emplace(m_grid);
        });
    });
    // Shows the grid again even when the save threw, since runGuarded has caught it by here; the
    // missing-project warning then comes with the grid back.
    hidden.reset();
    if (lacksProject)
        m_context.messages().warning(kMissingProject);
    if (saved)
        showTotal();
}

void FundRequestEditor::deleteRequest()
{
    // The question comes first; an empty number box or closed lines then end the call without any
    // message.
    if (!m_context.messages().question(QStringLiteral("آيا کل اطلاعات شماره درخواست فعلي حذف شود ؟")))
        return;
    if (m_requestNumberBox->text().isEmpty() || !m_lines->isOpen())
        return;
    const std::optional<int> number = typedRequestNumber();
    if (!number)
        return;
    runGuarded(m_context.messages(), [&] {
        m_request->deleteRequest(*number);
        // Inside the guard, so a failed delete leaves the page as it was.
        clearPage();
    });
    // The page is empty: the clerk goes on with another request's number.
    m_requestNumberBox->setFocus();
}

void FundRequestEditor::printLetter()
{
    // Printing needs a number in the box and a loaded request, then a total that can be held.
    if (m_requestNumberBox->text().isEmpty() || !isRequestLoaded()) {
        m_context.messages().warning(kNothingToPrint);
        return;
    }
    if (!checkedTotal())
        return;
    // The box is non-empty here and takes only digits, so toInt gives the typed number.
    const int number = m_requestNumberBox->text().toInt();
    runGuarded(m_context.messages(), [&] {
        const ReportData letter = ReportDocuments::letter(ReportTable::fromDataset(*m_lines),
                                                          ReportTable::fromDataset(*m_fixedInformation),
                                                          m_context.signedIn().headerText);
        m_context.showReport(QString::fromLatin1(ReportDocuments::kLetter), letter, number, this);
    });
}

void FundRequestEditor::openExportPanel()
{
    if (!requireLoadedRequest())
        return;
    {
        // The grid is hidden only while the lines are checked; the scope ends before the panel is
        // shown, so the grid is visible again beneath it.
        const HiddenWhileWalking hidden(m_grid);
        if (m_request->anyLineLacksProject()) {
            m_context.messages().warning(kMissingProject);
            return;
        }
    }
    showExportPanel();
}

void FundRequestEditor::showExportPanel()
{
    m_exportPanel->showOver(m_grid);
}

bool FundRequestEditor::exportLines(const QString &transferPath)
{
    // The typed amount is committed first, so the export includes it; the export's result goes
    // back to the panel.
    m_grid->commitTypedAmount();
    // The grid is not repainted for every line walked.
    const HiddenWhileWalking hidden(m_grid);
    return TransferExport::exportRequest(transferPath, m_context.signedIn().agencyCode, *m_lines, headerFromBoxes(),
                                         m_context.messages());
}

} // namespace vajh
