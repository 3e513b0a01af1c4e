/*
 * Builds a modal picker dialog from a Description: a grid over a Dataset with the described
 * columns and widths, an optional filter panel, and accept and cancel buttons. Each showing
 * reopens the dataset and applies the boxes' filter through the subclass's filterText(). Accept
 * hands the current row to the subclass's writeChoice() in the mode set by setCallerMode(). Every
 * close clears that mode and target, closes the list and drops its filter. Data-layer errors go
 * through runGuarded to the context's messages instead of escaping.
 */
#include "registers/picker_window.h"

#include "app/app_context.h"
#include "data/data_error.h"
#include "data/dataset.h"
#include "data/dataset_model.h"
#include "data/messages.h"
#include "ui/application_title.h"
#include "ui/colours.h"
#include "ui/filter_panel.h"
#include "ui/run_guarded.h"

#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace vajh {
namespace {

const int kSelectedRowColour = 8454016; // (128,255,128)

QPushButton *makeButton(const QString &name, const QString &caption, QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setMinimumSize(110, 32);
    return button;
}

} // namespace

PickerWindow::PickerWindow(AppContext &context, Description description, QWidget *parent)
    : QDialog(parent, kFixedDialogFrame), m_context(context), m_description(std::move(description))
{
    setObjectName(m_description.name);
    setLayoutDirection(Qt::RightToLeft);
    clearWindowTitle(this);
    setFixedSize(m_description.clientSize);
    // The window is centred on the primary screen's available area; with no primary screen it
    // stays where the toolkit puts it.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    list = new Dataset(this);
    list->setObjectName(QStringLiteral("list"));

    QList<DatasetModel::Column> columns;
    for (const Column &c : std::as_const(m_description.columns))
        columns.append({c.field, c.title});
    model = new DatasetModel(list, columns, this);
    // Every cell gets black text, and columns marked centred are centred; every other role returns
    // an empty variant.
    model->setRoleHook([this](int, int column, int role) -> QVariant {
        if (role == Qt::ForegroundRole)
            return QColor(Qt::black);
        if (role == Qt::TextAlignmentRole && m_description.columns.value(column).centred)
            return int(Qt::AlignCenter);
        return {};
    });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(8);

    DBGrid1 = new RecordGrid(list, model, m_context.messages(), this);
    // Several rows may be marked; only the current one is taken.
    DBGrid1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    QList<int> widths;
    for (const Column &c : std::as_const(m_description.columns))
        widths.append(c.width);
    DBGrid1->setColumnWidths(widths);
    // The filter watches the grid's focus so the selection can be repainted, see eventFilter().
    DBGrid1->installEventFilter(this);
    // The first paint is done here: pickers that always highlight keep it, others start unpainted
    // until the grid gains focus.
    paintSelection(m_description.highlightUnfocused);
    connect(DBGrid1, &QTableView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.isValid())
            BitBtn1Click();
    });
    layout->addWidget(DBGrid1, 1);

    // The panel is built only when the description names at least one filter label; otherwise
    // filterPanel stays null, which applyFilter() and closeWith() check.
    if (!m_description.numberFilterLabel.isEmpty() || !m_description.titleFilterLabel.isEmpty()) {
        buildFilterPanel();
        layout->addWidget(filterPanel);
    }

    // Right to left: accept, then cancel. Enter presses accept wherever the focus is, so no other
    // button may take Enter for itself.
    BitBtn1 = makeButton(QStringLiteral("BitBtn1"), QStringLiteral("قبول &Enter"), this);
    BitBtn2 = makeButton(QStringLiteral("BitBtn2"), QStringLiteral("انصراف &Esc"), this);
    // Both buttons give up auto-default so that a focused cancel button cannot take Enter; accept
    // alone is the default.
    BitBtn2->setAutoDefault(false);
    BitBtn1->setAutoDefault(false);
    BitBtn1->setDefault(true);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    buttons->addStretch(1);
    layout->addLayout(buttons);
}

PickerWindow::~PickerWindow() = default;

