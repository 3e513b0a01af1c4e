/*
 * The absorption register window. A dataset of project rows feeds an AmountModel and an
 * AmountGrid, where only credit, allocation and absorbed become typeable once edit is pressed.
 * Before re-sorting, searching, saving or exporting, an action asks the grid to commit the amount
 * being typed and stops if the grid refuses it, so a half-typed amount never outlives those steps.
 * Dataset calls run inside runGuarded with the context's messages, and its result decides whether
 * a new sort is kept. m_searching and m_sortChoice carry state between showings, and showSteps
 * resets the rest each time the window is shown.
 */
#include "ui/absorption/absorption_register.h"

#include "data/services/messages.h"
#include "data/store/columns.h"
#include "data/store/dataset.h"
#include "transfer/transfer_export.h"
#include "ui/absorption/absorption_report_options.h"
#include "ui/absorption/amount_grid.h"
#include "ui/accessible_names.h"
#include "ui/app_context.h"
#include "ui/colours.h"
#include "ui/command_button.h"
#include "ui/filter_panel.h"
#include "ui/run_guarded.h"
#include "ui/screen_fit.h"
#include "ui/transfer/export_panel.h"
#include "ui/wait_dialog.h"

#include <QAction>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace vajh {
namespace {

const QString kTitle = QStringLiteral("جذب ارسالی به خزانه");

// One grid column: the dataset field shown, its heading and its width in pixels.
struct Column
{
    QLatin1StringView field;
    QString title;
    int width;
};

// Built once, on the first call. This order is the grid's column order. Dataset fields not listed
// here (row key, source code, mark) are not given to the model.
const QList<Column> &gridColumns()
{
    static const QList<Column> columns = {
        {ProjectTable::kNumber, QStringLiteral("شماره طرح"), 85},
        {ProjectTable::kTitle, QStringLiteral("عنوان طرح"), 316},
        {ProjectTable::kSourceTitle, QStringLiteral("منبع اعتباري"), 143},
        {ProjectTable::kCredit, QStringLiteral("اعتبار"), 130},
        {ProjectTable::kAllocation, QStringLiteral("تخصیص"), 130},
        {ProjectTable::kAbsorbed, QStringLiteral("مبلغ جذب"), 130},
    };
    return columns;
}

// A click leaves the focus in the grid, so an amount being typed stays open until the action takes it.
QPushButton *makeButton(const QString &name, const QString &caption, QWidget *parent)
{
    // Every button of the bar gets the same 100 by 32 size.
    return makeCommandButton(parent, name, caption, QSize(100, 32));
}

} // namespace

AbsorptionRegister::AbsorptionRegister(AppContext &context, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_context(context)
{
    setObjectName(kObjectName);
    setWindowTitle(kTitle);
    setLayoutDirection(Qt::RightToLeft);

    m_projects = new Dataset(this);
    m_projects->setObjectName(Widgets::kProjects);
    m_projects->setTable(ProjectTable::kName, {kRowKey, ProjectTable::kSourceCode, ProjectTable::kSourceTitle,
                                               ProjectTable::kNumber, ProjectTable::kTitle, ProjectTable::kAbsorbed,
                                               ProjectTable::kMark, ProjectTable::kCredit, ProjectTable::kAllocation});
    // The default row location: an amount another copy changed since it was read is not overwritten.

    buildWindow();
    buildKeys();
    // The window opens read only; setEditable also gives the grid its read-only background.
    setEditable(false);
}

AbsorptionRegister::~AbsorptionRegister() = default;

void AbsorptionRegister::buildWindow()
{
    // The returned layout is the column that the title, grid, panels and button bar are stacked
    // in.
    auto *column = ScreenFit::fixedWindow(this, QSize(1021, 584));
    column->setContentsMargins(10, 8, 10, 8);
    column->setSpacing(6);

    auto *band = new QLabel(kTitle, this);
    band->setObjectName(Widgets::kTitle);
    band->setAlignment(Qt::AlignCenter);
    band->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 18px; color: navy; padding: 4px;"));
    column->addWidget(band);

    buildGrid();
    column->addWidget(m_grid, 1);
    buildSearchPanel();
    column->addWidget(m_searchPanel);
    column->addWidget(buildSortPanel());
    column->addWidget(buildButtons());

    // The panel calls back with the chosen path, and exportProjects' result is returned to it.
    m_exportPanel = new ExportPanel(m_context, ExportPanel::absorption(),
                             [this](const QString &path) { return exportProjects(path); }, this);
}

void AbsorptionRegister::buildGrid()
{
    QList<DatasetModel::Column> columns;
    QList<int> widths;
    for (const Column &c : gridColumns()) {
        columns.append({c.field, c.title});
        widths.append(c.width);
    }
    // The amounts the clerk types; the rest of the row is read only.
    const QStringList amounts{ProjectTable::kCredit, ProjectTable::kAllocation, ProjectTable::kAbsorbed};
    m_model = new AmountModel(m_projects, columns, amounts, this);
    // Only the absorbed column is styled: centred navy text. Every other column and role gets an
    // empty QVariant from the hook.
    m_model->setRoleHook([this](int, int column, int role) -> QVariant {
        if (m_model->fieldAt(column) != ProjectTable::kAbsorbed)
            return {};
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignCenter);
        if (role == Qt::ForegroundRole)
            return Colours::kNavy;
        return {};
    });
    // The grid gets the same amounts list as the model, so the typeable columns are the same in
    // both.
    m_grid = new AmountGrid(m_projects, m_model, amounts, m_context.messages(), this);
    m_grid->setObjectName(Widgets::kGrid);
    AccessibleNames::nameBox(m_grid, QStringLiteral("طرح ها و مبالغ جذب"));
    m_grid->setColumnWidths(widths);
    m_grid->setAutoFillBackground(true);
}

