#pragma once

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

// TForm7: the absorption register. Every project with its credit, allocation and absorbed amount,
// read-only until edit makes the three amounts typeable; save writes and re-reads, the sort choice
// lasts for the run, print opens the report options, export shows the absorption export panel, and
// the search filters by project number and title.
class AbsorptionRegister : public QDialog
{
    Q_OBJECT
public:
    explicit AbsorptionRegister(AppContext &context, QWidget *parent = nullptr);
    ~AbsorptionRegister() override;

    void RzBitBtn1Click(); // print: the report options
    void RzBitBtn2Click(); // search on or off
    void RzBitBtn3Click(); // edit
    void RzBitBtn4Click(); // export panel
    void RzBitBtn6Click(); // exit
    void RzBitBtn7Click(); // save
    void RadioButton1Click(); // sort by project number
    void RadioButton2Click(); // sort by credit source

    bool isEditable() const;
    bool isSearching() const;

    Dataset *projects = nullptr;
    AmountModel *model = nullptr;
    AmountGrid *DBGrid1 = nullptr;
    ExportPanel *Panel3 = nullptr;
    QFrame *searchPanel = nullptr;
    QLineEdit *numberFilterBox = nullptr;
    QLineEdit *titleFilterBox = nullptr;
    QRadioButton *RadioButton1 = nullptr;
    QRadioButton *RadioButton2 = nullptr;
    QPushButton *RzBitBtn1 = nullptr;
    QPushButton *RzBitBtn2 = nullptr;
    QPushButton *RzBitBtn3 = nullptr;
    QPushButton *RzBitBtn4 = nullptr;
    QPushButton *RzBitBtn6 = nullptr;
    QPushButton *RzBitBtn7 = nullptr;

public Q_SLOTS:
    // Runs the show steps and shows the window modally, without a nested event loop.
    void showModal();
    // The show steps alone, for pictures of the window.
    void prepareSnapshot();
    // The export panel shown, for its picture.
    void showExportPanel();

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
    QRadioButton *m_sortChoice = nullptr; // the sort in force, to go back to when a change is refused
};

} // namespace vajh
