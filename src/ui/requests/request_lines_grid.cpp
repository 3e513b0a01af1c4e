/*
 * Shows a request's lines from the lines dataset and keeps the grid and the dataset in step.
 * LinesModel shows the project number, the project title and the amount, and lets only the amount
 * be typed. LinesDelegate paints the ellipsis button on the current line and turns its click, and
 * Enter in the amount box, into the grid's signals. When the dataset moves (reset or new current
 * row), followDataset puts the cursor back on its line with m_following set, so currentChanged
 * does not move the dataset in turn. When the clerk moves the cursor to another row,
 * currentChanged moves the dataset with setRecNo and puts the cursor back if that fails.
 */
#include "ui/requests/request_lines_grid.h"

#include "data/store/columns.h"
#include "data/store/dataset.h"
#include "data/store/dataset_model.h"
#include "ui/colours.h"
#include "ui/digit_input.h"
#include "ui/record_grid.h"
#include "ui/run_guarded.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

namespace vajh {
namespace {

// The lines as the grid shows them; only the amount takes typing, which goes into the dataset's
// current line like a bound grid cell.
class LinesModel : public DatasetModel
{
public:
    LinesModel(Dataset *lines, Messages &messages, QObject *parent)
        : DatasetModel(lines,
                       {{RequestTable::kProjectNumber, QStringLiteral("شماره طرح")},
                        {RequestTable::kProjectTitle, QStringLiteral("عنوان طرح")},
                        {RequestTable::kAmount, QStringLiteral("مبلغ درخواستی")}},
                       parent),
          m_messages(messages)
    {
    }

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        // Only the amount column gains the editable flag, so the project cells can never open an
        // editor.
        Qt::ItemFlags flags = DatasetModel::flags(index);
        if (index.column() == RequestLinesGrid::Amount)
            flags |= Qt::ItemIsEditable;
        return flags;
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        // A null amount opens the editor on empty text; any other amount opens on its text.
        if (role == Qt::EditRole && index.column() == RequestLinesGrid::Amount) {
            const QVariant value = DatasetModel::data(index, role);
            return value.isNull() ? QString() : value.toString();
        }
        // The number and amount columns are centred; the title column keeps the base model's
        // alignment.
        if (role == Qt::TextAlignmentRole && index.column() != RequestLinesGrid::ProjectTitle)
            return int(Qt::AlignCenter);
        return DatasetModel::data(index, role);
    }

    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        // Any other role or column is refused with false, so only typed amounts reach the dataset.
        if (role != Qt::EditRole || index.column() != RequestLinesGrid::Amount)
            return false;
        Dataset *lines = dataset();
        // runGuarded shows a failure of the move, edit or setValue as a message and returns false,
        // which the delegate keeps as a refused commit.
        return runGuarded(m_messages, [&] {
            // setRecNo counts from 1 and model rows from 0, so row 2 is record 3; the dataset
            // moves only when the typed cell is not already on its current line.
            if (lines->currentRow() != index.row())
                lines->setRecNo(index.row() + 1);
            lines->edit();
            lines->setValue(RequestTable::kAmount, value.toString().trimmed());
        });
    }

private:
    Messages &m_messages;
};

// Paints the ellipsis button in the current line's project number cell and hands its click, and
// Enter pressed while an amount is typed, to the grid.
class LinesDelegate : public QStyledItemDelegate
{
public:
    explicit LinesDelegate(RequestLinesGrid *grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    static QRect buttonRect(const QStyleOptionViewItem &option)
    {
        // The button is 20 px wide, or a third of a narrow cell: a 130 px cell gets 20, a 45 px
        // cell gets 15. It is inset by 1 px top and bottom. visualRect mirrors it, so in a
        // right-to-left layout it sits at the cell's left edge.
        const int width = qMin(20, option.rect.width() / 3);
        QRect button(option.rect.right() - width + 1, option.rect.top() + 1, width - 1, option.rect.height() - 2);
        return QStyle::visualRect(option.direction, option.rect, button);
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        // Only the current line's project number cell gets the button; every other cell is painted
        // as usual.
        if (index.column() != RequestLinesGrid::ProjectNumber || index.row() != m_grid->currentIndex().row())
            return;
        QStyleOptionButton button;
        button.rect = buttonRect(option);
        button.text = QStringLiteral("…");
        button.state = QStyle::State_Enabled | QStyle::State_Raised;
        m_grid->style()->drawControl(QStyle::CE_PushButton, &button, painter, m_grid);
    }

    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override
    {
        // A release inside the button on the current line is consumed, so it opens no editor and
        // only asks the grid for the project picker.
        if (event->type() == QEvent::MouseButtonRelease && index.column() == RequestLinesGrid::ProjectNumber
            && index.row() == m_grid->currentIndex().row()
            && buttonRect(option).contains(static_cast<QMouseEvent *>(event)->position().toPoint())) {
            Q_EMIT m_grid->projectPickerRequested();
            return true;
        }
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    }

    // The amount's box holds ASCII digits whatever the keyboard types.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto *box = qobject_cast<QLineEdit *>(editor))
            acceptPersianDigits(box);
        return editor;
    }

protected:
    bool eventFilter(QObject *editor, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                auto *widget = qobject_cast<QWidget *>(editor);
                // commitData runs setModelData, which sets m_refused before it is checked below.
                Q_EMIT commitData(widget);
                // A refused amount (its message is shown) keeps its text in the open cell for the
                // clerk to mend; walking on would write the line without it.
                if (m_refused)
                    return true;
                // The editor is closed before enterPressed, so the walk that follows runs against
                // the grid rather than an open box; Shift is passed on as in keyPressEvent.
                Q_EMIT closeEditor(widget, QAbstractItemDelegate::NoHint);
                Q_EMIT m_grid->enterPressed(key->modifiers() & Qt::ShiftModifier);
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(editor, event);
    }

    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        auto *box = qobject_cast<QLineEdit *>(editor);
        if (!box) {
            QStyledItemDelegate::setModelData(editor, model, index);
            return;
        }
        // The model's answer is kept, so Enter can tell whether the dataset took the typed text.
        m_refused = !model->setData(index, box->text(), Qt::EditRole);
    }

