#pragma once

#include "ui/modal_window.h"
#include "ui/pictured_window.h"

#include <QDialog>

#include <functional>
#include <optional>

class QComboBox;
class QFrame;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vajh {

class AppContext;
class Dataset;
class ExportPanel;
class RequestLines;
class RequestLinesGrid;
struct RequestHeader;

// TForm8: the fund request editor. The clerk numbers, writes, steps through, saves, prints and
// deletes the requests of the fiscal year. A request is the set of lines of the year table that
// share one request number; the boxes above the grid show its header, which is stamped onto the
// lines at fixed moments (Enter in the branch box, every Enter in the grid, save). The rules of
// numbering, stamping, saving and deleting are RequestLines'; the window keeps the widgets and
// the walk of the Enter key.
class FundRequestEditor : public QDialog, public ModalWindow, public PicturedWindow
{
    Q_OBJECT
public:
    static constexpr QLatin1StringView kObjectName{"TForm8"};
    // The objectNames of its widgets; the export panel's are ExportPanel::request()'s.
    struct Widgets
    {
        static constexpr QLatin1StringView kTitle{"titleBand"};
        static constexpr QLatin1StringView kRequestNumberCaption{"Label1"};
        static constexpr QLatin1StringView kRequestNumber{"Edit1"};
        static constexpr QLatin1StringView kRequestList{"BitBtn1"};
        static constexpr QLatin1StringView kEditingArea{"editingArea"}; // the header boxes and the grid
        static constexpr QLatin1StringView kSourceTitle{"Edit2"};
        static constexpr QLatin1StringView kSourcePicker{"BitBtn2"};
        static constexpr QLatin1StringView kDate{"Edit3"};
        static constexpr QLatin1StringView kAccount{"Edit4"};
        static constexpr QLatin1StringView kBank{"Edit5"};
        static constexpr QLatin1StringView kBranch{"Edit6"};
        static constexpr QLatin1StringView kGrid{"DBGrid1"};
        static constexpr QLatin1StringView kTotalCaption{"Label9"};
        static constexpr QLatin1StringView kTotal{"Edit9"};
        static constexpr QLatin1StringView kButtonBar{"Panel1"};
        static constexpr QLatin1StringView kPrint{"RzBitBtn1"};
        static constexpr QLatin1StringView kExport{"RzBitBtn3"};
        static constexpr QLatin1StringView kNext{"RzBitBtn8"};
        static constexpr QLatin1StringView kPrevious{"RzBitBtn9"};
        static constexpr QLatin1StringView kSave{"RzBitBtn7"};
        static constexpr QLatin1StringView kNew{"RzBitBtn4"};
        static constexpr QLatin1StringView kDelete{"RzBitBtn5"};
        static constexpr QLatin1StringView kExit{"RzBitBtn6"};
    };

    explicit FundRequestEditor(AppContext &context, QWidget *parent = nullptr);
    ~FundRequestEditor() override;

    // What the request list does on accept: the number goes into the number box, then it loads.
    void loadRequestNumber(const QString &number);
    // Enter in the number box: filters the lines on the number and loads its header, or starts a
    // new request when the number has no lines.
    void loadRequest();
    void proposeNewNumber();  // F5
    void nextRequest();       // F3
    void previousRequest();   // F4
    void saveRequest();       // F2
    void deleteRequest();     // F7
    void deleteCurrentLine(); // the grid's context menu
    void printLetter();       // F12
    void openExportPanel();   // "خروجی فایل", once every line has a project
    void exitEditor();        // Esc
    void openRequestList();   // the F1 button beside the number box
    void openSourcePicker();  // F1 in the source box and its button
    void openProjectPicker(); // F1 and Enter in the grid, the ellipsis button
    ExportPanel *exportPanel() const { return m_exportPanel; }

    Dataset *lines() const { return m_lines; }
    // The credit source code of the header: the loaded request's, or the source picker's choice.
    std::optional<int> sourceCode() const { return m_sourceCode; }
    Dataset *fixedInformation() const { return m_fixedInformation; }
    // A request number has been entered (Enter, F3, F4 or the request list) and its lines are shown.
    bool isRequestLoaded() const;

