/*
 * Shows the projects of table list_tarh in a fixed-size, right-to-left dialog. Their credit,
 * allocation and absorbed amounts can be typed into only after the edit button unlocks the grid.
 * One Dataset, projects, feeds an AmountModel and the AmountGrid that shows it. Nearly every
 * action first asks the grid to commit an amount being typed and stops if that is refused. The
 * constructor builds the widgets, then the shortcut keys, then calls setEditable, which needs both
 * model and grid. showModal resets everything through showSteps, and dataset calls run inside
 * runGuarded with the context's messages.
 */
#include "absorption/absorption_register.h"

#include "absorption/amount_grid.h"
#include "app/app_context.h"
#include "data/dataset.h"
#include "data/filter_expression.h"
#include "data/messages.h"
#include "transfer/export_panel.h"
#include "transfer/transfer_export.h"
#include "ui/colours.h"
#include "ui/filter_panel.h"
#include "ui/run_guarded.h"
#include "ui/wait_dialog.h"

#include <QAction>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScreen>
#include <QVBoxLayout>

namespace vajh {
namespace {

// Passed through toolkitColour as the grid's background while it is read-only; setEditable uses
// white while editable.
const int kReadOnlyGridColour = 15263976; // light grey
// Text colour of the absorbed-amount column, returned by the model's role hook.
const QColor kNavy(0, 0, 128);
const QString kTitle = QStringLiteral("جذب ارسالی به خزانه");

// These three names are used together: in the table's field list, as the amount fields given to
// the model and the grid, and as the field the grid lands on.
const QString kCredit = QStringLiteral("atbar");
const QString kAllocation = QStringLiteral("takhsis");
const QString kAbsorbed = QStringLiteral("jazb");

// One grid column: the dataset field shown, its heading, and the width handed to setColumnWidths.
struct Column
{
    const char *field;
    QString title;
    int width;
};

// Built on first call. buildGrid splits it into the model's columns and the grid's widths, so both
// keep the same order.
const QList<Column> &gridColumns()
{
    static const QList<Column> columns = {
        {"cod_tarh", QStringLiteral("شماره طرح"), 85},
        {"onvan_tarh", QStringLiteral("عنوان طرح"), 316},
        {"onvan_manb", QStringLiteral("منبع اعتباري"), 143},
        {"atbar", QStringLiteral("اعتبار"), 130},
        {"takhsis", QStringLiteral("تخصیص"), 130},
        {"jazb", QStringLiteral("مبلغ جذب"), 130},
    };
    return columns;
}

QPushButton *makeButton(const QString &name, const QString &caption, QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    // Not auto-default, so pressing Enter in the dialog does not click whichever button last had
    // focus.
    button->setAutoDefault(false);
    // A click leaves the focus in the grid, so an amount being typed stays open until the action takes it.
    button->setFocusPolicy(Qt::TabFocus);
    button->setMinimumSize(100, 32);
    return button;
}

} // namespace

// With CustomizeWindowHint and only WindowTitleHint, the title bar has no close button, so leaving
// goes through the exit button, Esc or reject.
AbsorptionRegister::AbsorptionRegister(AppContext &context, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_context(context)
{
    setObjectName(QStringLiteral("TForm7"));
    setWindowTitle(kTitle);
    setLayoutDirection(Qt::RightToLeft);
    setFixedSize(1021, 584);
    // Centred on the primary screen; with no screen the window stays where Qt put it.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    projects = new Dataset(this);
    projects->setObjectName(QStringLiteral("list_tarh"));
    // ID lets endSearch find the same row again after the filter is dropped, and Cod_manb is the
    // second sort order.
    projects->setTable(QStringLiteral("list_tarh"),
                       {QStringLiteral("ID"), QStringLiteral("Cod_manb"), QStringLiteral("onvan_manb"),
                        QStringLiteral("cod_tarh"), QStringLiteral("onvan_tarh"), kAbsorbed, QStringLiteral("tik"),
                        kCredit, kAllocation});
    // The default row location: an amount another copy changed since it was read is not overwritten.

    buildWindow();
    // Runs after buildWindow because each key is bound to a button pointer that buildWindow
    // creates.
    buildKeys();
    // The window starts read-only; RzBitBtn3Click is the only place here that unlocks it.
    setEditable(false);
}

AbsorptionRegister::~AbsorptionRegister() = default;

void AbsorptionRegister::buildWindow()
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(10, 8, 10, 8);
    column->setSpacing(6);

    auto *band = new QLabel(kTitle, this);
    band->setObjectName(QStringLiteral("TitleBand"));
    band->setAlignment(Qt::AlignCenter);
    band->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 18px; color: navy; padding: 4px;"));
    column->addWidget(band);

    buildGrid();
    column->addWidget(DBGrid1, 1);
    buildSearchPanel();
    column->addWidget(searchPanel);
    column->addWidget(buildSortPanel());
    column->addWidget(buildButtons());

    // Not added to the layout; RzBitBtn4Click shows it over the grid, and it calls exportProjects
    // with the path it chooses.
    Panel3 = new ExportPanel(m_context, ExportPanel::absorption(),
                             [this](const QString &path) { return exportProjects(path); }, this);
}

void AbsorptionRegister::buildGrid()
{
    QList<DatasetModel::Column> columns;
    QList<int> widths;
    for (const Column &c : gridColumns()) {
        columns.append({QLatin1String(c.field), c.title});
        widths.append(c.width);
    }
    model = new AmountModel(projects, columns, {kCredit, kAllocation, kAbsorbed}, this);
    // Only the absorbed column is centred and navy; for every other column and role the hook
    // returns an empty QVariant.
    model->setRoleHook([this](int, int column, int role) -> QVariant {
        if (model->fieldAt(column) != kAbsorbed)
            return {};
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignCenter);
        if (role == Qt::ForegroundRole)
            return kNavy;
        return {};
    });
    DBGrid1 = new AmountGrid(projects, model, {kCredit, kAllocation, kAbsorbed}, m_context.messages(), this);
    DBGrid1->setColumnWidths(widths);
    DBGrid1->setAutoFillBackground(true);
}