void AbsorptionRegister::buildSearchPanel()
{
    m_searchPanel = new FilterPanel(
        Widgets::kSearchPanel,
        {{Widgets::kNumberFilter, QStringLiteral("شماره طرح"), ProjectTable::kNumber, FilterPanel::contains(QStringLiteral(" like  "))},
         {Widgets::kTitleFilter, QStringLiteral("عنوان طرح"), ProjectTable::kTitle, FilterPanel::contains()}},
        {QStringLiteral("فيلتر سازي "), {}}, this);
    // Every change of a search box re-filters, but applySearch does nothing while the search is
    // off.
    connect(m_searchPanel, &FilterPanel::changed, this, [this] { applySearch(); });
    // The panel shows only while m_searching is true.
    m_searchPanel->hide();
}

QFrame *AbsorptionRegister::buildSortPanel()
{
    auto *panel = new QFrame(this);
    panel->setObjectName(Widgets::kSortPanel);
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(6, 2, 6, 2);
    row->addWidget(new QLabel(QStringLiteral("مرتب سازی براساس :"), panel));
    m_sortByNumber = new QRadioButton(QStringLiteral("شماره طرح"), panel);
    m_sortByNumber->setObjectName(Widgets::kSortByNumber);
    m_sortBySource = new QRadioButton(QStringLiteral("منبع اعتباری"), panel);
    m_sortBySource->setObjectName(Widgets::kSortBySource);
    for (QRadioButton *sort : {m_sortByNumber, m_sortBySource})
        AccessibleNames::nameBox(sort, QStringLiteral("مرتب سازی براساس ") + sort->text());
    m_sortByNumber->setChecked(true);
    // The initial accepted sort. showSteps re-applies whatever m_sortChoice holds at each showing.
    m_sortChoice = m_sortByNumber;
    row->addWidget(m_sortByNumber);
    row->addWidget(m_sortBySource);
    row->addStretch(1);
    // Connected to clicked, not toggled, so the setChecked calls in sortBy do not run a sort
    // again.
    connect(m_sortByNumber, &QRadioButton::clicked, this, [this] { sortByNumber(); });
    connect(m_sortBySource, &QRadioButton::clicked, this, [this] { sortBySource(); });
    return panel;
}

