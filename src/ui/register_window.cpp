#include "ui/register_window.h"

#include "app/app_context.h"
#include "data/data_error.h"
#include "data/dataset_model.h"
#include "data/filter_expression.h"
#include "data/messages.h"
#include "data/number_format.h"
#include "ui/application_title.h"
#include "ui/colours.h"
#include "ui/filter_panel.h"
#include "ui/hover_colours.h"
#include "ui/record_grid.h"
#include "ui/run_guarded.h"
#include "ui/wait_dialog.h"

#include <QAction>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QVBoxLayout>

namespace vajh {
namespace {

const QColor kMaroon(128, 0, 0);
const int kBarColour = 16768185;      // the bar's and the entry panel's background
const int kHoverColour = 10350587;    // the button under the mouse
const int kIdleBoxColour = 14938354;  // entry boxes while they cannot be typed into
const int kSelectedRowColour = 8454016;
const int kEvenRowColour = 16777215;
const int kOddRowColour = 15987699;

void paintBackground(QWidget *widget, const QColor &colour)
{
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
}

QPushButton *makeButton(const QString &name, const QString &caption, QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    button->setDefault(false);
    button->setMinimumSize(92, 32);
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

} // namespace

RegisterWindow::RegisterWindow(AppContext &context, Description description, QWidget *parent)
    : QDialog(parent, kFixedDialogFrame), m_context(context), m_description(std::move(description))
{
    if (m_description.savedFields.isEmpty())
        for (const EntryBox &box : std::as_const(m_description.entryBoxes))
            m_description.savedFields.append(box.field);
    setObjectName(m_description.name);
    setLayoutDirection(Qt::RightToLeft);
    clearWindowTitle(this);

    Fosol = new Dataset(this);
    Fosol->setObjectName(QStringLiteral("Fosol"));
    Fosol->setTable(m_description.table, m_description.columns);
    Fosol->setUpdateCriteria(m_description.updateCriteria);
    Fosol->setSort(m_description.initialSort);

    buildWindow();
    buildKeys();

    connect(Fosol, &Dataset::rowsReset, this, [this] {
        updateCounter();
        loadEntryBoxes(false);
    });
    connect(Fosol, &Dataset::currentRowChanged, this, [this] { loadEntryBoxes(false); });
    connect(Fosol, &Dataset::rowChanged, this, [this](int row) {
        if (row == Fosol->currentRow())
            loadEntryBoxes(true);
    });

    setBarShown(true);
    Panel3->hide();
    setEntryEnabled(false);
    paintEntryBoxes(toolkitColour(kIdleBoxColour));
}

RegisterWindow::~RegisterWindow() = default;

void RegisterWindow::buildWindow()
{
    const Description &d = m_description;
    setFixedSize(d.clientSize);
    if (d.background.isValid())
        paintBackground(this, d.background);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 10, 12, 10);
    column->setSpacing(6);

    auto *heading = new QLabel(d.heading, this);
    heading->setObjectName(QStringLiteral("Heading"));
    heading->setAlignment(Qt::AlignCenter);
    heading->setStyleSheet(QStringLiteral(
        "color: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 black, stop:1 red); font-weight: bold; font-size: 16px;"));
    column->addWidget(heading);