void AbsorptionRegister::buildSearchPanel()
{
    searchPanel = new QFrame(this);
    searchPanel->setObjectName(QStringLiteral("SearchPanel"));
    // The two boxes go in grid columns 1 and 2, and column 2 is stretched so the title box takes
    // the spare width.
    QGridLayout *grid = layOutFilterPanel(searchPanel, QStringLiteral("فيلتر سازي "));
    auto addBox = [&](const QString &name, const QString &label, int column) {
        auto *caption = new QLabel(label, searchPanel);
        caption->setAlignment(Qt::AlignCenter);
        auto *box = new QLineEdit(searchPanel);
        box->setObjectName(name);
        grid->addWidget(caption, 0, column);
        grid->addWidget(box, 1, column);
        // Every keystroke re-applies the whole filter from both boxes.
        connect(box, &QLineEdit::textChanged, this, [this] { applySearch(); });
        return box;
    };
    numberFilterBox = addBox(QStringLiteral("NumberFilter"), QStringLiteral("شماره طرح"), 1);
    titleFilterBox = addBox(QStringLiteral("TitleFilter"), QStringLiteral("عنوان طرح"), 2);
    grid->setColumnStretch(2, 1);
    // Hidden at start; isSearching reads this visibility as the search state.
    searchPanel->hide();
}

QFrame *AbsorptionRegister::buildSortPanel()
{
    auto *panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("SortPanel"));
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(6, 2, 6, 2);
    row->addWidget(new QLabel(QStringLiteral("مرتب سازی براساس :"), panel));
    RadioButton1 = new QRadioButton(QStringLiteral("شماره طرح"), panel);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton2 = new QRadioButton(QStringLiteral("منبع اعتباری"), panel);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    RadioButton1->setChecked(true);
    // m_sortChoice holds the last order actually applied, so sortBy can re-check its button when a
    // change is refused.
    m_sortChoice = RadioButton1;
    row->addWidget(RadioButton1);
    row->addWidget(RadioButton2);
    row->addStretch(1);
    // clicked, unlike toggled, is not emitted by setChecked, so sortBy re-checking a button does
    // not call sortBy again.
    connect(RadioButton1, &QRadioButton::clicked, this, [this] { RadioButton1Click(); });
    connect(RadioButton2, &QRadioButton::clicked, this, [this] { RadioButton2Click(); });
    return panel;
}

