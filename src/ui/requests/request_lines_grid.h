#pragma once

#include <QTableView>

class QMenu;

namespace vajh {

class Dataset;
class DatasetModel;
class Messages;

// The request editor's grid of lines: project number (with an ellipsis button), project title and
// the typed amount. Cells are selected one at a time; only the amount is typed. The grid's current
// row follows the dataset's current line and the other way round. Enter (also while an amount is
// being typed), F1 in the first two columns, the ellipsis button and the context menu's single
// item are handed to the editor as signals.
class RequestLinesGrid : public QTableView
{
    Q_OBJECT
public:
    enum Column { ProjectNumber = 0, ProjectTitle = 1, Amount = 2 };
    // The objectNames of its context menu and the menu's single item.
    static constexpr QLatin1StringView kMenu{"PopupMenu1"};
    static constexpr QLatin1StringView kDeleteLine{"N1"};

    RequestLinesGrid(Dataset *lines, Messages &messages, QWidget *parent = nullptr);

    DatasetModel *linesModel() const { return m_model; }
    int currentColumn() const;
    // Puts the cursor into a column of the dataset's current line.
    void goToColumn(int column);
    // An amount being typed goes into the line, as when the cell is left (before save, print...).
    void commitTypedAmount();
    // The context menu with its single item "&حذف رکورد" (objectName N1).
    QMenu *lineMenu() const { return m_menu; }

Q_SIGNALS:
    void enterPressed(bool shift);
    void projectPickerRequested();
    void deleteLineRequested();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;

private:
    void followDataset();

    Dataset *m_lines;
    Messages &m_messages;
    DatasetModel *m_model = nullptr;
    QMenu *m_menu = nullptr;
    bool m_following = false;
};

} // namespace vajh
