#pragma once

#include "ui/modal_window.h"
#include "ui/pictured_window.h"

#include <QDialog>

class QFrame;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace vajh {

class AmountGrid;
class AmountModel;
class AppContext;
class Dataset;
class ExportPanel;
class FilterPanel;

// TForm7: the absorption register. Every project with its credit, allocation and absorbed amount,
// read-only until edit makes the three amounts typeable; save writes and re-reads, the sort choice
// lasts for the run, print opens the report options, export shows the absorption export panel, and
// the search filters by project number and title.
class AbsorptionRegister : public QDialog, public ModalWindow, public PicturedWindow
{
    Q_OBJECT
public:
    static constexpr QLatin1StringView kObjectName{"TForm7"};
    // The objectNames of its widgets; the export panel's are ExportPanel::absorption()'s.
    struct Widgets
    {
        static constexpr QLatin1StringView kProjects{"list_tarh"}; // the dataset of the projects
        static constexpr QLatin1StringView kTitle{"TitleBand"};
        static constexpr QLatin1StringView kGrid{"DBGrid1"};
        static constexpr QLatin1StringView kSearchPanel{"SearchPanel"};
        static constexpr QLatin1StringView kNumberFilter{"NumberFilter"};
        static constexpr QLatin1StringView kTitleFilter{"TitleFilter"};
        static constexpr QLatin1StringView kSortPanel{"SortPanel"};
        static constexpr QLatin1StringView kSortByNumber{"RadioButton1"};
        static constexpr QLatin1StringView kSortBySource{"RadioButton2"};
        static constexpr QLatin1StringView kButtonBar{"Panel1"};
        static constexpr QLatin1StringView kExport{"RzBitBtn4"};
        static constexpr QLatin1StringView kPrint{"RzBitBtn1"};
        static constexpr QLatin1StringView kSearch{"RzBitBtn2"};
        static constexpr QLatin1StringView kEdit{"RzBitBtn3"};
        static constexpr QLatin1StringView kSave{"RzBitBtn7"};
        static constexpr QLatin1StringView kExit{"RzBitBtn6"};
    };

    explicit AbsorptionRegister(AppContext &context, QWidget *parent = nullptr);
    ~AbsorptionRegister() override;

    void openReportOptions(); // print: the report options
    void toggleSearch(); // search on or off
    void startEdit(); // edit
    void openExportPanel(); // export panel
    void exitRegister(); // exit, dropping an amount still being typed
    void escapePressed(); // Esc and the close box: ends a search, or exits
    void saveAmounts(); // save
    void sortByNumber(); // sort by project number
    void sortBySource(); // sort by credit source

    bool isEditable() const;
    bool isSearching() const;

    // Runs the show steps and shows the window modally, without a nested event loop.
    void showModal() override;

public Q_SLOTS:
    // The show steps alone, for pictures of the window.
    void prepareSnapshot() override;
    // The export panel shown, for its picture.
    bool hasExportPanel() const override { return true; }
    void showExportPanel() override;

protected:
    void reject() override;

private:
    void buildWindow();
    void buildGrid();
    void buildSearchPanel();
    QFrame *buildSortPanel();
    QFrame *buildButtons(); // the button bar
    void buildKeys();
    void showSteps();
    void setEditable(bool editable);
    void sortBy(QRadioButton *choice);
    void applySearch();
    void endSearch();
    bool exportProjects(const QString &transferPath);

    AppContext &m_context;
    bool m_searching = false; // the search is on: the search panel shows and its boxes filter
    QRadioButton *m_sortChoice = nullptr; // the sort in force, to go back to when a change is refused
    Dataset *m_projects = nullptr;
    AmountModel *m_model = nullptr;
    AmountGrid *m_grid = nullptr;
    ExportPanel *m_exportPanel = nullptr;
    FilterPanel *m_searchPanel = nullptr;
    QRadioButton *m_sortByNumber = nullptr;
    QRadioButton *m_sortBySource = nullptr;
    QPushButton *m_printButton = nullptr;
    QPushButton *m_searchButton = nullptr;
    QPushButton *m_editButton = nullptr;
    QPushButton *m_exportButton = nullptr;
    QPushButton *m_exitButton = nullptr;
    QPushButton *m_saveButton = nullptr;
};

} // namespace vajh
