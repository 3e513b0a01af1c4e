/*
 * Makes amount cells of a dataset grid typed in place, with the grid, not the delegate, writing
 * each typed value into its dataset row. AmountModel adds the editable flag only to its listed
 * fields while editing is switched on. AmountDelegate opens a line box holding the stored integer
 * and hands Enter to AmountGrid::enterPressed. AmountGrid remembers the edited cell in m_editing
 * when an editor opens, and commitTyping, commitData and the key and mouse handlers all write
 * through writeEditor. A refused value leaves m_editing and the box in place, so closing the
 * editor and moving the cursor stop until the value is corrected or dropped.
 */
#include "ui/absorption/amount_grid.h"

#include "data/services/amount.h"
#include "data/services/data_error.h"
#include "data/services/messages.h"
#include "data/store/dataset.h"
#include "ui/digit_input.h"
#include "ui/run_guarded.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyledItemDelegate>

namespace vajh {
namespace {

// Opens a plain line box on an amount cell, showing the stored digits without separators, and
// hands Enter to the grid's walk. A box left for another control stays open with its text: the
// window's actions take it into the row (or drop it) themselves.
class AmountDelegate : public QStyledItemDelegate
{
public:
    // The delegate is parented to the grid, so it is deleted with it; the grid pointer is kept
    // only to call enterPressed.
    explicit AmountDelegate(AmountGrid *grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        auto *box = new QLineEdit(parent);
        box->setFrame(false);
        // Digits read left to right, on the side the cell shows them.
        box->setLayoutDirection(Qt::LeftToRight);
        // Without a text alignment role in the model, the box aligns right and centred vertically.
        const QVariant alignment = index.data(Qt::TextAlignmentRole);
        box->setAlignment(alignment.isValid() ? Qt::Alignment(alignment.toInt()) : Qt::AlignRight | Qt::AlignVCenter);
        acceptPersianDigits(box);
        return box;
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        const QVariant value = index.data(Qt::EditRole);
        // A null value gives an empty box; a stored 1500000 shows as "1500000", the same text
        // writeEditor compares against to tell whether anything changed.
        static_cast<QLineEdit *>(editor)->setText(value.isNull() ? QString() : QString::number(value.toLongLong()));
    }

    // The grid writes the row itself, so that a refused amount can keep its cell.
    void setModelData(QWidget *, QAbstractItemModel *, const QModelIndex &) const override {}

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        // Enter is taken before the base filter, which would commit and close the editor itself;
        // enterPressed commits through the grid instead.
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                m_grid->enterPressed();
                return true;
            }
        }
        // Returning false skips the base filter's commit-and-close on focus loss, so the box keeps
        // its text when focus moves to another control.
        if (event->type() == QEvent::FocusOut)
            return false;
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    AmountGrid *m_grid;
};

// These are the keys the view uses to move the cell cursor; keyPressEvent commits any typing
// before passing them on.
bool movesCursor(int key)
{
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return true;
    default:
        return false;
    }
}

} // namespace

AmountModel::AmountModel(Dataset *dataset, QList<Column> columns, QStringList editableFields, QObject *parent)
    : DatasetModel(dataset, std::move(columns), parent), m_editableFields(std::move(editableFields))
{
}

Qt::ItemFlags AmountModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags flags = DatasetModel::flags(index);
    // Only while m_editable is on, and only for columns whose field is in the list given to the
    // constructor; every other cell keeps the base flags.
    if (m_editable && index.isValid() && isEditableColumn(index.column()))
        flags |= Qt::ItemIsEditable;
    return flags;
}

AmountGrid::AmountGrid(Dataset *dataset, AmountModel *model, QStringList walk, Messages &messages, QWidget *parent)
    : RecordGrid(dataset, model, messages, parent), m_dataset(dataset), m_model(model), m_walk(std::move(walk)),
      m_messages(messages)
{
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked
                    | QAbstractItemView::EditKeyPressed);
    setItemDelegate(new AmountDelegate(this));
}

QString AmountGrid::refusalText(const QString &typed, const QString &columnTitle)
{
    return QStringLiteral("«%1» براي «%2» پذيرفته نيست: مبلغ بايد عددي صحيح به ريال، بدون اعشار و "
                          "بدون جداکننده و حداکثر %3 رقمي باشد")
        .arg(typed, columnTitle, QString::number(kAmountDigits));
}

void AmountGrid::goToField(const QString &field)
{
    // Goes by the dataset's current row, not the view's; when no column shows the field, or the
    // row is out of range, the cursor stays put.
    const int row = m_dataset->currentRow();
    for (int column = 0; column < m_model->columnCount(); ++column) {
        if (m_model->fieldAt(column) == field && row >= 0 && row < m_model->rowCount()) {
            setCurrentIndex(m_model->index(row, column));
            return;
        }
    }
}

QString AmountGrid::currentField() const
{
    return currentIndex().isValid() ? m_model->fieldAt(currentIndex().column()) : QString();
}

QLineEdit *AmountGrid::openEditor() const
{
    // The open box is found as the index widget of the remembered cell; null when no cell is
    // remembered or it has no widget.
    return m_editing.isValid() ? qobject_cast<QLineEdit *>(indexWidget(m_editing)) : nullptr;
}