QFrame *AbsorptionRegister::buildButtons()
{
    auto *bar = new QFrame(this);
    bar->setObjectName(Widgets::kButtonBar);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    // Right to left: export, print, search, edit, save, exit.
    m_exportButton = makeButton(Widgets::kExport, QStringLiteral("خروجی فایل"), bar);
    m_printButton = makeButton(Widgets::kPrint, QStringLiteral("F12 چاپ "), bar);
    m_searchButton = makeButton(Widgets::kSearch, QStringLiteral("F9 جستجو"), bar);
    m_editButton = makeButton(Widgets::kEdit, QStringLiteral("F6 ويرايش"), bar);
    m_saveButton = makeButton(Widgets::kSave, QStringLiteral(" F2 ثبت "), bar);
    m_exitButton = makeButton(Widgets::kExit, QStringLiteral("Esc  خروج "), bar);
    // Stretches on both sides centre the six buttons.
    row->addStretch(1);
    for (QPushButton *button : {m_exportButton, m_printButton, m_searchButton, m_editButton, m_saveButton, m_exitButton})
        row->addWidget(button);
    row->addStretch(1);
    connect(m_exportButton, &QPushButton::clicked, this, [this] { openExportPanel(); });
    connect(m_printButton, &QPushButton::clicked, this, [this] { openReportOptions(); });
    connect(m_searchButton, &QPushButton::clicked, this, [this] { toggleSearch(); });
    connect(m_editButton, &QPushButton::clicked, this, [this] { startEdit(); });
    connect(m_saveButton, &QPushButton::clicked, this, [this] { saveAmounts(); });
    connect(m_exitButton, &QPushButton::clicked, this, [this] { exitRegister(); });
    return bar;
}

void AbsorptionRegister::buildKeys()
{
    // The keys the buttons' captions name press those buttons.
    auto addKey = [this](const QString &name, const QKeySequence &key, QPushButton *button) {
        auto *action = new QAction(this);
        action->setObjectName(name);
        action->setShortcut(key);
        // With a window context the key works wherever the focus is inside this window.
        action->setShortcutContext(Qt::WindowShortcut);
        // A key press clicks the button, so it runs the same handler as the mouse.
        connect(action, &QAction::triggered, button, &QPushButton::click);
        addAction(action);
    };
    addKey(QStringLiteral("KeyF12"), Qt::Key_F12, m_printButton);
    addKey(QStringLiteral("KeyF9"), Qt::Key_F9, m_searchButton);
    addKey(QStringLiteral("KeyF6"), Qt::Key_F6, m_editButton);
    addKey(QStringLiteral("KeyF2"), Qt::Key_F2, m_saveButton);
    // Esc ends a search, wherever the focus is, and otherwise leaves the window.
    auto *escape = new QAction(this);
    escape->setObjectName(QStringLiteral("KeyEsc"));
    escape->setShortcut(Qt::Key_Escape);
    escape->setShortcutContext(Qt::WindowShortcut);
    connect(escape, &QAction::triggered, this, [this] { escapePressed(); });
    addAction(escape);
}

// ---------------------------------------------------------------------------------------------
// Showing and states

void AbsorptionRegister::showModal()
{
    // The dataset is reset and read before the window appears, so it never shows stale rows.
    prepareSnapshot();
    bringUpModal(this);
}

void AbsorptionRegister::prepareSnapshot()
{
    runGuarded(m_context.messages(), [this] { showSteps(); });
}

void AbsorptionRegister::showExportPanel()
{
    openExportPanel();
}

// Resets the window for a fresh showing. Typing is dropped first, so the close below meets no
// pending amount. The dataset is closed before its filter is cleared, so the reopen reads every
// project. The kept sort is then re-applied, and the cursor lands on the first row's credit.
void AbsorptionRegister::showSteps()
{
    m_grid->dropTyping();
    m_exportPanel->hide();
    m_searching = false;
    m_searchPanel->hide();
    m_projects->close();
    m_projects->setFilter(QString());
    m_projects->open();
    setEditable(false);
    sortBy(m_sortChoice);
    m_grid->setFocus();
    m_projects->first();
    m_grid->goToField(ProjectTable::kCredit);
}

bool AbsorptionRegister::isEditable() const
{
    return m_model->isEditable();
}

void AbsorptionRegister::setEditable(bool editable)
{
    m_model->setEditable(editable);
    QPalette colours = m_grid->palette();
    // White for editable and kReadOnlyGrid otherwise, so the clerk can see the mode.
    colours.setColor(QPalette::Base, editable ? QColor(Qt::white) : Colours::kReadOnlyGrid);
    m_grid->setPalette(colours);
}

void AbsorptionRegister::startEdit()
{
    setEditable(true);
    m_context.waitDialog()->popup();
    m_grid->setFocus();
    m_grid->goToField(ProjectTable::kCredit);
}

void AbsorptionRegister::saveAmounts()
{
    // A refused amount keeps the row as typed, and nothing is written.
    if (!m_grid->commitTyping())
        return;
    runGuarded(m_context.messages(), [this] {
        // A closed dataset has nothing to save.
        if (!m_projects->isOpen())
            return;
        // Editing an empty table would start a row, and this window adds none.
        if (m_projects->currentRow() >= 0)
            m_projects->edit();
        m_context.waitDialog()->popup();
        // Writes the current row when one of its amounts changed (an unchanged edit is dropped),
        // then re-reads the table; the current row stays the same row.
        m_projects->refresh();
    });
}