private:
    RequestLinesGrid *m_grid;
    mutable bool m_refused = false; // the last commit was refused by the line's field check
};

} // namespace

RequestLinesGrid::RequestLinesGrid(Dataset *lines, Messages &messages, QWidget *parent)
    : QTableView(parent), m_lines(lines), m_messages(messages)
{
    m_model = new LinesModel(lines, messages, this);
    setModel(m_model);
    setItemDelegate(new LinesDelegate(this));
    // Single-cell selection matches the cell-by-cell walk of Enter and goToColumn.
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // F2 saves the request, so it does not open a cell.
    setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked);
    verticalHeader()->hide();
    horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    horizontalHeader()->setStyleSheet(QStringLiteral("QHeaderView::section { background-color: %1; font-family: 'B Yekan'; }")
                                          .arg(Colours::kGridTitle.name()));
    setFont(QFont(QStringLiteral("B Yekan")));
    horizontalHeader()->setSectionResizeMode(ProjectTitle, QHeaderView::Stretch);
    setColumnWidth(ProjectNumber, 130);
    setColumnWidth(Amount, 170);

    m_menu = new QMenu(this);
    m_menu->setObjectName(kMenu);
    QAction *deleteLine = m_menu->addAction(QStringLiteral("&حذف رکورد"));
    deleteLine->setObjectName(kDeleteLine);
    connect(deleteLine, &QAction::triggered, this, &RequestLinesGrid::deleteLineRequested);

    // A reset or a new current line in the dataset moves the cursor to that line in its current
    // column.
    connect(lines, &Dataset::rowsReset, this, &RequestLinesGrid::followDataset);
    connect(lines, &Dataset::currentRowChanged, this, &RequestLinesGrid::followDataset);
}

int RequestLinesGrid::currentColumn() const
{
    const int column = currentIndex().column();
    // With no current index (column −1) the grid counts as being in the project number column.
    return column < 0 ? ProjectNumber : column;
}

void RequestLinesGrid::goToColumn(int column)
{
    m_following = true;
    // With no current line (row −1) or a row outside the model, the cursor is left where it is.
    const int row = m_lines->currentRow();
    if (row >= 0 && row < m_model->rowCount())
        setCurrentIndex(m_model->index(row, column));
    m_following = false;
    // The repaint moves the ellipsis button onto the new current line.
    viewport()->update();
}

void RequestLinesGrid::commitTypedAmount()
{
    // Only an editor open on the current cell in editing state is committed and closed; otherwise
    // nothing happens.
    if (QWidget *editor = indexWidget(currentIndex()); editor && state() == QAbstractItemView::EditingState) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void RequestLinesGrid::followDataset()
{
    goToColumn(currentColumn());
}

void RequestLinesGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    viewport()->update(); // the ellipsis button moves with the current line
    // Moves made under m_following, invalid indexes and moves within the current line never move
    // the dataset.
    if (m_following || !current.isValid() || current.row() == m_lines->currentRow())
        return;
    // Leaving a line writes it; when that fails the cursor stays on the line in edit.
    if (!runGuarded(m_messages, [&] { m_lines->setRecNo(current.row() + 1); }))
        goToColumn(current.column());
}

void RequestLinesGrid::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        Q_EMIT enterPressed(event->modifiers() & Qt::ShiftModifier);
        event->accept();
        return;
    }
    // Only plain F1 counts. It is consumed in every column, but asks for the picker only in the
    // two project columns.
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        if (currentColumn() == ProjectNumber || currentColumn() == ProjectTitle)
            Q_EMIT projectPickerRequested();
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void RequestLinesGrid::contextMenuEvent(QContextMenuEvent *event)
{
    // The menu opens where the pointer is; its item acts on the dataset's current line, not on the
    // cell under the pointer.
    m_menu->popup(event->globalPos());
}

} // namespace vajh