bool AmountGrid::isTyping() const
{
    return openEditor() != nullptr;
}

bool AmountGrid::commitTyping()
{
    QLineEdit *box = openEditor();
    if (!box)
        return true;
    // On refusal the box takes focus back and m_editing is kept, so isTyping stays true.
    if (!writeEditor(box, m_editing)) {
        box->setFocus();
        return false;
    }
    m_editing = QPersistentModelIndex();
    // Calls the base closeEditor directly, skipping this class's override and its refusal check.
    RecordGrid::closeEditor(box, QAbstractItemDelegate::NoHint);
    return true;
}

void AmountGrid::dropTyping()
{
    if (QLineEdit *box = openEditor()) {
        m_editing = QPersistentModelIndex();
        // RevertModelCache closes the box and drops the typed text; the row is not touched.
        RecordGrid::closeEditor(box, QAbstractItemDelegate::RevertModelCache);
    }
}

bool AmountGrid::writeEditor(QLineEdit *editor, const QModelIndex &index)
{
    const QString field = m_model->fieldAt(index.column());
    const QString typed = editor->text().trimmed();
    const QVariant stored = index.data(Qt::EditRole);
    // Stored 250 and typed " 250 " trim to equal text, so no edit starts; stored null and an empty
    // box also count as unchanged.
    if (typed == (stored.isNull() ? QString() : QString::number(stored.toLongLong())))
        return true; // nothing changed: the row stays as it is
    // setRecNo is one-based: view row 4 is record 5. A false result from runGuarded ends the write
    // before any field is set.
    const bool onRow = runGuarded(m_messages, [&] {
        if (m_dataset->currentRow() != index.row())
            m_dataset->setRecNo(index.row() + 1);
        m_dataset->edit();
    });
    if (!onRow)
        return false;
    try {
        m_dataset->setValue(field, typed);
    } catch (const DataError &) {
        // The message shows the text as typed, untrimmed, and the column's header title.
        m_messages.warning(refusalText(editor->text(), m_model->headerData(index.column(), Qt::Horizontal).toString()));
        return false;
    }
    return true;
}

void AmountGrid::enterPressed()
{
    if (!commitTyping())
        return;
    const int at = m_walk.indexOf(currentField());
    // A field outside the walk gets the commit but no move.
    if (at < 0)
        return;
    // With a walk of three fields, at index 0 Enter goes to index 1; at index 2, 2 + 1 is not
    // below 3, so the row changes.
    if (at + 1 < m_walk.size()) {
        goToField(m_walk.at(at + 1));
        return;
    }
    // Leaving the row for the next one writes it when it was changed; the last row keeps the cursor.
    // The dataset moves first and the grid follows it, so a row that cannot be written keeps both.
    const int row = m_dataset->currentRow();
    // row + 2 is the next row's one-based record number: from view row 3 it asks for record 5,
    // view row 4. On the last row the dataset does not move.
    if (row + 1 < m_model->rowCount() && !runGuarded(m_messages, [&] { m_dataset->setRecNo(row + 2); }))
        return;
    goToField(m_walk.first());
}

bool AmountGrid::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    const bool started = RecordGrid::edit(index, trigger, event);
    // Remembers the cell only when the base edit opened a widget on it and no cell is already
    // remembered.
    if (started && !m_editing.isValid() && indexWidget(index))
        m_editing = index;
    return started;
}

void AmountGrid::commitData(QWidget *editor)
{
    auto *box = qobject_cast<QLineEdit *>(editor);
    // The view calls this before closeEditor; the flag set here tells that closeEditor to keep the
    // box open.
    m_refused = box && m_editing.isValid() && !writeEditor(box, m_editing);
}

void AmountGrid::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    // The flag is reset so that the next close goes through normally.
    if (m_refused) {
        m_refused = false;
        editor->setFocus();
        return;
    }
    m_editing = QPersistentModelIndex();
    RecordGrid::closeEditor(editor, hint);
}

void AmountGrid::keyPressEvent(QKeyEvent *event)
{
    // Enter reaching the grid itself, with no box open, walks the same way.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        enterPressed();
        event->accept();
        return;
    }
    // A cursor key is swallowed when the typed value is refused, so the cursor stays on the cell.
    if (isTyping() && movesCursor(event->key()) && !commitTyping()) {
        event->accept();
        return;
    }
    RecordGrid::keyPressEvent(event);
}

// A click on the very cell being edited passes through without committing.
bool AmountGrid::clickKeepsCell(const QMouseEvent *event)
{
    // A click elsewhere first takes the typed amount in; a refused one keeps the cursor where it is.
    return isTyping() && indexAt(event->position().toPoint()) != QModelIndex(m_editing) && !commitTyping();
}

void AmountGrid::mousePressEvent(QMouseEvent *event)
{
    // Both mouse handlers swallow the click only when it would leave a refused cell.
    if (clickKeepsCell(event))
        event->accept();
    else
        RecordGrid::mousePressEvent(event);
}

void AmountGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (clickKeepsCell(event))
        event->accept();
    else
        RecordGrid::mouseDoubleClickEvent(event);
}

} // namespace vajh
