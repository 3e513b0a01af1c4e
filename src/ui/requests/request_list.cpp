/*
 * Lists the fiscal year's requests with their number, date, source code and source title, four
 * filter boxes below and accept, exit and print buttons. openForYear, showModal and
 * prepareSnapshot all run showSteps. showSteps clears the choice and the filters and reopens the
 * list through RequestBook for m_fiscalYear. Accepting (the button or a double click) keeps the
 * current row's request number and closes with Accepted. The exit button and the window's close
 * button clear the number and close with Rejected, and reject does nothing.
 */
#include "ui/requests/request_list.h"

#include "data/store/columns.h"
#include "data/store/dataset.h"
#include "data/store/dataset_model.h"
#include "reports/report_data.h"
#include "reports/report_documents.h"
#include "requests/request_book.h"
#include "ui/accessible_names.h"
#include "ui/app_context.h"
#include "ui/filter_panel.h"
#include "ui/record_grid.h"
#include "ui/run_guarded.h"
#include "ui/screen_fit.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vajh {
namespace {

// The document name passed to showReport when the list is printed.
const char *kRequestsDocument = "requests";

QPushButton *makeButton(const QString &name, const QString &caption, QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    // No button is auto-default, so Enter in the window goes to the accept button, which is made
    // default below.
    button->setAutoDefault(false);
    button->setMinimumSize(100, 32);
    return button;
}

} // namespace

RequestList::RequestList(AppContext &context, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint),
      m_context(context)
{
    setObjectName(kObjectName);
    setWindowTitle(QStringLiteral("لیست درخواست ها"));
    setLayoutDirection(Qt::RightToLeft);

    m_requests = new Dataset(this);
    m_requests->setObjectName(Widgets::kRequests);
    m_model = new DatasetModel(m_requests,
                               {{RequestTable::kRequestNumber, QStringLiteral("شماره درخواست")},
                                {RequestTable::kDate, QStringLiteral("تاریخ")},
                                {RequestTable::kSourceCode, QStringLiteral("کد منبع")},
                                {RequestTable::kSourceTitle, QStringLiteral("عنوان منبع")}},
                               this);
    // Only the request number column is centred; the hook returns nothing for every other column
    // and role.
    m_model->setRoleHook([](int, int column, int role) -> QVariant {
        if (role == Qt::TextAlignmentRole && column == 0)
            return int(Qt::AlignCenter);
        return {};
    });

    auto *layout = ScreenFit::fixedWindow(this, QSize(720, 520));
    layout->addWidget(buildGrid(), 1);
    layout->addWidget(buildFilterBoxes());
    layout->addLayout(buildButtons());
}

RecordGrid *RequestList::buildGrid()
{
    m_grid = new RecordGrid(m_requests, m_model, m_context.messages(), this);
    m_grid->setObjectName(Widgets::kGrid);
    AccessibleNames::nameBox(m_grid, windowTitle());
    m_grid->setColumnWidths({110, 100, 80, 380});
    m_grid->setSelectionColours(palette().color(QPalette::Highlight), palette().color(QPalette::HighlightedText));
    // A double click on a row accepts it; a double click outside the rows does nothing.
    connect(m_grid, &QTableView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.isValid())
            acceptRequest();
    });
    return m_grid;
}

FilterPanel *RequestList::buildFilterBoxes()
{
    // Each box narrows the list as the clerk types, a caption above it; all contain what is typed.
    m_filterBoxes = new FilterPanel(
        Widgets::kFilterBoxes,
        {{Widgets::kNumberFilter, QStringLiteral("شماره درخواست"), RequestTable::kRequestNumber, FilterPanel::contains()},
         {Widgets::kDateFilter, QStringLiteral("تاریخ"), RequestTable::kDate, FilterPanel::contains()},
         {Widgets::kSourceCodeFilter, QStringLiteral("کد منبع"), RequestTable::kSourceCode, FilterPanel::contains()},
         {Widgets::kSourceTitleFilter, QStringLiteral("عنوان منبع"), RequestTable::kSourceTitle, FilterPanel::contains()}},
        {}, this);
    // Each change in any box filters the open list again.
    connect(m_filterBoxes, &FilterPanel::changed, this, [this] { applyFilter(); });
    return m_filterBoxes;
}

QHBoxLayout *RequestList::buildButtons()
{
    m_acceptButton = makeButton(Widgets::kAccept, QStringLiteral(" قبول "), this);
    m_acceptButton->setDefault(true);
    m_exitButton = makeButton(Widgets::kExit, QStringLiteral("خروج  "), this);
    m_printButton = makeButton(Widgets::kPrint, QStringLiteral("چاپ"), this);
    connect(m_acceptButton, &QPushButton::clicked, this, [this] { acceptRequest(); });
    connect(m_exitButton, &QPushButton::clicked, this, [this] { exitList(); });
    connect(m_printButton, &QPushButton::clicked, this, [this] { printList(); });
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_acceptButton);
    buttons->addWidget(m_exitButton);
    buttons->addWidget(m_printButton);
    buttons->addStretch(1);
    return buttons;
}

void RequestList::openForYear(int fiscalYear)
{
    m_fiscalYear = fiscalYear;
    showSteps();
    // Focus goes to the grid once the window is up, so the arrow keys move through the requests at
    // once.
    bringUpModal(this);
    m_grid->setFocus();
}

void RequestList::showModal()
{
    openForYear(m_context.signedIn().fiscalYear);
}

void RequestList::prepareSnapshot()
{
    m_fiscalYear = m_context.signedIn().fiscalYear;
    showSteps();
}

void RequestList::showSteps()
{
    // The earlier choice is cleared first, so closing this showing without accepting leaves no
    // number behind.
    m_chosenNumber.reset();
    m_filterBoxes->clearBoxes();
    runGuarded(m_context.messages(), [this] {
        m_requests->close();
        // The dataset's filter is cleared along with the boxes, so filtering from an earlier
        // showing does not hide requests.
        m_requests->setFilter(QString());
        RequestBook::openRequestList(*m_requests, m_fiscalYear);
        // The first request is made current, so accepting straight away takes it.
        m_requests->first();
    });
}

QString RequestList::filterText() const
{
    return m_filterBoxes->expression();
}

void RequestList::applyFilter()
{
    m_filterBoxes->apply(*m_requests);
}

void RequestList::acceptRequest()
{
    // A closed or empty list accepts nothing and the window stays open.
    if (!m_requests->isOpen() || m_requests->currentRow() < 0)
        return;
    m_chosenNumber = m_requests->value(RequestTable::kRequestNumber).toInt();
    done(QDialog::Accepted);
}

void RequestList::exitList()
{
    m_chosenNumber.reset();
    done(QDialog::Rejected);
}

// Empty, so Esc does not close the list; only the exit button and the close button do, through
// exitList.
void RequestList::reject()
{
}

void RequestList::closeEvent(QCloseEvent *event)
{
    // A close while the window is shown goes through exitList, so the number is cleared and the
    // result is Rejected.
    if (isVisible())
        exitList();
    event->accept();
}

void RequestList::printList()
{
    // A list that failed to open prints nothing.
    if (!m_requests->isOpen())
        return;
    runGuarded(m_context.messages(), [this] {
        // The report is built from the list's rows, with the signed-in header text and the date
        // text; a failure is shown as a message.
        const ReportData list =
            ReportDocuments::requestsList(ReportTable::fromDataset(*m_requests), m_context.signedIn().headerText,
                                          m_context.dateText());
        const QString document = QString::fromLatin1(kRequestsDocument);
        m_context.showReport(document, list, 0, this);
    });
}

} // namespace vajh