    // Entry strip: labels over the boxes bound to the current record.
    auto *strip = new QGridLayout;
    for (int i = 0; i < d.entryBoxes.size(); ++i) {
        const EntryBox &entry = d.entryBoxes.at(i);
        auto *label = new QLabel(entry.label, this);
        label->setObjectName(entry.objectName + QStringLiteral("Label"));
        auto *box = new QLineEdit(this);
        box->setObjectName(entry.objectName);
        box->setReadOnly(entry.readOnly);
        box->setMinimumWidth(entry.width);
        box->installEventFilter(this);
        connect(box, &QLineEdit::textEdited, this, [this, box] {
            if (m_state != State::New && m_state != State::Edit)
                return;
            if (Fosol->state() == Dataset::State::Browse) {
                // Typing puts the record into edit; keep what was typed through the reload that follows.
                const QString typed = box->text();
                const int cursor = box->cursorPosition();
                guarded([this] { Fosol->edit(); });
                box->setText(typed);
                box->setCursorPosition(cursor);
                box->setModified(true);
            }
        });
        strip->addWidget(label, 0, i);
        if (entry.pickerButton.isEmpty()) {
            strip->addWidget(box, 1, i);
        } else {
            auto *boxRow = new QHBoxLayout;
            boxRow->setSpacing(2);
            boxRow->addWidget(box, 1);
            auto *picker = new QPushButton(QStringLiteral("F1"), this);
            picker->setObjectName(entry.pickerButton);
            picker->setAutoDefault(false);
            picker->setFocusPolicy(Qt::NoFocus);
            picker->setFixedWidth(32);
            boxRow->addWidget(picker);
            strip->addLayout(boxRow, 1, i);
            m_pickerButtons.append(picker);
        }
        m_boxes.append(box);
    }
    strip->setColumnStretch(d.entryBoxes.size() > 1 ? 1 : 0, 1);
    column->addLayout(strip);

    buildFilterPanel();
    if (d.filterPanelAtTop)
        column->addWidget(Panel3);

    QList<DatasetModel::Column> columns;
    for (const GridColumn &c : d.gridColumns)
        columns.append({c.field, c.title});
    model = new DatasetModel(Fosol, columns, this);
    model->setRoleHook([this](int row, int, int role) -> QVariant {
        if (role == Qt::BackgroundRole)
            return rowColour(row);
        if (role == Qt::ForegroundRole)
            return QColor(Qt::black);
        return {};
    });

    DBGrid1 = new RecordGrid(Fosol, model, m_context.messages(), this);
    DBGrid1->setSelectionColours(toolkitColour(kSelectedRowColour), Qt::black);
    QList<int> widths;
    for (const GridColumn &c : d.gridColumns)
        widths.append(c.width);
    DBGrid1->setColumnWidths(widths);
    connect(DBGrid1, &QTableView::clicked, this, [this] { DBGrid1CellClick(); });
    column->addWidget(DBGrid1, 1);

    if (!d.filterPanelAtTop)
        column->addWidget(Panel3);