void PickerWindow::buildFilterPanel()
{
    filterPanel = new QFrame(this);
    filterPanel->setObjectName(QStringLiteral("Panel3"));
    QGridLayout *grid = layOutFilterPanel(filterPanel, QStringLiteral("فيلتر سازي"));

    auto addBox = [&](const QString &name, const QString &caption, int column) {
        auto *label = new QLabel(caption, filterPanel);
        label->setObjectName(name + QStringLiteral("Label"));
        label->setAlignment(Qt::AlignCenter);
        auto *box = new QLineEdit(filterPanel);
        box->setObjectName(name);
        box->installEventFilter(this);
        // Each keystroke refilters at once.
        connect(box, &QLineEdit::textChanged, this, [this] { applyFilter(); });
        grid->addWidget(label, 0, column);
        grid->addWidget(box, 1, column);
        return box;
    };
    // Both boxes are made even when one label is empty, so filterText() can always read either
    // box.
    Edit1 = addBox(QStringLiteral("Edit1"), m_description.numberFilterLabel, 1);
    Edit2 = addBox(QStringLiteral("Edit2"), m_description.titleFilterLabel, 2);
    grid->setColumnStretch(2, 1);
}

void PickerWindow::setCallerMode(CallerMode mode, PickerTarget target)
{
    m_mode = mode;
    m_target = std::move(target);
}

void PickerWindow::showModal()
{
    // A failing load is reported and the window still appears. show() returns at once with no
    // event loop of its own, so the caller gets no result here; closing goes through done().
    runGuarded(m_context.messages(), [this] { showSteps(); });
    setWindowModality(Qt::ApplicationModal);
    show();
    raise();
    activateWindow();
    DBGrid1->setFocus();
}

void PickerWindow::prepareSnapshot()
{
    // Loads the list as a showing would, without showing the window.
    runGuarded(m_context.messages(), [this] { showSteps(); });
}

void PickerWindow::showSteps()
{
    // Every showing starts from the file's current contents.
    list->close();
    // Closing first makes open() reread the data even when the list was left open.
    list->open();
    DBGrid1->setFocus();
    // The boxes' text from the last showing applies at once.
    applyFilter();
}

void PickerWindow::applyFilter()
{
    // Nothing to do without the panel or on a closed list: closeWith() has closed it, and
    // showSteps() applies the filter again once it reopens.
    if (!filterPanel || !list->isOpen())
        return;
    // A filter the data layer rejects is reported; the list keeps the filter it had.
    runGuarded(m_context.messages(), [this] { list->setFilter(filterText()); });
}

QString PickerWindow::chosen(const QString &field) const
{
    // A closed list yields an empty string, so nothing is read from a closed dataset.
    return list->isOpen() ? list->text(field) : QString();
}

void PickerWindow::BitBtn1Click()
{
    const bool written = runGuarded(m_context.messages(), [this] {
        // In None mode nothing is written and accept simply closes.
        if (m_mode != CallerMode::None)
            writeChoice(m_mode, m_target);
    });
    if (!written)
        return; // the error is shown and the picker stays open
    closeWith(QDialog::Accepted);
}

void PickerWindow::BitBtn2Click()
{
    closeWith(QDialog::Rejected);
}

void PickerWindow::reject()
{
    // Escape and closing the window both come through here, so they clear the mode and close the
    // list like the cancel button.
    BitBtn2Click();
}

void PickerWindow::closeWith(int result)
{
    // Mode and target are cleared before done(), so a later accept without a new setCallerMode()
    // writes nothing.
    m_mode = CallerMode::None;
    m_target = {};
    list->close();
    if (filterPanel)
        list->setFilter(QString()); // on a closed list this only forgets the text
    done(result);
}

void PickerWindow::paintSelection(bool painted)
{
    // Unpainted means the selection takes the grid's base colour, so marked rows look unmarked;
    // the text stays black either way.
    DBGrid1->setSelectionColours(painted ? toolkitColour(kSelectedRowColour) : DBGrid1->palette().color(QPalette::Base),
                                 Qt::black);
}

bool PickerWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Pickers that always highlight ignore focus changes; the others paint the selection only
    // while the grid has focus.
    if (watched == DBGrid1 && !m_description.highlightUnfocused) {
        if (event->type() == QEvent::FocusIn)
            paintSelection(true);
        else if (event->type() == QEvent::FocusOut)
            paintSelection(false);
    } else if ((watched == Edit1 || watched == Edit2) && event->type() == QEvent::MouseButtonPress) {
        // A click in either box refilters with its current text.
        applyFilter();
    }
    // Events are never consumed here; the base filter still sees each one.
    return QDialog::eventFilter(watched, event);
}

} // namespace vajh