QFrame *AbsorptionRegister::buildButtons()
{
    auto *bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("Panel1"));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    // Right to left: export, print, search, edit, save, exit.
    RzBitBtn4 = makeButton(QStringLiteral("RzBitBtn4"), QStringLiteral("خروجی فایل"), bar);
    RzBitBtn1 = makeButton(QStringLiteral("RzBitBtn1"), QStringLiteral("F12 چاپ "), bar);
    RzBitBtn2 = makeButton(QStringLiteral("RzBitBtn2"), QStringLiteral("F9 جستجو"), bar);
    RzBitBtn3 = makeButton(QStringLiteral("RzBitBtn3"), QStringLiteral("F6 ويرايش"), bar);
    RzBitBtn7 = makeButton(QStringLiteral("RzBitBtn7"), QStringLiteral(" F2 ثبت "), bar);
    RzBitBtn6 = makeButton(QStringLiteral("RzBitBtn6"), QStringLiteral("Esc  خروج "), bar);
    row->addStretch(1);
    for (QPushButton *button : {RzBitBtn4, RzBitBtn1, RzBitBtn2, RzBitBtn3, RzBitBtn7, RzBitBtn6})
        row->addWidget(button);
    row->addStretch(1);
    connect(RzBitBtn4, &QPushButton::clicked, this, [this] { RzBitBtn4Click(); });
    connect(RzBitBtn1, &QPushButton::clicked, this, [this] { RzBitBtn1Click(); });
    connect(RzBitBtn2, &QPushButton::clicked, this, [this] { RzBitBtn2Click(); });
    connect(RzBitBtn3, &QPushButton::clicked, this, [this] { RzBitBtn3Click(); });
    connect(RzBitBtn7, &QPushButton::clicked, this, [this] { RzBitBtn7Click(); });
    connect(RzBitBtn6, &QPushButton::clicked, this, [this] { RzBitBtn6Click(); });
    return bar;
}

void AbsorptionRegister::buildKeys()
{
    // The keys the buttons' captions name press those buttons.
    auto addKey = [this](const QString &name, const QKeySequence &key, QPushButton *button) {
        auto *action = new QAction(this);
        action->setObjectName(name);
        action->setShortcut(key);
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, button, &QPushButton::click);
        addAction(action);
    };
    addKey(QStringLiteral("KeyF12"), Qt::Key_F12, RzBitBtn1);
    addKey(QStringLiteral("KeyF9"), Qt::Key_F9, RzBitBtn2);
    addKey(QStringLiteral("KeyF6"), Qt::Key_F6, RzBitBtn3);
    addKey(QStringLiteral("KeyF2"), Qt::Key_F2, RzBitBtn7);
    // Esc is bound like the others; QDialog's own Escape handling ends in reject, which also runs
    // RzBitBtn6Click.
    addKey(QStringLiteral("KeyEsc"), Qt::Key_Escape, RzBitBtn6);
}

// ---------------------------------------------------------------------------------------------
// Showing and states

void AbsorptionRegister::showModal()
{
    // Fills the window before it appears; show returns at once, unlike exec, while
    // ApplicationModal blocks the other windows.
    prepareSnapshot();
    setWindowModality(Qt::ApplicationModal);
    show();
    activateWindow();
}

void AbsorptionRegister::prepareSnapshot()
{
    runGuarded(m_context.messages(), [this] { showSteps(); });
}

void AbsorptionRegister::showExportPanel()
{
    RzBitBtn4Click();
}

void AbsorptionRegister::showSteps()
{
    // Typing is dropped before the dataset is closed, and the filter is cleared while closed, so
    // open reads every row in the remembered order.
    DBGrid1->dropTyping();
    Panel3->hide();
    searchPanel->hide();
    projects->close();
    projects->setFilter(QString());
    projects->open();
    setEditable(false);
    sortBy(m_sortChoice);
    DBGrid1->setFocus();
    projects->first();
    DBGrid1->goToField(kCredit);
}

bool AbsorptionRegister::isEditable() const
{
    // The editable flag lives in the model; the grid only reflects it in its background colour.
    return model->isEditable();
}

void AbsorptionRegister::setEditable(bool editable)
{
    model->setEditable(editable);
    QPalette colours = DBGrid1->palette();
    colours.setColor(QPalette::Base, editable ? QColor(Qt::white) : toolkitColour(kReadOnlyGridColour));
    DBGrid1->setPalette(colours);
}

void AbsorptionRegister::RzBitBtn3Click()
{
    setEditable(true);
    m_context.waitDialog()->popup();
    DBGrid1->setFocus();
    DBGrid1->goToField(kCredit);
}

void AbsorptionRegister::RzBitBtn7Click()
{
    // A refused amount stops the save and keeps the typed text in the grid.
    if (!DBGrid1->commitTyping())
        return;
    runGuarded(m_context.messages(), [this] {
        // Nothing is saved when the dataset is closed.
        if (!projects->isOpen())
            return;
        // Editing an empty table would start a row, and this window adds none.
        if (projects->currentRow() >= 0)
            projects->edit();
        m_context.waitDialog()->popup();
        // Writes the current row when one of its amounts changed (an unchanged edit is dropped),
        // then re-reads the table; the current row stays the same row.
        projects->refresh();
    });
}

