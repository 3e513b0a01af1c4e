#pragma once

#include "ui/modal_window.h"

#include <QDialog>

class QGridLayout;
class QHBoxLayout;
class QLineEdit;
class QPushButton;

namespace vajh {

class AppContext;
class Dataset;
class DatasetModel;
class RecordGrid;
struct ReportTable;

// TForm11: the fiscal year's requests, one row per distinct request header, from which the clerk
// opens one in the request editor. The four boxes under the grid narrow the list as the clerk
// types; print prints the list as it is narrowed.
class RequestList : public QDialog, public ModalWindow
{
    Q_OBJECT
public:
    explicit RequestList(AppContext &context, QWidget *parent = nullptr);

    // Loads the selected request into the editor and closes; an empty list does nothing.
    void acceptRequest();
    void exitList();
    void printList();
    // The list narrowed by the four boxes (containment, all of them at once).
    void applyFilter();
    QString filterText() const;

    Dataset *requests() const { return m_requests; }
    DatasetModel *model() const { return m_model; }

    // Empties the boxes, reads the year's requests afresh and shows the window modally without a
    // nested event loop.
    void showModal() override;

public Q_SLOTS:
    void prepareSnapshot();

protected:
    void reject() override; // no key closes the list

private:
    RecordGrid *buildGrid();
    QGridLayout *buildFilterBoxes();
    QHBoxLayout *buildButtons();
    void showSteps();

    AppContext &m_context;
    Dataset *m_requests = nullptr;
    DatasetModel *m_model = nullptr;
    RecordGrid *m_grid = nullptr;          // DBGrid1
    QLineEdit *m_numberBox = nullptr;      // Edit3
    QLineEdit *m_dateBox = nullptr;        // Edit4
    QLineEdit *m_sourceCodeBox = nullptr;  // Edit1
    QLineEdit *m_sourceTitleBox = nullptr; // Edit7
    QPushButton *m_acceptButton = nullptr; // BitBtn5
    QPushButton *m_exitButton = nullptr;   // BitBtn6
    QPushButton *m_printButton = nullptr;  // BitBtn1
};

} // namespace vajh
