#pragma once

#include "data/store/dataset.h"
#include "ui/filter_panel.h"
#include "ui/modal_window.h"

#include <QColor>
#include <QDialog>
#include <QList>
#include <QSize>
#include <QStringList>
#include <QVariant>

#include <functional>

class QAction;
class QFrame;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

namespace vajh {

class AppContext;
class DatasetModel;
class HoverColouring;
class RecordGrid;

// The window every register follows: one table in a grid, a button bar that gives way to an entry
// panel, a filter panel for searching, function keys, hover colours, a record counter, painted
// rows, a confirmed delete, and one order of steps for saving and printing. A register supplies its
// table, columns, texts and checks through a Description and a few virtual functions.
class RegisterWindow : public QDialog, public ModalWindow
{
    Q_OBJECT
public:
    // The objectNames of the widgets every register has.
    struct Widgets
    {
        static constexpr QLatin1StringView kRecords{"Fosol"}; // the dataset of the register's table
        static constexpr QLatin1StringView kHeading{"Heading"};
        static constexpr QLatin1StringView kFilterPanel{"Panel3"};
        static constexpr QLatin1StringView kKeyFilter{"Edit1"};
        static constexpr QLatin1StringView kTitleFilter{"Edit2"};
        static constexpr QLatin1StringView kGrid{"DBGrid1"};
        static constexpr QLatin1StringView kCounterCaption{"Label1"};
        static constexpr QLatin1StringView kCounter{"Label2"};
        static constexpr QLatin1StringView kButtonBar{"Panel1"};
        static constexpr QLatin1StringView kButtonBarBackground{"Shape1"};
        static constexpr QLatin1StringView kPrint{"RzBitBtn1"};
        static constexpr QLatin1StringView kSearch{"RzBitBtn2"};
        static constexpr QLatin1StringView kEdit{"RzBitBtn3"};
        static constexpr QLatin1StringView kNew{"RzBitBtn4"};
        static constexpr QLatin1StringView kDelete{"RzBitBtn5"};
        static constexpr QLatin1StringView kExit{"RzBitBtn6"};
        static constexpr QLatin1StringView kEntryPanel{"Panel2"};
        static constexpr QLatin1StringView kEntryPanelBackground{"Shape2"};
        static constexpr QLatin1StringView kSave{"RzBitBtn7"};
        static constexpr QLatin1StringView kCancel{"RzBitBtn8"};
        static constexpr QLatin1StringView kSortMenu{"PopupMenu1"};
    };

    enum class State { Browse, New, Edit, Search };
    // Which action opened the entry panel; the save button reads it.
    enum class PendingAction { None, New, Edit, Search };

    struct EntryBox
    {
        QString objectName; // DBEdit8, DBEdit9, DBEdit1
        QString field;
        QString label;
        bool readOnly = false;
        int width = 150;
        // objectName of an "F1" button beside the box that opens a picker; none when empty. It is
        // enabled and disabled together with the entry boxes.
        QString pickerButton = {};
        // What the picker button does, as a screen reader names it ("انتخاب منبع اعتباری").
        QString pickerAction = {};
        // The box takes a code or number: Persian digits typed into it become ASCII digits.
        bool takesDigits = false;
        // A pattern the whole text must keep to while typed (none when empty).
        QString accepts = {};
    };
    struct GridColumn
    {
        QString field;
        QString title;
        int width = 100;
    };
    // A visible sort entry of the context menu; an empty caption is a separator.
    struct SortEntry
    {
        QString caption;
        QString ordering;
    };
    struct Description
    {
        QString name;    // class name and objectName of the window
        QString heading; // the title over the entry strip
        QSize clientSize{680, 580};
        QColor background;
        QString table;
        QStringList columns;
        Dataset::UpdateCriteria updateCriteria = Dataset::UpdateCriteria::KeyAndChangedColumns;
        QString initialSort;
        QString keyField;
        QString titleField;
        // Entry boxes in the order Enter walks them; the first is the key box, the second the title box.
        QList<EntryBox> entryBoxes;
        // Values a save reads from the record and writes into the fresh one (default: the boxes' fields).
        QStringList savedFields;
        QList<GridColumn> gridColumns;
        // The filter panel's two boxes, key then title (objectNames Widgets::kKeyFilter and
        // Widgets::kTitleFilter), and the background of their captions.
        QList<FilterPanel::Row> filterRows;
        QColor filterCaptionBackground;
        QString cancelCaption;
        QList<SortEntry> sortEntries;
        bool filterPanelAtTop = false;
    };

