#pragma once

#include "ui/modal_window.h"
#include "ui/pictured_window.h"

#include <QDialog>

class QListWidget;
class QListWidgetItem;
class QPushButton;
class QRadioButton;

namespace vajh {

class AppContext;
class Dataset;

// TForm10: the options of the absorption report. The clerk chooses all sources, all sources grouped
// by source, or hand-picked sources (ticked in the source list), and the order; the choice travels
// to the report as the mark `tik` of the sources and projects, and the report prints the projects
// marked 1. Choices and ticks last for the run.
class AbsorptionReportOptions : public QDialog, public ModalWindow, public PicturedWindow
{
    Q_OBJECT
public:
    static constexpr QLatin1StringView kObjectName{"TForm10"};
    // The objectNames of its widgets.
    struct Widgets
    {
        static constexpr QLatin1StringView kSources{"list_manb"};  // the dataset of the sources
        static constexpr QLatin1StringView kProjects{"list_tarh"}; // the dataset the report reads
        static constexpr QLatin1StringView kHeading{"Heading"};
        static constexpr QLatin1StringView kAllSources{"RadioButton1"};
        static constexpr QLatin1StringView kAllSourcesGrouped{"RadioButton5"};
        static constexpr QLatin1StringView kChosenSources{"RadioButton2"};
        static constexpr QLatin1StringView kSourceList{"CheckListBox1"};
        static constexpr QLatin1StringView kSortByNumber{"RadioButton4"};
        static constexpr QLatin1StringView kSortBySource{"RadioButton3"};
        static constexpr QLatin1StringView kPrint{"BitBtn5"};
        static constexpr QLatin1StringView kClose{"BitBtn6"};
    };

    explicit AbsorptionReportOptions(AppContext &context, QWidget *parent = nullptr);
    ~AbsorptionReportOptions() override;

    void chooseAllSources(); // all sources
    void chooseAllSourcesGrouped(); // all sources, grouped by source
    void chooseSources(); // chosen sources
    void fillSourceList();     // fills the source list
    void printChosenReport(); // print, errors shown
    void closeOptions();      // close

    // Runs the show steps and shows the window modally, without a nested event loop.
    void showModal() override;

public Q_SLOTS:
    // The show steps alone, for pictures of the window.
    void prepareSnapshot() override;

private:
    void buildWindow();
    void showSteps();
    void allSourcesChosen();
    void setListEnabled(bool enabled);
    // Writes the tick of one line of the source list into its source's mark.
    void markSource(int line);
    // Every line's tick into its source's mark.
    void markTickedSources();
    // Sets the mark of every row the dataset shows.
    static void markAll(Dataset &rows, int mark);
    // Marks the projects of the sources marked 1.
    void markProjectsOfMarkedSources();
    // The marks written, the report shown in its preview (the filters are cleared by the caller).
    void printReport();

    AppContext &m_context;
    bool m_filling = false; // the list is being filled: its ticks are not the clerk's
    Dataset *m_sources = nullptr;  // list_manb
    Dataset *m_projects = nullptr; // list_tarh, which the report reads
    QRadioButton *m_allSources = nullptr;
    QRadioButton *m_allSourcesGrouped = nullptr;
    QRadioButton *m_chosenSources = nullptr;
    QRadioButton *m_sortByNumber = nullptr; // sort by project number
    QRadioButton *m_sortBySource = nullptr; // sort by credit source
    QListWidget *m_sourceList = nullptr;
    QPushButton *m_printButton = nullptr;
    QPushButton *m_closeButton = nullptr;
};

} // namespace vajh
