/*
 * Runs a register window over one dataset: a heading, entry boxes bound to the current record, a
 * grid of rows, a filter panel, a counter and two button rows sharing one place. It moves between
 * states: Browse shows the bar of print, search, edit, new, delete and exit, while New, Edit and
 * Search swap it for the save/cancel panel and enable either the entry boxes or the filter.
 * Dataset signals reload the boxes, typed text reaches the record through writeEntryBoxes, and
 * save checks required values and duplicate keys through virtual hooks before writing and
 * refreshing. Dataset calls run under guarded, which reports their errors through the context's
 * messages.
 */
#include "ui/register_window.h"

#include "data/services/data_error.h"
#include "data/services/messages.h"
#include "data/services/number_format.h"
#include "data/store/columns.h"
#include "data/store/dataset_model.h"
#include "data/store/filter_expression.h"
#include "ui/accessible_names.h"
#include "ui/app_context.h"
#include "ui/application_title.h"
#include "ui/colours.h"
#include "ui/command_button.h"
#include "ui/digit_input.h"
#include "ui/filter_panel.h"
#include "ui/hover_colours.h"
#include "ui/record_grid.h"
#include "ui/run_guarded.h"
#include "ui/screen_fit.h"
#include "ui/wait_dialog.h"

#include <QAction>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace vajh {
namespace {

// Every command button of the window gets the same 92 by 32 size.
QPushButton *makeButton(const QString &name, const QString &caption, QWidget *parent)
{
    return makeCommandButton(parent, name, caption, QSize(92, 32));
}

// Fills a button panel with its coloured background, which lays the panel's buttons out in a row.
QFrame *addButtonBackground(QFrame *panel, const QString &objectName)
{
    // The panel's own layout has no margins so the coloured frame fills it; the returned frame's
    // layout, 10 and 6 pixels in from its edges with buttons 8 apart, is where callers add their
    // buttons.
    auto *panelLayout = new QHBoxLayout(panel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    auto *background = new QFrame(panel);
    background->setObjectName(objectName);
    paintBackground(background, Colours::kButtonBar);
    panelLayout->addWidget(background);
    auto *buttons = new QHBoxLayout(background);
    buttons->setContentsMargins(10, 6, 10, 6);
    buttons->setSpacing(8);
    return background;
}

} // namespace

RegisterWindow::RegisterWindow(AppContext &context, Description description, QWidget *parent)
    : QDialog(parent, kFixedDialogFrame), m_context(context), m_description(std::move(description))
{
    // With no saved fields listed, each entry box's field is saved, in box order.
    if (m_description.savedFields.isEmpty())
        for (const EntryBox &box : std::as_const(m_description.entryBoxes))
            m_description.savedFields.append(box.field);
    setObjectName(m_description.name);
    setLayoutDirection(Qt::RightToLeft);
    clearWindowTitle(this);

    // The dataset gets its table, update criteria and first sort here but is not opened; showSteps
    // opens it at every showing.
    m_records = new Dataset(this);
    m_records->setObjectName(Widgets::kRecords);
    m_records->setTable(m_description.table, m_description.columns);
    m_records->setUpdateCriteria(m_description.updateCriteria);
    m_records->setSort(m_description.initialSort);

    // Order matters: followRecords reloads the boxes buildWindow makes, and the keys must exist
    // before setBarShown enables or disables them.
    buildWindow();
    buildKeys();
    followRecords();

    setBarShown(true);
    m_filterPanel->hide();
    setEntryEnabled(false);
    paintEntryBoxes(Colours::kIdleEntryBox);
}

RegisterWindow::~RegisterWindow() = default;

void RegisterWindow::followRecords()
{
    // The entry boxes show the records as they stand; a box keeps what the clerk typed while the
    // row it belongs to changes underneath. The counter is not among them: it says how many rows
    // the window opened with.
    connect(m_records, &Dataset::rowsReset, this, [this] { loadEntryBoxes(false); });
    connect(m_records, &Dataset::currentRowChanged, this, [this] { loadEntryBoxes(false); });
    // A change to another row leaves the boxes alone; a change to the current one reloads only
    // boxes the clerk has not typed into.
    connect(m_records, &Dataset::rowChanged, this, [this](int row) {
        if (row == m_records->currentRow())
            loadEntryBoxes(true);
    });
}

void RegisterWindow::buildWindow()
{
    // An invalid colour leaves the window's usual background.
    if (m_description.background.isValid())
        paintBackground(this, m_description.background);

    auto *column = ScreenFit::fixedWindow(this, m_description.clientSize);
    column->setContentsMargins(12, 10, 12, 10);
    column->setSpacing(6);
    column->addWidget(buildHeading());
    column->addLayout(buildEntryStrip());
    buildFilterPanel();
    // The filter panel lies over the entry strip or under the grid, as the register chooses.
    if (m_description.filterPanelAtTop)
        column->addWidget(m_filterPanel);
    // Stretch 1: the grid takes all the height the other rows leave.
    column->addWidget(buildGrid(), 1);
    if (!m_description.filterPanelAtTop)
        column->addWidget(m_filterPanel);
    column->addLayout(buildCounter());
    column->addLayout(buildCommandRow());
    // The context menu needs m_grid, so it is built after buildGrid.
    buildContextMenu();
}

QLabel *RegisterWindow::buildHeading()
{
    auto *heading = new QLabel(m_description.heading, this);
    heading->setObjectName(Widgets::kHeading);
    heading->setAlignment(Qt::AlignCenter);
    // The heading text shades from black to red across its width.
    heading->setStyleSheet(QStringLiteral(
        "color: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 black, stop:1 red); font-weight: bold; font-size: 16px;"));
    return heading;
}

QGridLayout *RegisterWindow::buildEntryStrip()
{
    // Labels over the boxes that show the current record.
    auto *strip = new QGridLayout;
    const QList<EntryBox> &entries = m_description.entryBoxes;
    for (int i = 0; i < entries.size(); ++i) {
        const EntryBox &entry = entries.at(i);
        auto *label = new QLabel(entry.label, this);
        // Each label is named after its box with "Label" appended.
        label->setObjectName(entry.objectName + QStringLiteral("Label"));
        QLineEdit *box = makeEntryBox(entry);
        AccessibleNames::labelBox(label, box);
        strip->addWidget(label, 0, i);
        // A box with a picker shares its cell with a 32-pixel F1 button, the box taking the spare
        // width.
        if (entry.pickerButton.isEmpty()) {
            strip->addWidget(box, 1, i);
        } else {
            auto *boxRow = new QHBoxLayout;
            boxRow->setSpacing(2);
            boxRow->addWidget(box, 1);
            boxRow->addWidget(makePickerButton(entry));
            strip->addLayout(boxRow, 1, i);
        }
        // m_boxes keeps the order of entryBoxes; showSteps, loadEntryBoxes and writeEntryBoxes
        // match each box to its field by that index.
        m_boxes.append(box);
    }
    // With two or more boxes the second column takes the spare width, with one the only column
    // does; three boxes stretch column 1.
    strip->setColumnStretch(entries.size() > 1 ? 1 : 0, 1);
    return strip;
}

QLineEdit *RegisterWindow::makeEntryBox(const EntryBox &entry)
{
    auto *box = new QLineEdit(this);
    box->setObjectName(entry.objectName);
    box->setReadOnly(entry.readOnly);
    box->setMinimumWidth(entry.width);
    // The window filters every box's keys, so Enter can move from box to box.
    box->installEventFilter(this);
    // An empty pattern means no validator, and any text is accepted.
    if (!entry.accepts.isEmpty())
        box->setValidator(new QRegularExpressionValidator(QRegularExpression(entry.accepts), box));
    if (entry.takesDigits)
        acceptPersianDigits(box);
    // textEdited fires only for the clerk's own typing, not for setText, so loading the boxes
    // never starts an edit.
    connect(box, &QLineEdit::textEdited, this, [this, box] { startEditingRecord(box); });
    return box;
}

QPushButton *RegisterWindow::makePickerButton(const EntryBox &entry)
{
    auto *picker = new QPushButton(QStringLiteral("F1"), this);
    picker->setObjectName(entry.pickerButton);
    AccessibleNames::nameButton(picker, entry.pickerAction, QStringLiteral("F1"));
    picker->setAutoDefault(false);
    // The picker never takes focus from the boxes, and with autoDefault off Enter does not press
    // it.
    picker->setFocusPolicy(Qt::NoFocus);
    picker->setFixedWidth(32);
    m_pickerButtons.append(picker);
    return picker;
}

void RegisterWindow::startEditingRecord(QLineEdit *box)
{
    // Only in New or Edit, and only while the dataset still browses: once the first keystroke has
    // put it into edit, later ones return here.
    if (m_state != State::New && m_state != State::Edit)
        return;
    if (m_records->state() != Dataset::State::Browse)
        return;
    // Typing puts the record into edit; keep what was typed through the reload that follows.
    const QString typed = box->text();
    const int cursor = box->cursorPosition();
    guarded([this] { m_records->edit(); });
    box->setText(typed);
    box->setCursorPosition(cursor);
    // Marked modified so the reloads that follow and writeEntryBoxes treat the text as typed.
    box->setModified(true);
}

void RegisterWindow::buildFilterPanel()
{
    m_filterPanel = new FilterPanel(Widgets::kFilterPanel, m_description.filterRows,
                                    {QStringLiteral("فيلتر سازي "), m_description.filterCaptionBackground}, this);
    // Any change in the panel refilters the rows at once.
    connect(m_filterPanel, &FilterPanel::changed, this, [this] { applyFilter(); });
}

RecordGrid *RegisterWindow::buildGrid()
{
    QList<DatasetModel::Column> columns;
    QList<int> widths;
    for (const GridColumn &c : m_description.gridColumns) {
        columns.append({c.field, c.title});
        widths.append(c.width);
    }
    m_model = new DatasetModel(m_records, columns, this);
    // Every row is coloured by rowColour with black text; the hook gives an empty variant for
    // every other role.
    m_model->setRoleHook([this](int row, int, int role) -> QVariant {
        if (role == Qt::BackgroundRole)
            return rowColour(row);
        if (role == Qt::ForegroundRole)
            return QColor(Qt::black);
        return {};
    });

    m_grid = new RecordGrid(m_records, m_model, m_context.messages(), this);
    m_grid->setObjectName(Widgets::kGrid);
    AccessibleNames::nameBox(m_grid, m_description.heading.trimmed());
    m_grid->setSelectionColours(Colours::kSelectedRow, Qt::black);
    m_grid->setColumnWidths(widths);
    // A click on the grid cancels whatever change the dataset holds.
    connect(m_grid, &QTableView::clicked, this, [this] { dropPendingChange(); });
    return m_grid;
}

QHBoxLayout *RegisterWindow::buildCounter()
{
    auto *counter = new QHBoxLayout;
    m_counterCaption = new QLabel(QStringLiteral("تعداد ركورد ها :"), this);
    m_counterCaption->setObjectName(Widgets::kCounterCaption);
    m_counterLabel = new QLabel(this);
    m_counterLabel->setObjectName(Widgets::kCounter);
    setTextColour(m_counterLabel, Colours::kMaroon);
    counter->addWidget(m_counterCaption);
    counter->addWidget(m_counterLabel);
    counter->addStretch(1);
    return counter;
}

QHBoxLayout *RegisterWindow::buildCommandRow()
{
    // The bar and the panel must exist before the hover colouring takes their buttons.
    buildButtonBar();
    buildEntryPanel();
    // All eight buttons share one hover colouring, normal in the system face; moving over the
    // bar's background or the window's own resets them.
    m_hover = new HoverColouring({m_printButton, m_searchButton, m_editButton, m_newButton, m_deleteButton, m_exitButton, m_saveButton, m_cancelButton},
                               Colours::kButtonHover, HoverColouring::buttonFace(), this);
    m_hover->addResetArea(m_buttonBarBackground);
    m_hover->addResetArea(this);

    // The bar and the entry panel share one place: only one of them shows at a time.
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(m_buttonBar);
    row->addWidget(m_entryPanel);
    row->addStretch(1);
    return row;
}

void RegisterWindow::buildButtonBar()
{
    m_buttonBar = new QFrame(this);
    m_buttonBar->setObjectName(Widgets::kButtonBar);
    m_buttonBarBackground = addButtonBackground(m_buttonBar, Widgets::kButtonBarBackground);
    // Right to left: print, search, edit, new, delete, exit.
    m_printButton = makeButton(Widgets::kPrint, QStringLiteral("F12 چاپ "), m_buttonBarBackground);
    m_searchButton = makeButton(Widgets::kSearch, QStringLiteral("F9 جستجو"), m_buttonBarBackground);
    m_editButton = makeButton(Widgets::kEdit, QStringLiteral("F6 ويرايش"), m_buttonBarBackground);
    m_newButton = makeButton(Widgets::kNew, QStringLiteral("F5  جديد "), m_buttonBarBackground);
    m_deleteButton = makeButton(Widgets::kDelete, QStringLiteral("F7 حذف "), m_buttonBarBackground);
    m_exitButton = makeButton(Widgets::kExit, QStringLiteral("Esc  خروج "), m_buttonBarBackground);
    // Added in this order to a right-to-left window, print lands rightmost and exit leftmost.
    for (QPushButton *b : {m_printButton, m_searchButton, m_editButton, m_newButton, m_deleteButton, m_exitButton})
        m_buttonBarBackground->layout()->addWidget(b);
    connect(m_printButton, &QPushButton::clicked, this, [this] { printRecords(); });
    connect(m_searchButton, &QPushButton::clicked, this, [this] { startSearch(); });
    connect(m_editButton, &QPushButton::clicked, this, [this] { startEdit(); });
    connect(m_newButton, &QPushButton::clicked, this, [this] { startNew(); });
    connect(m_deleteButton, &QPushButton::clicked, this, [this] { deleteRecord(); });
    connect(m_exitButton, &QPushButton::clicked, this, [this] { exitOrCancel(); });
}

void RegisterWindow::buildEntryPanel()
{
    m_entryPanel = new QFrame(this);
    m_entryPanel->setObjectName(Widgets::kEntryPanel);
    QFrame *background = addButtonBackground(m_entryPanel, Widgets::kEntryPanelBackground);
    m_saveButton = makeButton(Widgets::kSave, QStringLiteral(" F2 ثبت "), background);
    // The cancel caption comes from the description, so it differs per register.
    m_cancelButton = makeButton(Widgets::kCancel, m_description.cancelCaption, background);
    background->layout()->addWidget(m_saveButton);
    background->layout()->addWidget(m_cancelButton);
    connect(m_saveButton, &QPushButton::clicked, this, [this] { saveOrSelect(); });
    connect(m_cancelButton, &QPushButton::clicked, this, [this] { cancelAction(); });
}

void RegisterWindow::buildContextMenu()
{
    m_contextMenu = new QMenu(this);
    m_contextMenu->setObjectName(Widgets::kSortMenu);
    for (const SortEntry &entry : m_description.sortEntries) {
        // An entry with an empty caption becomes a separator.
        if (entry.caption.isEmpty())
            m_contextMenu->addSeparator();
        else
            m_contextMenu->addAction(entry.caption, this, [this, ordering = entry.ordering] { sortBy(ordering); });
    }
    // Both the window and the grid raise the menu, each mapping the click point from its own
    // coordinates.
    for (QWidget *w : {static_cast<QWidget *>(this), static_cast<QWidget *>(m_grid)}) {
        w->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(w, &QWidget::customContextMenuRequested, this, [this, w](const QPoint &at) {
            // A register with no sort entries shows no menu at all.
            if (!m_contextMenu->actions().isEmpty())
                m_contextMenu->popup(w->mapToGlobal(at));
        });
    }
}

void RegisterWindow::sortBy(const QString &ordering)
{
    // Sorting leaves the record, which would write a new or edited one past the save's checks.
    if (m_state == State::New || m_state == State::Edit)
        return;
    // The ordering is captured by value, so each menu entry keeps its own.
    guarded([this, ordering] { m_records->setSort(ordering); });
}

QAction *RegisterWindow::addKey(const QString &objectName, const QString &caption, const QKeySequence &key,
                                std::function<void()> run)
{
    // WindowShortcut makes the key work anywhere in this window, also inside an entry box; the
    // action is added to the window so its shortcut is live.
    auto *action = new QAction(caption, this);
    action->setObjectName(objectName);
    action->setShortcut(key);
    action->setShortcutContext(Qt::WindowShortcut);
    connect(action, &QAction::triggered, this, [run = std::move(run)] { run(); });
    addAction(action);
    return action;
}

void RegisterWindow::buildKeys()
{
    // F2 works only off the bar and the five bar keys only on it, as setBarShown switches them;
    // Esc stays on and exitOrCancel decides what it means.
    m_saveKey = addKey(QStringLiteral("KeyF2"), QStringLiteral("ثبت"), Qt::Key_F2, [this] { saveOrSelect(); });
    m_barKeys = {
        addKey(QStringLiteral("KeyF5"), QStringLiteral("&ركورد جديد"), Qt::Key_F5, [this] { startNew(); }),
        addKey(QStringLiteral("KeyF6"), QStringLiteral("&ويرايش"), Qt::Key_F6, [this] { startEdit(); }),
        addKey(QStringLiteral("KeyF7"), QStringLiteral("&حذف"), Qt::Key_F7, [this] { deleteRecord(); }),
        addKey(QStringLiteral("KeyF9"), QStringLiteral("جستجو"), Qt::Key_F9, [this] { startSearch(); }),
        addKey(QStringLiteral("KeyF12"), QStringLiteral("&چاپ جدول"), Qt::Key_F12, [this] { printRecords(); }),
    };
    addKey(QStringLiteral("KeyEsc"), QStringLiteral("&خروج"), Qt::Key_Escape, [this] { exitOrCancel(); });
}

void RegisterWindow::focusGrid()
{
    m_grid->setFocus();
}

void RegisterWindow::setEntryPanelVisible(bool visible)
{
    m_entryPanel->setVisible(visible);
}

// Example: a filter leaves 3 rows while the cursor is still at row 7; this returns false until the
// cursor moves.
bool RegisterWindow::hasCurrentRow() const
{
    // The dataset announces a changed row set before it moves its cursor onto it.
    return m_records->isOpen() && m_records->currentRow() >= 0 && m_records->currentRow() < m_records->recordCount();
}

void RegisterWindow::requireOpenTable() const
{
    // Reading a field of a table that failed to open raises the data layer's own error.
    if (!m_records->isOpen())
        m_records->value(m_description.keyField);
}

// Each dataset call of the window goes through here, so its errors reach the clerk as messages.
bool RegisterWindow::guarded(const std::function<void()> &body)
{
    return runGuarded(m_context.messages(), body);
}

// ---------------------------------------------------------------------------------------------
// Showing, layouts, counter, rows

void RegisterWindow::showModal()
{
    // The window is shown even when a show step fails; the error has already been reported.
    guarded([this] { showSteps(); });
    bringUpModal(this);
}

void RegisterWindow::showSteps()
{
    m_filterPanel->hide();
    // Back to Browse first, so a window closed during an entry reopens browsing.
    showBrowseLayout();
    // Closing and reopening reloads the rows, so each showing starts from the store's contents.
    m_records->close();
    m_records->open();
    // A bound box takes no more characters than its text column holds.
    for (int i = 0; i < m_boxes.size(); ++i) {
        const Field &field = m_records->field(m_description.entryBoxes.at(i).field);
        // Example: a text column of size 30 limits its box to 30 characters; other field types and
        // size 0 leave the length unchanged.
        if (field.type == FieldType::Text && field.size > 0)
            m_boxes.at(i)->setMaxLength(field.size);
    }
    // The counter is set here, at each showing.
    updateCounter();
}

bool RegisterWindow::barShown() const
{
    // The entry panel and the filter panel stand in the bar's place in every other state.
    return m_state == State::Browse;
}

void RegisterWindow::setBarShown(bool shown)
{
    // The bar keys follow the bar and F2 follows the entry panel, so each key works only where its
    // button shows.
    m_buttonBar->setVisible(shown);
    m_entryPanel->setVisible(!shown);
    for (QAction *key : std::as_const(m_barKeys))
        key->setEnabled(shown);
    if (m_saveKey)
        m_saveKey->setEnabled(!shown);
}

void RegisterWindow::paintEntryBoxes(const QColor &colour)
{
    for (QLineEdit *box : std::as_const(m_boxes)) {
        QPalette palette = box->palette();
        // Base is the colour of a line edit's text area.
        palette.setColor(QPalette::Base, colour);
        box->setPalette(palette);
    }
}

void RegisterWindow::setEntryEnabled(bool enabled)
{
    for (QLineEdit *box : std::as_const(m_boxes))
        box->setEnabled(enabled);
    for (QPushButton *picker : std::as_const(m_pickerButtons))
        picker->setEnabled(enabled);
}

void RegisterWindow::showBrowseLayout()
{
    setEntryEnabled(false);
    m_filterPanel->hide();
    m_grid->setEnabled(true);
    paintEntryBoxes(Colours::kIdleEntryBox);
    setBarShown(true);
    m_state = State::Browse;
    // The register's hook runs last, after m_state is already Browse.
    afterBrowseLayout();
}

void RegisterWindow::showEntryLayout()
{
    setEntryEnabled(true);
    m_grid->setEnabled(false);
    paintEntryBoxes(Qt::white);
    // Leaves m_state to the caller; openEntryPanel sets it.
    setBarShown(false);
}

void RegisterWindow::updateCounter()
{
    // The rows of the table when the window was shown; saves, deletes, filters and prints leave it.
    const int count = m_records->recordCount();
    // Zero is written as "0" directly rather than through formatThousands.
    m_counterLabel->setText(count == 0 ? QStringLiteral("0") : formatThousands(qlonglong(count)));
}

QColor RegisterWindow::rowColour(int row) const
{
    // The current row is painted like the selection; the others alternate by 1-based number, so
    // row 0 takes the odd colour and row 1 the even.
    if (row == m_records->currentRow())
        return Colours::kSelectedRow;
    return (row + 1) % 2 == 0 ? Colours::kEvenRow : Colours::kOddRow;
}

void RegisterWindow::loadEntryBoxes(bool keepTyped)
{
    const bool hasRow = hasCurrentRow();
    for (int i = 0; i < m_boxes.size(); ++i) {
        QLineEdit *box = m_boxes.at(i);
        // With keepTyped, boxes the clerk has modified keep their text; every other box shows the
        // current row's field, or empty text when there is no row, and loses its mark.
        if (keepTyped && box->isModified())
            continue;
        box->setText(hasRow ? m_records->text(m_description.entryBoxes.at(i).field) : QString());
        box->setModified(false);
    }
}

void RegisterWindow::writeEntryBoxes()
{
    for (int i = 0; i < m_boxes.size(); ++i) {
        QLineEdit *box = m_boxes.at(i);
        // Only modified, writable boxes are written; the first one puts a browsing dataset into
        // edit, and untouched boxes leave their fields as the record holds them.
        if (!box->isModified() || box->isReadOnly())
            continue;
        if (m_records->state() == Dataset::State::Browse)
            m_records->edit();
        m_records->setValue(m_description.entryBoxes.at(i).field, box->text());
        box->setModified(false);
    }
}

// ---------------------------------------------------------------------------------------------
// Filter

QString RegisterWindow::filterExpression() const
{
    return m_filterPanel->expression();
}

void RegisterWindow::applyFilter()
{
    // The panel sets the dataset's filter itself.
    m_filterPanel->apply(*m_records);
}

// ---------------------------------------------------------------------------------------------
// Actions

void RegisterWindow::startNew()
{
    // Only from Browse; the key and the button both end here.
    if (!barShown())
        return;
    guarded([this] {
        requireOpenTable();
        // A register's beforeNew can refuse, and the window stays in Browse.
        if (!beforeNew())
            return;
        // The record first: if the dataset refuses it, the window stays as it was.
        m_records->append();
        openEntryPanel(PendingAction::New, State::New);
    });
}

void RegisterWindow::startEdit()
{
    if (!barShown())
        return;
    guarded([this] {
        requireOpenTable();
        if (!beforeEdit())
            return;
        // The key at the edit's start is kept for editChangesKey, to tell whether the save changes
        // it.
        m_editStartKey = recordKey();
        openEntryPanel(PendingAction::Edit, State::Edit);
    });
}

void RegisterWindow::openEntryPanel(PendingAction action, State state)
{
    showEntryLayout();
    m_filterPanel->hide();
    m_pendingAction = action;
    m_state = state;
    // Focus goes to the key box, and the save caption is restored after a search renamed it.
    keyBox()->setFocus();
    m_saveButton->setText(QStringLiteral(" F2 ثبت "));
    AccessibleNames::nameByCaption(m_saveButton);
}

void RegisterWindow::deleteRecord()
{
    if (!barShown() || !beforeDelete())
        return;
    guarded([this] {
        // No current row, no question asked.
        if (!hasCurrentRow())
            return;
        if (m_context.messages().question(QStringLiteral("آيا رکورد فعلي حذف شود ؟")))
            m_records->remove();
    });
}

void RegisterWindow::startSearch()
{
    if (!barShown())
        return;
    // Search keeps the grid enabled and the boxes disabled; applying at once shows the panel's
    // present conditions, and F2 or the renamed save button then picks the selected row.
    m_pendingAction = PendingAction::Search;
    m_state = State::Search;
    m_filterPanel->show();
    setBarShown(false);
    setEntryEnabled(false);
    paintEntryBoxes(Colours::kIdleEntryBox);
    m_grid->setEnabled(true);
    applyFilter();
    m_saveButton->setText(QStringLiteral("انتخاب ركورد"));
    AccessibleNames::nameByCaption(m_saveButton);
    m_filterPanel->box(0)->setFocus();
}

void RegisterWindow::printRecords()
{
    if (!barShown())
        return;
    guarded([this] {
        // The table is reopened after the preview, so the rows come back as stored.
        previewReport(m_context.signedIn().headerText, m_context.dateText());
        m_records->close();
        m_records->open();
    });
}

void RegisterWindow::exitOrCancel()
{
    // In Browse, Esc, exit and cancel close the table and the dialog; in any other state they drop
    // the entry or search.
    if (barShown()) {
        m_records->close();
        QDialog::reject();
        return;
    }
    cancelEntry();
}

void RegisterWindow::cancelAction()
{
    exitOrCancel();
}

void RegisterWindow::reject()
{
    // QDialog sends its close and Esc through reject, so they take the same path and never close
    // the window during an entry.
    exitOrCancel();
}

void RegisterWindow::cancelEntry()
{
    guarded([this] {
        // Marks are cleared before the cancel, because the reloads its signals start skip modified
        // boxes and would keep the typed text.
        for (QLineEdit *box : std::as_const(m_boxes))
            box->setModified(false); // typed text is dropped
        m_records->cancel();
        // A search's filter is dropped, so every row shows again.
        if (!m_records->filter().isEmpty())
            m_records->setFilter(QString());
        loadEntryBoxes(false);
    });
    // The browse layout and afterCancel run even when the data calls failed.
    showBrowseLayout();
    afterCancel();
}

void RegisterWindow::saveOrSelect()
{
    // In Browse, F2 does nothing.
    if (barShown())
        return;
    if (m_pendingAction == PendingAction::Search)
        selectRecord();
    else if (m_pendingAction == PendingAction::New || m_pendingAction == PendingAction::Edit)
        guarded([this] { save(); });
}

void RegisterWindow::selectRecord()
{
    guarded([this] {
        // The row key is read before the filter is dropped, since clearing it moves the cursor;
        // locate then finds the same record among all rows.
        const QVariant id = hasCurrentRow() ? m_records->value(kRowKey) : QVariant();
        m_records->setFilter(QString());
        // With no row selected the filter is still cleared and the cursor left where the dataset
        // puts it.
        if (!id.isNull())
            m_records->locate(kRowKey, id);
    });
    showBrowseLayout();
}

void RegisterWindow::dropPendingChange()
{
    guarded([this] {
        if (m_records->isOpen())
            m_records->cancel();
    });
}

QVariant RegisterWindow::recordKey() const
{
    // With no row the key is 0 for a number field and empty text otherwise. Example: text "42" on
    // a numeric field gives 42, and empty text gives 0 since toLongLong returns 0 on failure.
    if (!hasCurrentRow())
        return m_records->field(m_description.keyField).isNumeric() ? QVariant(0) : QVariant(QString());
    const QString text = m_records->text(m_description.keyField);
    if (m_records->field(m_description.keyField).isNumeric())
        return text.toLongLong();
    return text;
}

bool RegisterWindow::editChangesKey(const QVariant &key, const QVariantMap &) const
{
    // The default compares with the key at the edit's start; registers can override it using the
    // values.
    return key != m_editStartKey;
}

QString RegisterWindow::requiredValuesMessage(const QVariantMap &) const
{
    // No required values by default; a non-empty message refuses a new record.
    return {};
}

QString RegisterWindow::duplicateFilter(const QVariantMap &values) const
{
    // Example: a numeric key field code holding 42 gives "code = 42"; a text key is quoted by
    // FilterExpression.
    const QVariant key = values.value(m_description.keyField);
    if (m_records->field(m_description.keyField).isNumeric())
        return m_description.keyField + QStringLiteral(" = ") + QString::number(key.toLongLong());
    return m_description.keyField + QStringLiteral(" = ") + FilterExpression::quoted(key.toString());
}

void RegisterWindow::save()
{
    const bool isNew = m_pendingAction == PendingAction::New;
    // 1-2: what was typed goes into the record; then the values are read back from it.
    writeEntryBoxes();
    const QVariantMap values = recordValues();
    const QVariant key = recordKey();

    // 3: required values of a new record.
    if (isNew && refuseMissingValues(values))
        return;

    // The record is cancelled first, because the duplicate check filters the dataset; afterwards
    // the values read in step 2 are written again into an appended record or the located row.
    if (isNew || editChangesKey(key, values)) {
        m_records->cancel();
        // 4: a new key must not be taken already.
        if (keyIsTaken(values, key)) {
            refuseDuplicate(isNew, values);
            return;
        }
        // 5: write the values into a fresh record, or back into the edited row.
        m_records->setFilter(QString());
        returnToRecord(isNew, values);
        writeSavedValues(values, key);
        titleBox()->setFocus();
    } else {
        // 6: the key stayed; the record is written as it stands.
        m_records->edit();
    }
    // The wait dialog is popped up before the dataset refreshes.
    m_context.waitDialog()->popup();
    m_records->refresh();
    showBrowseLayout();
}

QVariantMap RegisterWindow::recordValues() const
{
    // Holds the row key, each saved field and the key field, each null when there is no current
    // row; a key field also among the saved ones is one entry.
    const bool hasRow = hasCurrentRow();
    auto valueOf = [&](const QString &field) { return hasRow ? m_records->value(field) : QVariant(); };
    QVariantMap values;
    values.insert(kRowKey, valueOf(kRowKey));
    for (const QString &field : std::as_const(m_description.savedFields))
        values.insert(field, valueOf(field));
    values.insert(m_description.keyField, valueOf(m_description.keyField));
    return values;
}

bool RegisterWindow::refuseMissingValues(const QVariantMap &values)
{
    const QString missing = requiredValuesMessage(values);
    // The message is shown only when it is non-empty, and a non-empty message refuses.
    if (!missing.isEmpty())
        m_context.messages().info(missing);
    return !missing.isEmpty();
}

void RegisterWindow::refuseDuplicate(bool isNew, const QVariantMap &values)
{
    // The filter is cleared and the window stays in entry, back on a fresh appended record or the
    // edited row, so the clerk can change the key; afterDuplicateAppend gets the refused values of
    // a new one.
    m_context.messages().info(duplicateMessage());
    m_records->setFilter(QString());
    returnToRecord(isNew, values);
    if (isNew)
        afterDuplicateAppend(values);
    keyBox()->setFocus();
}

bool RegisterWindow::keyIsTaken(const QVariantMap &values, const QVariant &key)
{
    // The key as recordKey read it replaces the stored one; any row matching it counts as taken.
    // For an edit this runs only when the key changed, so the row's own stored key is not what is
    // searched for.
    QVariantMap keyed = values;
    keyed.insert(m_description.keyField, key);
    m_records->setFilter(duplicateFilter(keyed));
    m_records->first();
    return m_records->recordCount() > 0;
}

void RegisterWindow::returnToRecord(bool isNew, const QVariantMap &values)
{
    // A new record is appended afresh; an edit finds its row again by its row key.
    if (isNew)
        m_records->append();
    else
        m_records->locate(kRowKey, values.value(kRowKey));
}

void RegisterWindow::writeSavedValues(const QVariantMap &values, const QVariant &key)
{
    m_records->edit();
    for (const QString &field : std::as_const(m_description.savedFields))
        m_records->setValue(field, values.value(field));
    // A number key goes in as the save read it: a cleared box is written as 0, not left empty.
    if (m_records->field(m_description.keyField).isNumeric())
        m_records->setValue(m_description.keyField, key);
}

// ---------------------------------------------------------------------------------------------
// Keys in the entry boxes

bool RegisterWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Only the entry boxes are handled here; every other object goes to QDialog.
    auto *box = qobject_cast<QLineEdit *>(watched);
    const int index = box ? int(m_boxes.indexOf(box)) : -1;
    if (index < 0)
        return QDialog::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Enter or Return moves to the next box in entry order and on the last one saves or
        // selects like F2; the key is consumed either way.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (index + 1 < m_boxes.size())
                m_boxes.at(index + 1)->setFocus();
            else
                saveOrSelect();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace vajh