    auto *counter = new QHBoxLayout;
    Label1 = new QLabel(QStringLiteral("تعداد ركورد ها :"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    QPalette maroon = Label2->palette();
    maroon.setColor(QPalette::WindowText, kMaroon);
    Label2->setPalette(maroon);
    counter->addWidget(Label1);
    counter->addWidget(Label2);
    counter->addStretch(1);
    column->addLayout(counter);

    buildButtons();
    auto *buttonRow = new QHBoxLayout;
    buttonRow->addStretch(1);
    buttonRow->addWidget(Panel1);
    buttonRow->addWidget(Panel2);
    buttonRow->addStretch(1);
    column->addLayout(buttonRow);

    // Fixed texts of the window, kept in boxes that are never shown.
    auto hiddenText = [this](const QString &name, const QString &text) {
        auto *box = new QLineEdit(text, this);
        box->setObjectName(name);
        box->hide();
        return box;
    };
    Edit11 = hiddenText(QStringLiteral("Edit11"), d.keyFragment);
    Edit10 = hiddenText(QStringLiteral("Edit10"), d.titleFragment);
    Edit18 = hiddenText(QStringLiteral("Edit18"), QStringLiteral(" and "));
    Edit19 = hiddenText(QStringLiteral("Edit19"), QString());

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    for (const SortEntry &entry : d.sortEntries) {
        if (entry.caption.isEmpty()) {
            PopupMenu1->addSeparator();
            continue;
        }
        const QString ordering = entry.ordering;
        PopupMenu1->addAction(entry.caption, this, [this, ordering] {
            // Sorting leaves the record, which would write a new or edited one past the save's checks.
            if (m_state == State::New || m_state == State::Edit)
                return;
            guarded([this, ordering] { Fosol->setSort(ordering); });
        });
    }
    for (QWidget *w : {static_cast<QWidget *>(this), static_cast<QWidget *>(DBGrid1)}) {
        w->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(w, &QWidget::customContextMenuRequested, this, [this, w](const QPoint &at) {
            if (!PopupMenu1->actions().isEmpty())
                PopupMenu1->popup(w->mapToGlobal(at));
        });
    }
}

void RegisterWindow::buildFilterPanel()
{
    const Description &d = m_description;
    Panel3 = new QFrame(this);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    QGridLayout *grid = layOutFilterPanel(Panel3, QStringLiteral("فيلتر سازي "));
    auto label = [&](const QString &text, const QString &name) {
        auto *l = new QLabel(text, Panel3);
        l->setObjectName(name);
        l->setAlignment(Qt::AlignCenter);
        if (d.filterLabelColour.isValid())
            paintBackground(l, d.filterLabelColour);
        return l;
    };
    Edit1 = new QLineEdit(Panel3);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit2 = new QLineEdit(Panel3);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    grid->addWidget(label(d.keyFilterLabel, QStringLiteral("Edit1Label")), 0, 1);
    grid->addWidget(label(d.titleFilterLabel, QStringLiteral("Edit2Label")), 0, 2);
    grid->addWidget(Edit1, 1, 1);
    grid->addWidget(Edit2, 1, 2);
    grid->setColumnStretch(2, 1);
    connect(Edit1, &QLineEdit::textChanged, this, [this] { Button13Click(); });
    connect(Edit2, &QLineEdit::textChanged, this, [this] { Button13Click(); });
}

void RegisterWindow::buildButtons()
{
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto *barLayout = new QHBoxLayout(Panel1);
    barLayout->setContentsMargins(0, 0, 0, 0);
    Shape1 = new QFrame(Panel1);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    paintBackground(Shape1, toolkitColour(kBarColour));
    barLayout->addWidget(Shape1);
    auto *bar = new QHBoxLayout(Shape1);
    bar->setContentsMargins(10, 6, 10, 6);
    bar->setSpacing(8);
    // Right to left: print, search, edit, new, delete, exit.
    RzBitBtn1 = makeButton(QStringLiteral("RzBitBtn1"), QStringLiteral("F12 چاپ "), Shape1);
    RzBitBtn2 = makeButton(QStringLiteral("RzBitBtn2"), QStringLiteral("F9 جستجو"), Shape1);
    RzBitBtn3 = makeButton(QStringLiteral("RzBitBtn3"), QStringLiteral("F6 ويرايش"), Shape1);
    RzBitBtn4 = makeButton(QStringLiteral("RzBitBtn4"), QStringLiteral("F5  جديد "), Shape1);
    RzBitBtn5 = makeButton(QStringLiteral("RzBitBtn5"), QStringLiteral("F7 حذف "), Shape1);
    RzBitBtn6 = makeButton(QStringLiteral("RzBitBtn6"), QStringLiteral("Esc  خروج "), Shape1);
    for (QPushButton *b : {RzBitBtn1, RzBitBtn2, RzBitBtn3, RzBitBtn4, RzBitBtn5, RzBitBtn6})
        bar->addWidget(b);

    Panel2 = new QFrame(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    auto *entryLayout = new QHBoxLayout(Panel2);
    entryLayout->setContentsMargins(0, 0, 0, 0);
    auto *shape2 = new QFrame(Panel2);
    shape2->setObjectName(QStringLiteral("Shape2"));
    paintBackground(shape2, toolkitColour(kBarColour));
    entryLayout->addWidget(shape2);
    auto *entry = new QHBoxLayout(shape2);
    entry->setContentsMargins(10, 6, 10, 6);
    entry->setSpacing(8);
    RzBitBtn7 = makeButton(QStringLiteral("RzBitBtn7"), QStringLiteral(" F2 ثبت "), shape2);
    RzBitBtn8 = makeButton(QStringLiteral("RzBitBtn8"), m_description.cancelCaption, shape2);
    entry->addWidget(RzBitBtn7);
    entry->addWidget(RzBitBtn8);

    auto *button5 = new QPushButton(QStringLiteral("منوي اصلي"), this);
    button5->setObjectName(QStringLiteral("Button5"));
    button5->hide();
    auto *button6 = new QPushButton(QStringLiteral("منوي فرعي"), this);
    button6->setObjectName(QStringLiteral("Button6"));
    button6->hide();
    connect(button5, &QPushButton::clicked, this, [this] { Button5Click(); });
    connect(button6, &QPushButton::clicked, this, [this] { Button6Click(); });

    connect(RzBitBtn1, &QPushButton::clicked, this, [this] { RzBitBtn1Click(); });
    connect(RzBitBtn2, &QPushButton::clicked, this, [this] { RzBitBtn2Click(); });
    connect(RzBitBtn3, &QPushButton::clicked, this, [this] { RzBitBtn3Click(); });
    connect(RzBitBtn4, &QPushButton::clicked, this, [this] { RzBitBtn4Click(); });
    connect(RzBitBtn5, &QPushButton::clicked, this, [this] { RzBitBtn5Click(); });
    connect(RzBitBtn6, &QPushButton::clicked, this, [this] { RzBitBtn6Click(); });
    connect(RzBitBtn7, &QPushButton::clicked, this, [this] { RzBitBtn7Click(); });
    connect(RzBitBtn8, &QPushButton::clicked, this, [this] { RzBitBtn8Click(); });

    hover = new HoverColouring({RzBitBtn1, RzBitBtn2, RzBitBtn3, RzBitBtn4, RzBitBtn5, RzBitBtn6, RzBitBtn7, RzBitBtn8},
                               toolkitColour(kHoverColour), HoverColouring::buttonFace(), this);
    hover->addResetArea(Shape1);
    hover->addResetArea(this);
}

QAction *RegisterWindow::addKey(const QString &objectName, const QString &caption, const QKeySequence &key,
                                std::function<void()> run)
{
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
    m_saveKey = addKey(QStringLiteral("KeyF2"), QStringLiteral("ثبت"), Qt::Key_F2, [this] { RzBitBtn7Click(); });
    m_barKeys = {
        addKey(QStringLiteral("KeyF5"), QStringLiteral("&ركورد جديد"), Qt::Key_F5, [this] { RzBitBtn4Click(); }),
        addKey(QStringLiteral("KeyF6"), QStringLiteral("&ويرايش"), Qt::Key_F6, [this] { RzBitBtn3Click(); }),
        addKey(QStringLiteral("KeyF7"), QStringLiteral("&حذف"), Qt::Key_F7, [this] { RzBitBtn5Click(); }),
        addKey(QStringLiteral("KeyF9"), QStringLiteral("جستجو"), Qt::Key_F9, [this] { RzBitBtn2Click(); }),
        addKey(QStringLiteral("KeyF12"), QStringLiteral("&چاپ جدول"), Qt::Key_F12, [this] { RzBitBtn1Click(); }),
    };
    addKey(QStringLiteral("KeyEsc"), QStringLiteral("&خروج"), Qt::Key_Escape, [this] { RzBitBtn6Click(); });
}

bool RegisterWindow::hasCurrentRow() const
{
    // The dataset announces a changed row set before it moves its cursor onto it.
    return Fosol->isOpen() && Fosol->currentRow() >= 0 && Fosol->currentRow() < Fosol->recordCount();
}

void RegisterWindow::requireOpenTable() const
{
    // Reading a field of a table that failed to open raises the data layer's own error.
    if (!Fosol->isOpen())
        Fosol->value(m_description.keyField);
}

bool RegisterWindow::guarded(const std::function<void()> &body)
{
    return runGuarded(m_context.messages(), body);
}

// ---------------------------------------------------------------------------------------------
// Showing, layouts, counter, rows

void RegisterWindow::showModal()
{
    guarded([this] { showSteps(); });
    setWindowModality(Qt::ApplicationModal);
    show();
    activateWindow();
}

void RegisterWindow::showSteps()
{
    Panel3->hide();
    Button5Click();
    Fosol->close();
    Fosol->open();
    // A bound box takes no more characters than its text column holds.
    for (int i = 0; i < m_boxes.size(); ++i) {
        const Field &field = Fosol->field(m_description.entryBoxes.at(i).field);
        if (field.type == FieldType::Text && field.size > 0)
            m_boxes.at(i)->setMaxLength(field.size);
    }
    updateCounter();
}

bool RegisterWindow::barShown() const
{
    return !Panel1->isHidden();
}

void RegisterWindow::setBarShown(bool shown)
{
    Panel1->setVisible(shown);
    Panel2->setVisible(!shown);
    for (QAction *key : std::as_const(m_barKeys))
        key->setEnabled(shown);
    if (m_saveKey)
        m_saveKey->setEnabled(!shown);
}

void RegisterWindow::paintEntryBoxes(const QColor &colour)
{
    for (QLineEdit *box : std::as_const(m_boxes)) {
        QPalette palette = box->palette();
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

void RegisterWindow::Button5Click()
{
    setEntryEnabled(false);
    Panel3->hide();
    DBGrid1->setEnabled(true);
    paintEntryBoxes(toolkitColour(kIdleBoxColour));
    setBarShown(true);
    m_state = State::Browse;
    afterBrowseLayout();
}

void RegisterWindow::Button6Click()
{
    setEntryEnabled(true);
    DBGrid1->setEnabled(false);
    paintEntryBoxes(Qt::white);
    setBarShown(false);
}

void RegisterWindow::updateCounter()
{
    // The number of rows the grid shows, kept current through saves, deletes and filters.
    const int count = Fosol->recordCount();
    Label2->setText(count == 0 ? QStringLiteral("0") : formatThousands(qlonglong(count)));
}

QColor RegisterWindow::rowColour(int row) const
{
    if (row == Fosol->currentRow())
        return toolkitColour(kSelectedRowColour);
    return toolkitColour((row + 1) % 2 == 0 ? kEvenRowColour : kOddRowColour);
}

void RegisterWindow::loadEntryBoxes(bool keepTyped)
{
    const bool hasRow = hasCurrentRow();
    for (int i = 0; i < m_boxes.size(); ++i) {
        QLineEdit *box = m_boxes.at(i);
        if (keepTyped && box->isModified())
            continue;
        box->setText(hasRow ? Fosol->text(m_description.entryBoxes.at(i).field) : QString());
        box->setModified(false);
    }
}

void RegisterWindow::writeEntryBoxes()
{
    for (int i = 0; i < m_boxes.size(); ++i) {
        QLineEdit *box = m_boxes.at(i);
        if (!box->isModified() || box->isReadOnly())
            continue;
        if (Fosol->state() == Dataset::State::Browse)
            Fosol->edit();
        Fosol->setValue(m_description.entryBoxes.at(i).field, box->text());
        box->setModified(false);
    }
}

// ---------------------------------------------------------------------------------------------
// Filter

void RegisterWindow::Button1Click()
{
    const QString typed = Edit1->text();
    if (typed.isEmpty())
        return;
    const QString condition = m_description.keyConditionIsPattern ? FilterExpression::containsPattern(typed)
                                                                   : FilterExpression::quoted(typed);
    Edit19->setText(Edit19->text() + Edit11->text() + condition);
}

void RegisterWindow::Button2Click()
{
    const QString typed = Edit2->text();
    if (typed.isEmpty())
        return;
    QString expression = Edit19->text();
    if (!expression.isEmpty())
        expression += Edit18->text();
    Edit19->setText(expression + Edit10->text() + FilterExpression::containsPattern(typed));
}

void RegisterWindow::Button13Click()
{
    Edit19->setText(QString());
    Button1Click();
    Button2Click();
    if (!Fosol->isOpen())
        return;
    try {
        Fosol->setFilter(Edit19->text());
    } catch (const DataError &) {
        filterRejected();
    }
}

void RegisterWindow::filterRejected()
{
    // No ID is negative: the fixed expression that no row passes.
    guarded([this] { Fosol->setFilter(QStringLiteral("ID < 0")); });
}

// ---------------------------------------------------------------------------------------------
// Actions

void RegisterWindow::RzBitBtn4Click()
{
    if (!barShown())
        return;
    guarded([this] {
        requireOpenTable();
        if (!beforeNew())
            return;
        // The record first: if the dataset refuses it, the window stays as it was.
        Fosol->append();
        Button6Click();
        Panel3->hide();
        m_pendingAction = PendingAction::New;
        m_state = State::New;
        keyBox()->setFocus();
        RzBitBtn7->setText(QStringLiteral(" F2 ثبت "));
    });
}

void RegisterWindow::RzBitBtn3Click()
{
    if (!barShown())
        return;
    guarded([this] {
        requireOpenTable();
        if (!beforeEdit())
            return;
        m_editStartKey = recordKey();
        Button6Click();
        Panel3->hide();
        m_pendingAction = PendingAction::Edit;
        m_state = State::Edit;
        keyBox()->setFocus();
        RzBitBtn7->setText(QStringLiteral(" F2 ثبت "));
    });
}

void RegisterWindow::RzBitBtn5Click()
{
    if (!barShown() || !beforeDelete())
        return;
    guarded([this] {
        if (!hasCurrentRow())
            return;
        if (m_context.messages().question(QStringLiteral("آيا رکورد فعلي حذف شود ؟")))
            Fosol->remove();
    });
}

void RegisterWindow::RzBitBtn2Click()
{
    if (!barShown())
        return;
    m_pendingAction = PendingAction::Search;
    m_state = State::Search;
    Panel3->show();
    setBarShown(false);
    setEntryEnabled(false);
    paintEntryBoxes(toolkitColour(kIdleBoxColour));
    DBGrid1->setEnabled(true);
    Button13Click();
    RzBitBtn7->setText(QStringLiteral("انتخاب ركورد"));
    Edit1->setFocus();
}

void RegisterWindow::RzBitBtn1Click()
{
    if (!barShown())
        return;
    guarded([this] {
        previewReport(m_context.headerText(), m_context.dateText());
        Fosol->close();
        Fosol->open();
    });
}

void RegisterWindow::RzBitBtn6Click()
{
    if (barShown()) {
        Fosol->close();
        QDialog::reject();
        return;
    }
    cancelEntry();
}

void RegisterWindow::RzBitBtn8Click()
{
    RzBitBtn6Click();
}

void RegisterWindow::reject()
{
    RzBitBtn6Click();
}

void RegisterWindow::cancelEntry()
{
    guarded([this] {
        for (QLineEdit *box : std::as_const(m_boxes))
            box->setModified(false); // typed text is dropped
        Fosol->cancel();
        if (!Fosol->filter().isEmpty())
            Fosol->setFilter(QString());
        loadEntryBoxes(false);
    });
    Button5Click();
    afterCancel();
}

void RegisterWindow::RzBitBtn7Click()
{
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
        const QVariant id = hasCurrentRow() ? Fosol->value(QStringLiteral("ID")) : QVariant();
        Fosol->setFilter(QString());
        if (!id.isNull())
            Fosol->locate(QStringLiteral("ID"), id);
    });
    Button5Click();
}

void RegisterWindow::DBGrid1CellClick()
{
    guarded([this] {
        if (Fosol->isOpen())
            Fosol->cancel();
    });
}

QVariant RegisterWindow::recordKey() const
{
    if (!hasCurrentRow())
        return Fosol->field(m_description.keyField).isNumeric() ? QVariant(0) : QVariant(QString());
    const QString text = Fosol->text(m_description.keyField);
    if (Fosol->field(m_description.keyField).isNumeric())
        return text.toLongLong();
    return text;
}

bool RegisterWindow::editChangesKey(const QVariant &key, const QVariantMap &) const
{
    return key != m_editStartKey;
}

QString RegisterWindow::requiredValuesMessage(const QVariantMap &) const
{
    return {};
}

QString RegisterWindow::duplicateFilter(const QVariantMap &values) const
{
    const QVariant key = values.value(m_description.keyField);
    if (Fosol->field(m_description.keyField).isNumeric())
        return m_description.keyField + QStringLiteral(" = ") + QString::number(key.toLongLong());
    return m_description.keyField + QStringLiteral(" = ") + FilterExpression::quoted(key.toString());
}

void RegisterWindow::save()
{
    const bool isNew = m_pendingAction == PendingAction::New;
    const QString idField = QStringLiteral("ID");

    // 1-2: what was typed goes into the record; then the values are read back from it.
    writeEntryBoxes();
    QVariantMap values;
    values.insert(idField, hasCurrentRow() ? Fosol->value(idField) : QVariant());
    for (const QString &field : std::as_const(m_description.savedFields))
        values.insert(field, hasCurrentRow() ? Fosol->value(field) : QVariant());
    const QVariant key = recordKey();
    values.insert(m_description.keyField, hasCurrentRow() ? Fosol->value(m_description.keyField) : QVariant());
    const QVariant id = values.value(idField);

    // 3: required values of a new record.
    if (isNew) {
        const QString missing = requiredValuesMessage(values);
        if (!missing.isEmpty()) {
            m_context.messages().info(missing);
            return;
        }
    }

    // 4: a new key must not be taken already.
    if (isNew || editChangesKey(key, values)) {
        Fosol->cancel();
        QVariantMap keyed = values;
        keyed.insert(m_description.keyField, key);
        Fosol->setFilter(duplicateFilter(keyed));
        Fosol->first();
        if (Fosol->recordCount() > 0) {
            m_context.messages().info(duplicateMessage());
            Fosol->setFilter(QString());
            if (isNew) {
                Fosol->append();
                afterDuplicateAppend(values);
            } else {
                Fosol->locate(idField, id);
            }
            keyBox()->setFocus();
            return;
        }
        // 5: write the values into a fresh record, or back into the edited row.
        Fosol->setFilter(QString());
        if (isNew)
            Fosol->append();
        else
            Fosol->locate(idField, id);
        Fosol->edit();
        for (const QString &field : std::as_const(m_description.savedFields))
            Fosol->setValue(field, values.value(field));
        // A number key goes in as the save read it: a cleared box is written as 0, not left empty.
        if (Fosol->field(m_description.keyField).isNumeric())
            Fosol->setValue(m_description.keyField, key);
        titleBox()->setFocus();
    } else {
        // 6: the key stayed; the record is written as it stands.
        Fosol->edit();
    }
    m_context.waitDialog()->popup();
    Fosol->refresh();
    Button5Click();
}

// ---------------------------------------------------------------------------------------------
// Keys in the entry boxes

bool RegisterWindow::eventFilter(QObject *watched, QEvent *event)
{
    auto *box = qobject_cast<QLineEdit *>(watched);
    const int index = box ? int(m_boxes.indexOf(box)) : -1;
    if (index < 0)
        return QDialog::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (index + 1 < m_boxes.size())
                m_boxes.at(index + 1)->setFocus();
            else
                RzBitBtn7Click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace vajh
