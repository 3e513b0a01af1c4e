#pragma once

#include "ui/modal_window.h"

#include <QDialog>

#include <optional>

class QGridLayout;
class QHBoxLayout;
class QLineEdit;
class QPushButton;

namespace vajh {

class AppContext;
class Dataset;
class DatasetModel;
class FilterPanel;
class RecordGrid;
struct ReportTable;

// TForm11: the fiscal year's requests, one row per distinct request header, from which the clerk
// chooses one; the request editor that opened the list loads the chosen number. The four boxes under the grid narrow the list as the clerk
// types; print prints the list as it is narrowed.
class RequestList : public QDialog, public ModalWindow
{
    Q_OBJECT
public:
    static constexpr QLatin1StringView kObjectName{"TForm11"};
    // The objectNames of its widgets.
    struct Widgets
    {
        static constexpr QLatin1StringView kRequests{"requests"}; // the dataset of the year's requests
        static constexpr QLatin1StringView kGrid{"DBGrid1"};
        static constexpr QLatin1StringView kFilterBoxes{"FilterBoxes"};
        static constexpr QLatin1StringView kNumberFilter{"Edit3"};
        static constexpr QLatin1StringView kDateFilter{"Edit4"};
        static constexpr QLatin1StringView kSourceCodeFilter{"Edit1"};
        static constexpr QLatin1StringView kSourceTitleFilter{"Edit7"};
        static constexpr QLatin1StringView kAccept{"BitBtn5"};
        static constexpr QLatin1StringView kExit{"BitBtn6"};
        static constexpr QLatin1StringView kPrint{"BitBtn1"};
    };

    explicit RequestList(AppContext &context, QWidget *parent = nullptr);

    // Takes the selected request's number as the choice and closes; an empty list does nothing.
    void acceptRequest();
    // The number accepted at the last showing; none while showing and after exit.
    std::optional<int> chosenNumber() const { return m_chosenNumber; }
    void exitList();
    void printList();
    // The list narrowed by the four boxes (containment, all of them at once).
    void applyFilter();
    QString filterText() const;

    Dataset *requests() const { return m_requests; }
    DatasetModel *model() const { return m_model; }

    // Empties the boxes, reads the year's requests afresh and shows the window modally without a
    // nested event loop; the request editor opens it on its year. Shown without a year, it lists
    // the signed-in one.
    void openForYear(int fiscalYear);
    void showModal() override;

public Q_SLOTS:
    void prepareSnapshot();

protected:
    void reject() override; // no key closes the list
    // The window system's close box leaves the list as its exit button does.
    void closeEvent(QCloseEvent *event) override;

private:
    RecordGrid *buildGrid();
    FilterPanel *buildFilterBoxes();
    QHBoxLayout *buildButtons();
    void showSteps();

    AppContext &m_context;
    int m_fiscalYear = 0;
    std::optional<int> m_chosenNumber;
    Dataset *m_requests = nullptr;
    DatasetModel *m_model = nullptr;
    RecordGrid *m_grid = nullptr;          // DBGrid1
    FilterPanel *m_filterBoxes = nullptr;
    QPushButton *m_acceptButton = nullptr; // BitBtn5
    QPushButton *m_exitButton = nullptr;   // BitBtn6
    QPushButton *m_printButton = nullptr;  // BitBtn1
};

} // namespace vajh