void AbsorptionRegister::exitRegister()
{
    // Closing drops an amount typed into a row that was not left yet.
    m_grid->dropTyping();
    m_exportPanel->hide();
    m_projects->close();
    done(QDialog::Rejected);
}

void AbsorptionRegister::escapePressed()
{
    // Outside a search, Esc leaves the window. Inside one, the typed amount must be committed
    // first, and a refusal keeps the search on.
    if (!isSearching()) {
        exitRegister();
        return;
    }
    if (!m_grid->commitTyping())
        return;
    endSearch();
    m_grid->setFocus();
}

void AbsorptionRegister::reject()
{
    // The window's close box acts as Esc does.
    escapePressed();
}

void AbsorptionRegister::openReportOptions()
{
    // The report reads the store through datasets of its own.
    AppContext::showModal(m_context.absorptionReportOptions());
}

void AbsorptionRegister::openExportPanel()
{
    // The panel is placed over the grid.
    m_exportPanel->showOver(m_grid);
}

// ---------------------------------------------------------------------------------------------
// Sort and search

void AbsorptionRegister::sortByNumber()
{
    sortBy(m_sortByNumber);
}

void AbsorptionRegister::sortBySource()
{
    sortBy(m_sortBySource);
}

// A failed setSort leaves m_sortChoice unchanged, and the last setChecked puts the radio back. For
// example, if a source sort fails while number sort is in force, the number radio is checked
// again.
void AbsorptionRegister::sortBy(QRadioButton *choice)
{
    // Sorting leaves the row; a refused amount being typed keeps the old order.
    if (!m_grid->commitTyping()) {
        // The radio the clerk clicked is already checked, so the one in force is checked again.
        m_sortChoice->setChecked(true);
        return;
    }
    // Sorting by source uses the source code, not its title.
    const QString field = choice == m_sortByNumber ? ProjectTable::kNumber : ProjectTable::kSourceCode;
    if (runGuarded(m_context.messages(), [&] { m_projects->setSort(field); }))
        m_sortChoice = choice;
    m_sortChoice->setChecked(true);
}

bool AbsorptionRegister::isSearching() const
{
    return m_searching;
}

void AbsorptionRegister::toggleSearch()
{
    if (!m_grid->commitTyping())
        return;
    if (isSearching()) {
        endSearch();
        m_grid->setFocus();
        return;
    }
    m_searching = true;
    m_searchPanel->show();
    applySearch();
    m_searchPanel->box(0)->setFocus();
}

void AbsorptionRegister::applySearch()
{
    if (!isSearching() || !m_grid->commitTyping())
        return;
    // The panel turns its boxes into the dataset's filter.
    m_searchPanel->apply(*m_projects);
}

void AbsorptionRegister::endSearch()
{
    // A second call, e.g. from Esc after export, does nothing.
    if (!isSearching())
        return;
    m_searching = false;
    m_searchPanel->hide();
    // The row found stays the current row of the whole list.
    runGuarded(m_context.messages(), [this] {
        // The row key is read before the filter is cleared. An empty result gives a null id, and
        // no locate is attempted.
        const QVariant id = m_projects->currentRow() >= 0 ? m_projects->value(kRowKey) : QVariant();
        m_projects->setFilter(QString());
        if (!id.isNull())
            m_projects->locate(kRowKey, id);
    });
}

// ---------------------------------------------------------------------------------------------
// Export

bool AbsorptionRegister::exportProjects(const QString &transferPath)
{
    if (!m_grid->commitTyping())
        return false;
    // Every project goes into the file, whatever the search shows; the search is over, boxes and all.
    endSearch();
    // Boxes are cleared after the search is off, so the changed signal's applySearch returns at
    // once.
    m_searchPanel->clearBoxes();
    // The grid is not repainted for every row walked.
    m_grid->setUpdatesEnabled(false);
    // The guard turns updates back on when the export returns and also when it throws.
    const auto repaint = qScopeGuard([this] { m_grid->setUpdatesEnabled(true); });
    // The dataset now carries no filter and keeps the sort in force. The signed-in agency code is
    // passed along with the path.
    return TransferExport::exportAbsorption(transferPath, m_context.signedIn().agencyCode, *m_projects, m_context.messages());
}

} // namespace vajh