void AbsorptionRegister::RzBitBtn6Click()
{
    // Closing drops an amount typed into a row that was not left yet.
    DBGrid1->dropTyping();
    // The dataset is closed on every exit, so the next showModal reopens it through showSteps.
    Panel3->hide();
    projects->close();
    done(QDialog::Rejected);
}

// Every reject path, Esc included, runs the same closing steps as the exit button.
void AbsorptionRegister::reject()
{
    RzBitBtn6Click();
}

void AbsorptionRegister::RzBitBtn1Click()
{
    // The report reads the store through datasets of its own.
    m_context.showModal(QStringLiteral("TForm10"));
}

void AbsorptionRegister::RzBitBtn4Click()
{
    Panel3->showOver(DBGrid1);
}

// ---------------------------------------------------------------------------------------------
// Sort and search

void AbsorptionRegister::RadioButton1Click()
{
    sortBy(RadioButton1);
}

void AbsorptionRegister::RadioButton2Click()
{
    sortBy(RadioButton2);
}

void AbsorptionRegister::sortBy(QRadioButton *choice)
{
    // Sorting leaves the row; a refused amount being typed keeps the old order.
    if (!DBGrid1->commitTyping()) {
        // The click has already checked the new button; this puts the check back on the order
        // still in force.
        m_sortChoice->setChecked(true);
        return;
    }
    // RadioButton1 sorts by cod_tarh; any other choice sorts by Cod_manb.
    const QString field = choice == RadioButton1 ? QStringLiteral("cod_tarh") : QStringLiteral("Cod_manb");
    // m_sortChoice changes only when setSort succeeded. Whichever order is in force is then
    // re-checked, so a failed sort shows the old button again.
    if (runGuarded(m_context.messages(), [&] { projects->setSort(field); }))
        m_sortChoice = choice;
    m_sortChoice->setChecked(true);
}

bool AbsorptionRegister::isSearching() const
{
    // isHidden is true only for an explicit hide, so this holds before the dialog is first shown,
    // when isVisible would be false for every child.
    return !searchPanel->isHidden();
}

void AbsorptionRegister::RzBitBtn2Click()
{
    if (!DBGrid1->commitTyping())
        return;
    // The search button toggles: a second press drops the filter and returns focus to the grid.
    if (isSearching()) {
        endSearch();
        DBGrid1->setFocus();
        return;
    }
    searchPanel->show();
    // The boxes keep their text from the last search, so reopening filters again at once.
    applySearch();
    numberFilterBox->setFocus();
}

void AbsorptionRegister::applySearch()
{
    // A box changing while the panel is hidden, or while a refused amount is being typed, leaves
    // the filter as it was.
    if (!isSearching() || !DBGrid1->commitTyping())
        return;
    QStringList parts;
    // Each filled box adds one like clause, and the clauses are joined with " and ". With both
    // boxes empty the filter is the empty string and every row shows.
    if (!numberFilterBox->text().isEmpty())
        parts.append(QStringLiteral("cod_tarh like  ") + FilterExpression::containsPattern(numberFilterBox->text()));
    if (!titleFilterBox->text().isEmpty())
        parts.append(QStringLiteral("onvan_tarh like ") + FilterExpression::containsPattern(titleFilterBox->text()));
    runGuarded(m_context.messages(), [&] { projects->setFilter(parts.join(QStringLiteral(" and "))); });
}

void AbsorptionRegister::endSearch()
{
    if (!isSearching())
        return;
    searchPanel->hide();
    // The row found stays the current row of the whole list.
    runGuarded(m_context.messages(), [this] {
        // The ID is read before the filter is cleared; with no current row it stays null and no
        // locate is tried.
        const QVariant id = projects->currentRow() >= 0 ? projects->value(QStringLiteral("ID")) : QVariant();
        projects->setFilter(QString());
        if (!id.isNull())
            projects->locate(QStringLiteral("ID"), id);
    });
}

// ---------------------------------------------------------------------------------------------
// Export

bool AbsorptionRegister::exportProjects(const QString &transferPath)
{
    // A refused amount makes the export report false back to the export panel.
    if (!DBGrid1->commitTyping())
        return false;
    // Every project goes into the file, whatever the search shows.
    endSearch();
    // The grid is not repainted for every row walked.
    DBGrid1->setUpdatesEnabled(false);
    // The scope guard re-enables painting on every way out of this function.
    const auto repaint = qScopeGuard([this] { DBGrid1->setUpdatesEnabled(true); });
    return TransferExport::exportAbsorption(transferPath, m_context.agencyCode(), *projects, m_context.messages());
}

} // namespace vajh