    RegisterWindow(AppContext &context, Description description, QWidget *parent = nullptr);
    ~RegisterWindow() override;

    const Description &description() const { return m_description; }
    State state() const { return m_state; }
    PendingAction pendingAction() const { return m_pendingAction; }
    QVariant editStartKey() const { return m_editStartKey; }
    // The button bar is shown (and its keys work) in Browse alone.
    bool barShown() const;

    // The button bar over the grid, or the entry panel in its place.
    void showBrowseLayout();
    void showEntryLayout();
    // The filter from the two filter boxes, set on the records.
    void applyFilter();
    // The filter the two boxes make: the key condition (a whole quoted value or a contains pattern),
    // then the title's contains pattern, joined by " and "; empty when both boxes are.
    QString filterExpression() const;
    FilterPanel *filterPanel() const { return m_filterPanel; }
    // The actions of the button bar and their function keys.
    void printRecords();
    void startSearch();
    void startEdit();
    void startNew();
    void deleteRecord();
    void exitOrCancel(); // exit, or cancel while the entry panel shows
    void saveOrSelect(); // save, or select the record while searching
    void cancelAction(); // the entry panel's cancel button
    // A click in the grid drops any pending change of the current record.
    void dropPendingChange();
    // The counter label: the number of rows the table holds, set when the window is shown.
    void updateCounter();
    // Row colours: the selected row, else alternating by record number (the first row tinted).
    QColor rowColour(int row) const;

    QLineEdit *entryBox(int index) const { return m_boxes.value(index); }
    QLineEdit *keyBox() const { return entryBox(0); }
    QLineEdit *titleBox() const { return entryBox(1); }

    // Runs the window's show steps and shows it modally (without a nested event loop).
    void showModal() override;

protected:
    // The show steps: filter panel hidden, browse layout, table reopened, counter set.
    virtual void showSteps();
    // Guards before the actions; false refuses (the guard shows its own message).
    virtual bool beforeNew() { return true; }
    virtual bool beforeEdit() { return true; }
    virtual bool beforeDelete() { return true; }
    // Save step 3: the message when a required value is missing, empty when all are there.
    virtual QString requiredValuesMessage(const QVariantMap &values) const;
    // Save step 4: the filter that selects rows with the same key, and the message for a duplicate.
    virtual QString duplicateFilter(const QVariantMap &values) const;
    virtual QString duplicateMessage() const { return {}; }
    // Save step 4, new record: the fresh record appended after a duplicate (put values back into it).
    virtual void afterDuplicateAppend(const QVariantMap &values) { Q_UNUSED(values); }
    // Save step 4, edited record: whether the duplicate check runs (by default when the key differs
    // from the key the record had when editing began). `values` are those the save read from it.
    virtual bool editChangesKey(const QVariant &key, const QVariantMap &values) const;
    // The key of the current record as the save compares it with the key editing began with: a
    // number key as an integer (0 when empty), a text key as text.
    virtual QVariant recordKey() const;
    // Shows the report of the rows (title and date given) in its modal preview.
    virtual void previewReport(const QString &title, const QString &date) { Q_UNUSED(title); Q_UNUSED(date); }
    virtual void afterBrowseLayout() {}
    virtual void afterCancel() {}
    // The entry boxes (and a register's picker buttons) enabled or not.
    virtual void setEntryEnabled(bool enabled);