    // Runs the opening steps on the year's table and shows the window modally, without a nested
    // event loop; the main menu opens it on the fixed information's year. With no table for the
    // year it says so and stays closed. Shown without a year, it works in the signed-in one.
    void openForYear(int fiscalYear);
    void showModal() override;
    // The fiscal year the window works in (0 before it was first shown on one).
    int fiscalYear() const { return m_year; }

public Q_SLOTS:
    // Shows the export panel Panel4 over the lines.
    bool hasExportPanel() const override { return true; }
    void showExportPanel() override;
    // The next showing loads the year's highest request, for pictures of the window.
    void prepareSnapshot() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void reject() override;

private:
    // The window's parts, top to bottom, each built once by the constructor.
    void buildWindow();
    QLabel *buildTitle();
    QHBoxLayout *buildNumberRow();
    QWidget *buildEditingArea();
    QWidget *buildHeader();
    void makeHeaderBoxes(QWidget *header);
    QHBoxLayout *buildTotalRow();
    void buildExportPanel();
    QFrame *buildButtonBar();
    void buildKeys();
    void addKey(const QKeySequence &key, const std::function<void()> &run);
    QLineEdit *makeBox(const QString &name, int maxLength);
    // The export panel's accept step: the lines with the header boxes into the transfer file.
    bool exportLines(const QString &transferPath);

    // What every showing does first: the year's table opened (false, with a message, when the
    // fiscal year names no table), the fixed information read afresh and an empty page.
    bool prepareForShowing();
    bool openYearTable();
    void reloadAccounts();
    void loadHighestRequest();
    // F3 and F4: the next or previous request number of the year.
    void stepRequest(bool forward);
    // Enter in a header box: the walk through the header, which ends in the grid.
    bool moveOnFromHeaderBox(QObject *box);
    void moveFromHeaderToLines();
    // Enter in the grid: the walk through a line's cells, with the project picker on a line
    // without a project; Shift+Enter walks back.
    void moveOnFromGridCell(bool backwards);
    void stepToNextCell(bool backwards);
    void completeDateBox();
    void accountChosen(int index);
    // Account 0 or 1 of the fixed information, with its bank and branch, into the header boxes.
    void useAccount(int account);
    void loadHeader();
    // The header as the boxes show it, and the boxes showing a header.
    RequestHeader headerFromBoxes() const;
    void showHeader(const RequestHeader &header);
    // The request had to take another number at its first line: the number box shows it and the
    // clerk is told.
    void numberTaken(int proposed, int given);
    void clearPage();
    void setEditingAreaVisible(bool visible);
    // The header boxes copied onto the current line (a new line when the request has none).
    void writeHeaderIntoLine();
    void showTotal();
    // The request's total; none, after a warning, when it is too large to be shown and printed.
    std::optional<qlonglong> checkedTotal();
    void paintFocus(QLineEdit *box, bool focused);
    void runProjectPicker(const std::function<void()> &afterwards);

    // The number box as a request number; says why and gives nothing when it is not one.
    std::optional<int> typedRequestNumber();
    // True when a request is loaded; otherwise says so.
    bool requireLoadedRequest();
    bool currentLineLacksProject() const;
    QString fixedText(const QString &column) const;

    AppContext &m_context;
    int m_fiscalYear = 0; // the year given when opened
    int m_year = 0;       // the year whose table is open
    bool m_loadHighestOnShow = false;

    Dataset *m_lines = nullptr;            // the year table's lines
    Dataset *m_fixedInformation = nullptr; // masolin, first row
    Dataset *m_requestNumbers = nullptr;   // the distinct requests, for F3 and F4
    RequestLines *m_request = nullptr;     // the rules of the request over m_lines

    QLineEdit *m_requestNumberBox = nullptr; // Edit1
    QPushButton *m_requestListButton = nullptr; // BitBtn1
    QWidget *m_editingArea = nullptr;
    QLineEdit *m_sourceTitleBox = nullptr; // Edit2
    std::optional<int> m_sourceCode;       // of the source the title box shows; none before one is chosen
    QPushButton *m_sourcePickerButton = nullptr; // BitBtn2
    QLineEdit *m_dateBox = nullptr;        // Edit3
    QComboBox *m_accountBox = nullptr;     // Edit4
    QLineEdit *m_bankBox = nullptr;        // Edit5
    QLineEdit *m_branchBox = nullptr;      // Edit6
    RequestLinesGrid *m_grid = nullptr;    // DBGrid1
    QLineEdit *m_totalBox = nullptr;       // Edit9
    ExportPanel *m_exportPanel = nullptr;  // Panel4
    QFrame *m_buttonBar = nullptr;         // Panel1
};

} // namespace vajh
