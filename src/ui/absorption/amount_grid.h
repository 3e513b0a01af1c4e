#pragma once

#include "data/store/dataset_model.h"
#include "ui/record_grid.h"

#include <QPersistentModelIndex>
#include <QStringList>

class QLineEdit;

namespace vajh {

// A dataset model whose amount columns can be typed into while it is editable.
class AmountModel : public DatasetModel
{
    Q_OBJECT
public:
    AmountModel(Dataset *dataset, QList<Column> columns, QStringList editableFields, QObject *parent = nullptr);

    void setEditable(bool editable) { m_editable = editable; }
    bool isEditable() const { return m_editable; }
    bool isEditableColumn(int column) const { return m_editableFields.contains(fieldAt(column)); }
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    QStringList m_editableFields;
    bool m_editable = false;
};

// The absorption register's grid: a cell cursor over the projects, the amount columns typed into
// in place while the model is editable, and Enter walking credit, allocation and absorbed amount.
// A typed value goes into its row when the cell is left with Enter, Tab, a click or a key that
// moves the cursor; a value the amount field refuses is reported and stays in its cell to be put right.
class AmountGrid : public RecordGrid
{
    Q_OBJECT
public:
    // `walk` names the fields Enter moves through, in order; after the last, Enter goes to the
    // first of the next row.
    AmountGrid(Dataset *dataset, AmountModel *model, QStringList walk, Messages &messages, QWidget *parent = nullptr);

    // Puts the cursor on the field's column of the current row.
    void goToField(const QString &field);
    QString currentField() const;

    // Whether a cell is being typed into.
    bool isTyping() const;
    // Takes what is being typed into its row; false when the amount is refused (the message is
    // shown and the text stays in the cell).
    bool commitTyping();
    // Drops what is being typed.
    void dropTyping();

    // Enter: the next field of the walk; after the last, the next row's first field, or the first
    // field of the same row on the last row. A cell being typed into is taken into its row first.
    void enterPressed();

    // The message for an amount the field refuses.
    static QString refusalText(const QString &typed, const QString &columnTitle);

    // A key typed into a cell that takes no typing (read-only, or the whole grid is) does nothing:
    // the view's search by first letters would move the cursor to another row.
    void keyboardSearch(const QString &) override {}

protected:
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    void commitData(QWidget *editor) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    QLineEdit *openEditor() const;
    bool writeEditor(QLineEdit *editor, const QModelIndex &index);
    // True when a click must not move the cursor: the amount being typed was refused.
    bool clickKeepsCell(const QMouseEvent *event);

    Dataset *m_dataset;
    AmountModel *m_model;
    QStringList m_walk;
    Messages &m_messages;
    QPersistentModelIndex m_editing; // the cell being typed into
    bool m_refused = false;          // the last commit was refused: keep the editor open
};

} // namespace vajh
