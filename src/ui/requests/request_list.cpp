#include "ui/requests/request_list.h"

#include "ui/app_context.h"
#include "data/columns.h"
#include "data/dataset.h"
#include "data/dataset_model.h"
#include "reports/report_data.h"
#include "reports/report_documents.h"
#include "ui/requests/fund_request_editor.h"
#include "requests/request_book.h"
#include "ui/filter_builder.h"
#include "ui/record_grid.h"
#include "ui/run_guarded.h"
#include "ui/centre_on_screen.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vajh {
namespace {

const char *kRequestsDocument = "requests";

QPushButton *makeButton(const QString &name, const QString &caption, QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    button->setMinimumSize(100, 32);
    return button;
}

} // namespace

RequestList::RequestList(AppContext &context, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint),
      m_context(context)
{
    setObjectName(QStringLiteral("TForm11"));
    setWindowTitle(QStringLiteral("لیست درخواست ها"));
    setLayoutDirection(Qt::RightToLeft);
    setFixedSize(720, 520);
    centreOnScreen(this);

    m_requests = new Dataset(this);
    m_requests->setObjectName(QStringLiteral("requests"));
    m_model = new DatasetModel(m_requests,
                               {{RequestTable::kRequestNumber, QStringLiteral("شماره درخواست")},
                                {RequestTable::kDate, QStringLiteral("تاریخ")},
                                {RequestTable::kSourceCode, QStringLiteral("کد منبع")},
                                {RequestTable::kSourceTitle, QStringLiteral("عنوان منبع")}},
                               this);
    m_model->setRoleHook([](int, int column, int role) -> QVariant {
        if (role == Qt::TextAlignmentRole && column == 0)
            return int(Qt::AlignCenter);
        return {};
    });

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(buildGrid(), 1);
    layout->addLayout(buildFilterBoxes());
    layout->addLayout(buildButtons());
}

RecordGrid *RequestList::buildGrid()
{
    m_grid = new RecordGrid(m_requests, m_model, m_context.messages(), this);
    m_grid->setColumnWidths({110, 100, 80, 380});
    m_grid->setSelectionColours(palette().color(QPalette::Highlight), palette().color(QPalette::HighlightedText));
    connect(m_grid, &QTableView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.isValid())
            acceptRequest();
    });
    return m_grid;
}

QGridLayout *RequestList::buildFilterBoxes()
{
    // Each box narrows the list as the clerk types, a caption above it.
    auto *boxes = new QGridLayout;
    auto addBox = [&](const QString &name, const QString &caption, int column) {
        auto *label = new QLabel(caption, this);
        label->setObjectName(name + QStringLiteral("Label"));
        label->setAlignment(Qt::AlignCenter);
        auto *box = new QLineEdit(this);
        box->setObjectName(name);
        connect(box, &QLineEdit::textChanged, this, [this] { applyFilter(); });
        boxes->addWidget(label, 0, column);
        boxes->addWidget(box, 1, column);
        return box;
    };
    m_numberBox = addBox(QStringLiteral("Edit3"), QStringLiteral("شماره درخواست"), 0);
    m_dateBox = addBox(QStringLiteral("Edit4"), QStringLiteral("تاریخ"), 1);
    m_sourceCodeBox = addBox(QStringLiteral("Edit1"), QStringLiteral("کد منبع"), 2);
    m_sourceTitleBox = addBox(QStringLiteral("Edit7"), QStringLiteral("عنوان منبع"), 3);
    boxes->setColumnStretch(3, 1);
    return boxes;
}

QHBoxLayout *RequestList::buildButtons()
{
    m_acceptButton = makeButton(QStringLiteral("BitBtn5"), QStringLiteral(" قبول "), this);
    m_acceptButton->setDefault(true);
    m_exitButton = makeButton(QStringLiteral("BitBtn6"), QStringLiteral("خروج  "), this);
    m_printButton = makeButton(QStringLiteral("BitBtn1"), QStringLiteral("چاپ"), this);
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

void RequestList::showModal()
{
    showSteps();
    bringUpModal(this);
    m_grid->setFocus();
}

void RequestList::prepareSnapshot()
{
    showSteps();
}

void RequestList::showSteps()
{
    for (QLineEdit *box : {m_numberBox, m_dateBox, m_sourceCodeBox, m_sourceTitleBox})
        box->clear();
    runGuarded(m_context.messages(), [this] {
        m_requests->close();
        m_requests->setFilter(QString());
        RequestBook::openRequestList(*m_requests, m_context.fiscalYearText().toInt());
        m_requests->first();
    });
}

QString RequestList::filterText() const
{
    const QList<QPair<QString, QLineEdit *>> boxes = {{RequestTable::kRequestNumber, m_numberBox},
                                                      {RequestTable::kDate, m_dateBox},
                                                      {RequestTable::kSourceCode, m_sourceCodeBox},
                                                      {RequestTable::kSourceTitle, m_sourceTitleBox}};
    FilterBuilder filter;
    for (const auto &[column, box] : boxes)
        filter.addContains(column + QStringLiteral(" like "), box->text());
    return filter.text();
}

void RequestList::applyFilter()
{
    if (m_requests->isOpen())
        runGuarded(m_context.messages(), [this] { m_requests->setFilter(filterText()); });
}

void RequestList::acceptRequest()
{
    if (!m_requests->isOpen() || m_requests->currentRow() < 0)
        return;
    const QString number = m_requests->text(RequestTable::kRequestNumber);
    if (auto *editor = m_context.fundRequestEditor())
        editor->loadRequestNumber(number);
    done(QDialog::Accepted);
}

void RequestList::exitList()
{
    done(QDialog::Rejected);
}

void RequestList::reject()
{
}

void RequestList::printList()
{
    if (!m_requests->isOpen())
        return;
    runGuarded(m_context.messages(), [this] {
        const ReportData list =
            ReportDocuments::requestsList(ReportTable::fromDataset(*m_requests), m_context.headerText(), m_context.dateText());
        const QString document = QString::fromLatin1(kRequestsDocument);
        m_context.showReport(document, list, ReportDocuments::pdfPath(document), this);
    });
}

} // namespace vajh