    // Writes what was typed into the entry boxes into the current record (save step 1).
    void writeEntryBoxes();
    // Shows the current record in the entry boxes.
    void loadEntryBoxes(bool keepTyped);
    // A window-wide function key, carried by an invisible action.
    QAction *addKey(const QString &objectName, const QString &caption, const QKeySequence &key,
                    std::function<void()> run);
    AppContext &context() const { return m_context; }
    // The register's table, as the grid shows it.
    Dataset &records() const { return *m_records; }
    void focusGrid();
    // Hides the entry panel while a picker writes into the record, and shows it again after.
    void setEntryPanelVisible(bool visible);
    void reject() override;

private:
    // The window's parts, top to bottom, each built once by the constructor.
    void buildWindow();
    QLabel *buildHeading();
    QGridLayout *buildEntryStrip();
    QLineEdit *makeEntryBox(const EntryBox &entry);
    QPushButton *makePickerButton(const EntryBox &entry);
    void buildFilterPanel();
    RecordGrid *buildGrid();
    QHBoxLayout *buildCounter();
    QHBoxLayout *buildCommandRow();
    void buildButtonBar();
    void buildEntryPanel();
    void buildContextMenu();
    void buildKeys();
    void followRecords();

    // Typing into an entry box puts the current record into edit.
    void startEditingRecord(QLineEdit *box);
    void sortBy(const QString &ordering);
    // The entry panel opened for a new or an edited record.
    void openEntryPanel(PendingAction action, State state);
    void setBarShown(bool shown);
    void paintEntryBoxes(const QColor &colour);
    void selectRecord();
    void cancelEntry();
    void save();
    // Save step 2: the record's ID, the saved fields and the key as the record holds them.
    QVariantMap recordValues() const;
    // Save step 3: says which required value is missing, if one is; true when the save must stop.
    bool refuseMissingValues(const QVariantMap &values);
    // Save step 4: whether another row has the key (leaves the duplicate filter set).
    bool keyIsTaken(const QVariantMap &values, const QVariant &key);
    // Save step 4: the duplicate's message, then the clerk back in a fresh record or the edited row.
    void refuseDuplicate(bool isNew, const QVariantMap &values);
    // Save steps 4 and 5: a fresh record for a new one, or the edited row found again by its ID.
    void returnToRecord(bool isNew, const QVariantMap &values);
    // Save step 5: the values read in step 2 written into the record.
    void writeSavedValues(const QVariantMap &values, const QVariant &key);
    bool hasCurrentRow() const;
    // Throws the data layer's error when the table is not open (it failed to open on showing).
    void requireOpenTable() const;
    bool guarded(const std::function<void()> &body);
    bool eventFilter(QObject *watched, QEvent *event) override;

    AppContext &m_context;
    Description m_description;
    State m_state = State::Browse;
    PendingAction m_pendingAction = PendingAction::None;
    QVariant m_editStartKey;
    QList<QLineEdit *> m_boxes;
    QList<QPushButton *> m_pickerButtons;
    QList<QAction *> m_barKeys;
    QAction *m_saveKey = nullptr;
    Dataset *m_records = nullptr;
    DatasetModel *m_model = nullptr;
    RecordGrid *m_grid = nullptr;
    QFrame *m_buttonBar = nullptr;
    QFrame *m_buttonBarBackground = nullptr; // the bar's background
    QFrame *m_entryPanel = nullptr;
    FilterPanel *m_filterPanel = nullptr;
    QPushButton *m_printButton = nullptr;
    QPushButton *m_searchButton = nullptr;
    QPushButton *m_editButton = nullptr;
    QPushButton *m_newButton = nullptr;
    QPushButton *m_deleteButton = nullptr;
    QPushButton *m_exitButton = nullptr;
    QPushButton *m_saveButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
    QLabel *m_counterCaption = nullptr;
    QLabel *m_counterLabel = nullptr;
    QMenu *m_contextMenu = nullptr;
    HoverColouring *m_hover = nullptr;
};

} // namespace vajh
