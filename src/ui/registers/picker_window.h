#pragma once

#include "ui/modal_window.h"
#include "ui/registers/picker_target.h"
#include "ui/record_grid.h"
#include "ui/pictured_window.h"

#include <QDialog>
#include <QList>
#include <QSize>
#include <QString>

class QFrame;
class QLineEdit;
class QPushButton;

namespace vajh {

class AppContext;
class Dataset;
class DatasetModel;

// The small modal list from which the clerk picks one row for the window that opened it. Accept
// (button, Enter anywhere, double click on a row) writes the current row into the caller's target
// for the current mode, then closes as cancel does (button, Esc): mode back to None, list closed and
// its filter cleared. A caller that must act after the picker closes listens to finished(int),
// which carries Accepted or Rejected.
class PickerWindow : public QDialog, public ModalWindow, public PicturedWindow
{
    Q_OBJECT
public:
    struct Column
    {
        QString field;
        QString title;
        int width = 100;
        bool centred = false;
    };
    struct Description
    {
        QString name; // class name and objectName of the window
        QSize clientSize{500, 460};
        QList<Column> columns;
        // The selection stays painted while the grid has no focus.
        bool highlightUnfocused = false;
        // Captions of the project number box and the title box under "فيلتر سازي"; none when empty.
        QString numberFilterLabel;
        QString titleFilterLabel;
    };

    PickerWindow(AppContext &context, Description description, QWidget *parent = nullptr);
    ~PickerWindow() override;

    CallerMode callerMode() const { return m_mode; }
    // The caller's hand-off, just before it shows the picker.
    void setCallerMode(CallerMode mode, PickerTarget target = {});

    // Writes the current row into the caller's target and closes (button, Enter, double click).
    void acceptChoice();
    // Closes without writing (button, Esc).
    void cancelChoice();
    // Rebuilds the filter from the filter boxes and sets it on the list (while the list is open).
    void applyFilter();

    // Runs the show steps and shows the window modally, without a nested event loop.
    void showModal() override;

public Q_SLOTS:
    // The show steps alone, for pictures of the window.
    void prepareSnapshot() override;

protected:
    // The list's filter built from the boxes; empty shows every row.
    virtual QString filterText() const { return {}; }
    // Writes the current row of the list into the target of the current mode; may throw DataError.
    virtual void writeChoice(CallerMode mode, const PickerTarget &target) = 0;
    // The current row's value of a column as text (empty on an empty list).
    QString chosen(const QString &field) const;
    AppContext &context() const { return m_context; }
    Dataset &list() const { return *m_list; }
    // What the clerk typed into the number and title filter boxes (empty for pickers without them).
    QString numberFilterText() const;
    QString titleFilterText() const;
    void reject() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showSteps();
    void closeWith(int result);
    void buildFilterPanel();
    void paintSelection(bool painted);

    AppContext &m_context;
    Description m_description;
    CallerMode m_mode = CallerMode::None;
    PickerTarget m_target;
    Dataset *m_list = nullptr;
    DatasetModel *m_model = nullptr;
    RecordGrid *m_grid = nullptr;
    QPushButton *m_acceptButton = nullptr; // "قبول &Enter", the default button
    QPushButton *m_cancelButton = nullptr; // "انصراف &Esc"
    QFrame *m_filterPanel = nullptr;
    QLineEdit *m_numberFilterBox = nullptr;
    QLineEdit *m_titleFilterBox = nullptr;
};

} // namespace vajh
