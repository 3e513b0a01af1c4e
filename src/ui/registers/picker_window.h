#pragma once

#include "ui/filter_panel.h"
#include "ui/modal_window.h"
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

// A project as the two project pickers give it: its number and title, as the list shows them.
struct ChosenProject
{
    QString number;
    QString title;
};

// The small modal list from which the clerk picks one row for the window that opened it. Accept
// (button, Enter anywhere, double click on a row) takes the current row as the picker's choice and
// closes; cancel (button, Esc) closes without a choice. Either way the list is closed and its
// filter cleared. The picker writes nothing: its caller listens to finished(int), which carries
// Accepted or Rejected, reads the choice and writes it where it belongs.
class PickerWindow : public QDialog, public ModalWindow, public PicturedWindow
{
    Q_OBJECT
public:
    // The objectNames of the widgets every picker has (the filter panel only where it has one).
    struct Widgets
    {
        static constexpr QLatin1StringView kList{"list"}; // the dataset of the rows listed
        static constexpr QLatin1StringView kGrid{"DBGrid1"};
        static constexpr QLatin1StringView kFilterPanel{"Panel3"};
        static constexpr QLatin1StringView kNumberFilter{"Edit1"};
        static constexpr QLatin1StringView kTitleFilter{"Edit2"};
        static constexpr QLatin1StringView kAccept{"BitBtn1"};
        static constexpr QLatin1StringView kCancel{"BitBtn2"};
    };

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
        QString listName; // what the grid lists, as a screen reader names it
        QSize clientSize{500, 460};
        QList<Column> columns;
        // The selection stays painted while the grid has no focus.
        bool highlightUnfocused = false;
        // The boxes under "فيلتر سازي" (objectNames Widgets::kNumberFilter and Widgets::kTitleFilter);
        // no filter panel when empty.
        QList<FilterPanel::Row> filterRows;
    };

    PickerWindow(AppContext &context, Description description, QWidget *parent = nullptr);
    ~PickerWindow() override;

    // Takes the current row as the choice and closes (button, Enter, double click).
    void acceptChoice();
    // Closes without a choice (button, Esc).
    void cancelChoice();
    // Rebuilds the filter from the filter boxes and sets it on the list (while the list is open).
    void applyFilter();
    FilterPanel *filterPanel() const { return m_filterPanel; }

    // Runs the show steps and shows the window modally, without a nested event loop.
    void showModal() override;

public Q_SLOTS:
    // The show steps alone, for pictures of the window.
    void prepareSnapshot() override;

protected:
    // The condition that comes before the boxes' (the project picker's source); empty: none.
    virtual QString fixedFilter() const { return {}; }
    // Reads the current row of the list into the picker's choice (accept); may throw DataError.
    virtual void takeChoice() = 0;
    // Forgets the choice: every showing starts without one, and cancel leaves none.
    virtual void dropChoice() = 0;
    // The current row's value of a column as text (empty on an empty list).
    QString chosen(const QString &field) const;
    AppContext &context() const { return m_context; }
    Dataset &list() const { return *m_list; }
    void reject() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showSteps();
    void closeWith(int result);
    void paintSelection(bool painted);

    AppContext &m_context;
    Description m_description;
    Dataset *m_list = nullptr;
    DatasetModel *m_model = nullptr;
    RecordGrid *m_grid = nullptr;
    QPushButton *m_acceptButton = nullptr; // "قبول &Enter", the default button
    QPushButton *m_cancelButton = nullptr; // "انصراف &Esc"
    FilterPanel *m_filterPanel = nullptr;
};

} // namespace vajh
