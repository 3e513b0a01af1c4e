/*
 * Builds the shared picker dialog from a subclass's Description: a Dataset list shown in a
 * RecordGrid through a DatasetModel, an optional FilterPanel, and accept and cancel buttons. Each
 * showing drops the old choice, reopens the list and reapplies the boxes' filter. Accept runs
 * takeChoice under runGuarded and closes only if it succeeds. Cancel, Esc and reject drop the
 * choice. Both paths go through closeWith, which closes the list before done().
 */
#include "ui/registers/picker_window.h"

#include "data/services/data_error.h"
#include "data/services/messages.h"
#include "data/store/dataset.h"
#include "data/store/dataset_model.h"
#include "ui/accessible_names.h"
#include "ui/app_context.h"
#include "ui/application_title.h"
#include "ui/colours.h"
#include "ui/run_guarded.h"
#include "ui/screen_fit.h"

#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vajh {
namespace {

// Every button is at least 110 by 32 and gets its accessible name from its caption.
QPushButton *makeButton(const QString &name, const QString &caption, QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setMinimumSize(110, 32);
    AccessibleNames::nameByCaption(button);
    return button;
}

} // namespace

PickerWindow::PickerWindow(AppContext &context, Description description, QWidget *parent)
    : QDialog(parent, kFixedDialogFrame), m_context(context), m_description(std::move(description))
{
    setObjectName(m_description.name);
    setLayoutDirection(Qt::RightToLeft);
    clearWindowTitle(this);

    m_list = new Dataset(this);
    m_list->setObjectName(Widgets::kList);

    QList<DatasetModel::Column> columns;
    for (const Column &c : std::as_const(m_description.columns))
        columns.append({c.field, c.title});
    m_model = new DatasetModel(m_list, columns, this);
    // Cell text is always black, and columns marked centred are centred. value() returns a default
    // Column for an index past the description's columns, so such a column reads as not centred.
    // An empty QVariant leaves every other role to the model.
    m_model->setRoleHook([this](int, int column, int role) -> QVariant {
        if (role == Qt::ForegroundRole)
            return QColor(Qt::black);
        if (role == Qt::TextAlignmentRole && m_description.columns.value(column).centred)
            return int(Qt::AlignCenter);
        return {};
    });

    auto *layout = ScreenFit::fixedWindow(this, m_description.clientSize);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(8);

    m_grid = new RecordGrid(m_list, m_model, m_context.messages(), this);
    m_grid->setObjectName(Widgets::kGrid);
    AccessibleNames::nameBox(m_grid, m_description.listName);
    // Several rows may be marked; only the current one is taken.
    m_grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    QList<int> widths;
    for (const Column &c : std::as_const(m_description.columns))
        widths.append(c.width);
    m_grid->setColumnWidths(widths);
    m_grid->installEventFilter(this);
    // With highlightUnfocused set, the selection is painted here once and stays. Otherwise it
    // starts unpainted, and eventFilter paints it only while the grid has focus.
    paintSelection(m_description.highlightUnfocused);
    connect(m_grid, &QTableView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.isValid())
            acceptChoice();
    });
    layout->addWidget(m_grid, 1);

    if (!m_description.filterRows.isEmpty()) {
        m_filterPanel = new FilterPanel(Widgets::kFilterPanel, m_description.filterRows, {QStringLiteral("فيلتر سازي"), {}}, this);
        connect(m_filterPanel, &FilterPanel::changed, this, [this] { applyFilter(); });
        connect(m_filterPanel, &FilterPanel::boxPressed, this, [this] { applyFilter(); });
        layout->addWidget(m_filterPanel);
    }

    // Right to left: accept, then cancel. Enter presses accept wherever the focus is, so no other
    // button may take Enter for itself.
    m_acceptButton = makeButton(Widgets::kAccept, QStringLiteral("قبول &Enter"), this);
    m_cancelButton = makeButton(Widgets::kCancel, QStringLiteral("انصراف &Esc"), this);
    // Neither button is auto-default, so a focused cancel button cannot take Enter. Accept alone
    // is the default and gets Enter.
    m_cancelButton->setAutoDefault(false);
    m_acceptButton->setAutoDefault(false);
    m_acceptButton->setDefault(true);
    connect(m_acceptButton, &QPushButton::clicked, this, [this] { acceptChoice(); });
    connect(m_cancelButton, &QPushButton::clicked, this, [this] { cancelChoice(); });
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_acceptButton);
    buttons->addWidget(m_cancelButton);
    buttons->addStretch(1);
    layout->addLayout(buttons);
}

PickerWindow::~PickerWindow() = default;

void PickerWindow::showModal()
{
    // runGuarded reports a failing show step, and the window still comes up, possibly with its
    // list closed.
    runGuarded(m_context.messages(), [this] { showSteps(); });
    bringUpModal(this);
    m_grid->setFocus();
}

void PickerWindow::prepareSnapshot()
{
    runGuarded(m_context.messages(), [this] { showSteps(); });
}

void PickerWindow::showSteps()
{
    // Every showing starts from the file's current contents, without a choice.
    dropChoice();
    // Closing before opening rereads the file even if the list was left open.
    m_list->close();
    m_list->open();
    m_grid->setFocus();
    // The boxes' text from the last showing applies at once.
    applyFilter();
}

void PickerWindow::applyFilter()
{
    // With a panel, the subclass's fixedFilter goes along with the boxes' text.
    if (m_filterPanel)
        m_filterPanel->apply(*m_list, fixedFilter());
}

QString PickerWindow::chosen(const QString &field) const
{
    return m_list->isOpen() ? m_list->text(field) : QString();
}

void PickerWindow::acceptChoice()
{
    if (!runGuarded(m_context.messages(), [this] { takeChoice(); }))
        return; // the error is shown and the picker stays open
    closeWith(QDialog::Accepted);
}

void PickerWindow::cancelChoice()
{
    // The choice is dropped before closing, so a caller reading it on finished(Rejected) finds
    // none.
    dropChoice();
    closeWith(QDialog::Rejected);
}

void PickerWindow::reject()
{
    cancelChoice();
}

void PickerWindow::closeWith(int result)
{
    m_list->close();
    // The boxes keep their text, so the next showSteps rebuilds the same filter from them.
    if (m_filterPanel)
        m_list->setFilter(QString()); // on a closed list this only forgets the text
    done(result);
}

void PickerWindow::paintSelection(bool painted)
{
    // Unpainted means the selected row takes the grid's base colour and looks like any other row.
    m_grid->setSelectionColours(painted ? Colours::kSelectedRow : m_grid->palette().color(QPalette::Base),
                                 Qt::black);
}

bool PickerWindow::eventFilter(QObject *watched, QEvent *event)
{
    // The event is only watched, never consumed.
    if (watched == m_grid && !m_description.highlightUnfocused) {
        if (event->type() == QEvent::FocusIn)
            paintSelection(true);
        else if (event->type() == QEvent::FocusOut)
            paintSelection(false);
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace vajh
