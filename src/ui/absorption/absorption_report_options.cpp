/*
 * The options dialog of the absorption report. The clerk chooses all sources, all sources grouped
 * by source, or ticked sources, picks a sort, and prints. The choice reaches the report through
 * mark columns written into the store. Source marks follow the list ticks. printReport resets the
 * project marks, marks the projects of marked sources, filters to marked projects and hands them
 * to the report. Both datasets write by key only, and m_filling keeps list rebuilds from writing
 * marks.
 */
#include "ui/absorption/absorption_report_options.h"

#include "data/services/data_error.h"
#include "data/services/messages.h"
#include "data/store/columns.h"
#include "data/store/dataset.h"
#include "reports/report_documents.h"
#include "ui/accessible_names.h"
#include "ui/app_context.h"
#include "ui/application_title.h"
#include "ui/colours.h"
#include "ui/run_guarded.h"
#include "ui/screen_fit.h"

#include <QButtonGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QStyle>
#include <QVBoxLayout>

namespace vajh {
namespace {

// The pixel height of every source line.
const int kLineHeight = 20;

// Writes the mark of the dataset's current row; sources and projects name their mark alike. A row
// that cannot be written is not left in edit, so the next move does not try it again.
void setMark(Dataset &rows, int mark)
{
    rows.edit();
    rows.setValue(CreditSourceTable::kMark, mark);
    try {
        rows.post();
    } catch (const DataError &) {
        rows.cancel();
        throw;
    }
}

} // namespace

AbsorptionReportOptions::AbsorptionReportOptions(AppContext &context, QWidget *parent)
    : QDialog(parent, kFixedDialogFrame), m_context(context)
{
    setObjectName(kObjectName);
    clearWindowTitle(this);
    setLayoutDirection(Qt::RightToLeft);

    m_sources = new Dataset(this);
    m_sources->setObjectName(Widgets::kSources);
    m_sources->setTable(CreditSourceTable::kName,
                        {kRowKey, CreditSourceTable::kCode, CreditSourceTable::kTitle, CreditSourceTable::kMark});
    // The marks are this window's alone: the last one written holds, whatever the row held when read.
    m_sources->setUpdateCriteria(Dataset::UpdateCriteria::KeyOnly);
    // The project dataset reads the columns the report needs, so the printed rows come straight
    // from it.
    m_projects = new Dataset(this);
    m_projects->setObjectName(Widgets::kProjects);
    m_projects->setTable(ProjectTable::kName, ReportDocuments::absorptionColumns());
    m_projects->setUpdateCriteria(Dataset::UpdateCriteria::KeyOnly);

    buildWindow();
    // All sources is the initial mode, so the list starts idle.
    setListEnabled(false);
}

AbsorptionReportOptions::~AbsorptionReportOptions() = default;

void AbsorptionReportOptions::buildWindow()
{
    auto *column = ScreenFit::fixedWindow(this, QSize(349, 479));
    column->setContentsMargins(12, 10, 12, 10);
    column->setSpacing(6);

    auto *headingRow = new QHBoxLayout;
    auto *icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_FileDialogDetailedView).pixmap(24, 24));
    auto *heading = new QLabel(QStringLiteral("جذب ارسالی به خزانه"), this);
    heading->setObjectName(Widgets::kHeading);
    heading->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 16px; color: navy;"));
    headingRow->addWidget(icon);
    headingRow->addWidget(heading, 1);
    column->addLayout(headingRow);

    auto radio = [this](const QString &name, const QString &caption) {
        auto *button = new QRadioButton(caption, this);
        button->setObjectName(name);
        return button;
    };
    m_allSources = radio(Widgets::kAllSources, QStringLiteral("انتخاب تمامي منابع"));
    m_allSourcesGrouped = radio(Widgets::kAllSourcesGrouped, QStringLiteral("انتخاب تمامي منابع ( گروه بندی منبع )"));
    m_chosenSources = radio(Widgets::kChosenSources, QStringLiteral("انتخاب منبع خاص"));
    auto *sourceGroup = new QButtonGroup(this);
    for (QRadioButton *button : {m_allSources, m_allSourcesGrouped, m_chosenSources}) {
        sourceGroup->addButton(button);
        column->addWidget(button);
    }
    // Checked before the toggled handlers are connected, so the initial choice writes no marks.
    m_allSources->setChecked(true);
    // Each mode acts when it becomes the chosen one; choosing it again does nothing.
    connect(m_allSources, &QRadioButton::toggled, this, [this](bool on) { if (on) chooseAllSources(); });
    connect(m_allSourcesGrouped, &QRadioButton::toggled, this, [this](bool on) { if (on) chooseAllSourcesGrouped(); });
    connect(m_chosenSources, &QRadioButton::toggled, this, [this](bool on) { if (on) chooseSources(); });

    m_sourceList = new QListWidget(this);
    m_sourceList->setObjectName(Widgets::kSourceList);
    AccessibleNames::nameBox(m_sourceList, QStringLiteral("منابع اعتباری گزارش"));
    m_sourceList->setUniformItemSizes(true);
    // A tick changed by mouse or by keyboard marks the source of its own line.
    connect(m_sourceList, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        if (!m_filling)
            markSource(m_sourceList->row(item));
    });
    column->addWidget(m_sourceList, 1);

    auto *sortRow = new QHBoxLayout;
    sortRow->addWidget(new QLabel(QStringLiteral("مرتب سازی براساس :"), this));
    m_sortByNumber = radio(Widgets::kSortByNumber, QStringLiteral("شماره طرح"));
    m_sortBySource = radio(Widgets::kSortBySource, QStringLiteral("منبع اعتباری"));
    auto *sortGroup = new QButtonGroup(this);
    sortGroup->addButton(m_sortByNumber);
    sortGroup->addButton(m_sortBySource);
    m_sortByNumber->setChecked(true);
    sortRow->addWidget(m_sortByNumber);
    sortRow->addWidget(m_sortBySource);
    for (QRadioButton *sort : {m_sortByNumber, m_sortBySource})
        AccessibleNames::nameBox(sort, QStringLiteral("مرتب سازی براساس ") + sort->text());
    sortRow->addStretch(1);
    column->addLayout(sortRow);

    auto button = [this](const QString &name, const QString &caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(name);
        // Without auto-default, Enter in the list does not press print.
        b->setAutoDefault(false);
        b->setMinimumSize(100, 32);
        return b;
    };
    m_printButton = button(Widgets::kPrint, QStringLiteral("قبول"));
    m_closeButton = button(Widgets::kClose, QStringLiteral("خروج"));
    connect(m_printButton, &QPushButton::clicked, this, [this] { printChosenReport(); });
    connect(m_closeButton, &QPushButton::clicked, this, [this] { closeOptions(); });
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_printButton);
    buttons->addWidget(m_closeButton);
    buttons->addStretch(1);
    column->addLayout(buttons);
}

// ---------------------------------------------------------------------------------------------
// Showing and modes

void AbsorptionReportOptions::showModal()
{
    prepareSnapshot();
    bringUpModal(this);
}

void AbsorptionReportOptions::prepareSnapshot()
{
    runGuarded(m_context.messages(), [this] { showSteps(); });
}

// Closes both datasets, clears their filters and sets the code sort before reopening, so each
// showing reads every row afresh.
void AbsorptionReportOptions::showSteps()
{
    m_sources->close();
    m_projects->close();
    m_sources->setFilter(QString());
    m_projects->setFilter(QString());
    m_sources->setSort(CreditSourceTable::kCode);
    m_sources->open();
    m_projects->open();
    // The list keeps its ticks for the run, while the sources may have been written anew meanwhile
    // (the credit source register does so on every showing): the marks follow the ticks shown.
    if (m_chosenSources->isChecked())
        markTickedSources();
}

void AbsorptionReportOptions::setListEnabled(bool enabled)
{
    QPalette colours = m_sourceList->palette();
    const QColor background = enabled ? QColor(Qt::white) : Colours::kIdleSourceList;
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        colours.setColor(group, QPalette::Base, background);
    m_sourceList->setPalette(colours);
    m_sourceList->setEnabled(enabled);
}

void AbsorptionReportOptions::chooseAllSources()
{
    if (m_allSources->isChecked())
        allSourcesChosen();
}

void AbsorptionReportOptions::chooseAllSourcesGrouped()
{
    if (m_allSourcesGrouped->isChecked())
        allSourcesChosen();
}

void AbsorptionReportOptions::allSourcesChosen()
{
    // In the all-source modes the list is emptied and every source mark is set to 0. printReport
    // then marks every project itself.
    setListEnabled(false);
    m_sourceList->clear();
    runGuarded(m_context.messages(), [this] {
        if (!m_sources->isOpen())
            m_sources->open();
        m_sources->setFilter(QString());
        markAll(*m_sources, 0);
    });
}

void AbsorptionReportOptions::chooseSources()
{
    if (!m_chosenSources->isChecked())
        return;
    // The list is rebuilt with every line unticked, so every source mark is reset to 0 to match.
    setListEnabled(true);
    fillSourceList();
    runGuarded(m_context.messages(), [this] { markAll(*m_sources, 0); });
}

void AbsorptionReportOptions::fillSourceList()
{
    m_filling = true;
    // The guard clears m_filling on every exit from this method.
    const auto filled = qScopeGuard([this] { m_filling = false; });
    m_sourceList->clear();
    runGuarded(m_context.messages(), [this] {
        if (!m_sources->isOpen())
            m_sources->open();
        m_sources->setFilter(QString());
        m_sources->setSort(CreditSourceTable::kCode);
        // One unticked line per source in code order; markSource relies on this order.
        for (m_sources->first(); !m_sources->eof(); m_sources->next()) {
            auto *line = new QListWidgetItem(m_sources->text(CreditSourceTable::kTitle), m_sourceList);
            line->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            line->setCheckState(Qt::Unchecked);
            line->setSizeHint(QSize(0, kLineHeight));
        }
        // The dataset is put back on its first row after the walk.
        m_sources->first();
    });
    // The list is enabled only while the chosen-sources mode is still checked.
    m_sourceList->setEnabled(m_chosenSources->isChecked());
}

// ---------------------------------------------------------------------------------------------
// Marks

void AbsorptionReportOptions::markAll(Dataset &rows, int mark)
{
    // Walks only the rows the current filter lets through; rows outside it keep their marks.
    for (rows.first(); !rows.eof(); rows.next())
        setMark(rows, mark);
}

void AbsorptionReportOptions::markSource(int line)
{
    // A line number past the list's end gives no item, and nothing is written.
    const QListWidgetItem *item = m_sourceList->item(line);
    if (!item)
        return;
    // Lines were made from the sources in code order, so the n-th line of a title belongs to the
    // n-th source of that title, even when two sources share it.
    const QString title = item->text();
    // For example, with titles A, B, A and the third line changed, sameTitleBefore is 1. The loop
    // passes the first A, decrementing to 0, skips B because the title test fails first, and marks
    // the second A.
    int sameTitleBefore = 0;
    for (int i = 0; i < line; ++i)
        if (m_sourceList->item(i)->text() == title)
            ++sameTitleBefore;
    const int mark = item->checkState() == Qt::Checked ? 1 : 0;
    runGuarded(m_context.messages(), [&] {
        // With the dataset closed, the tick stays on screen but no mark is written.
        if (!m_sources->isOpen())
            return;
        m_sources->setFilter(QString());
        m_sources->setSort(CreditSourceTable::kCode);
        for (m_sources->first(); !m_sources->eof(); m_sources->next()) {
            if (m_sources->text(CreditSourceTable::kTitle) == title && sameTitleBefore-- == 0) {
                setMark(*m_sources, mark);
                return;
            }
        }
    });
}

void AbsorptionReportOptions::markTickedSources()
{
    // Writes each line's mark, 0 or 1, so the marks match the ticks shown even after the sources
    // were rewritten.
    for (int line = 0; line < m_sourceList->count(); ++line)
        markSource(line);
}

void AbsorptionReportOptions::markProjectsOfMarkedSources()
{
    // The walk sees only sources marked 1.
    m_sources->setFilter(CreditSourceTable::kMark + QStringLiteral(" = 1"));
    for (m_sources->first(); !m_sources->eof(); m_sources->next()) {
        const QVariant code = m_sources->value(CreditSourceTable::kCode);
        // A source without a code has no projects to match and is skipped.
        if (code.isNull())
            continue;
        // For example, source code 12 filters the projects to source code = 12, and each of them
        // is marked 1.
        m_projects->setFilter(ProjectTable::kSourceCode + QStringLiteral(" = ") + QString::number(code.toLongLong()));
        markAll(*m_projects, 1);
    }
}

// ---------------------------------------------------------------------------------------------
// Print and close

void AbsorptionReportOptions::printChosenReport()
{
    // Filters are cleared in a second guard, so they are cleared even when printing failed.
    runGuarded(m_context.messages(), [this] { printReport(); });
    runGuarded(m_context.messages(), [this] {
        m_sources->setFilter(QString());
        m_projects->setFilter(QString());
    });
}

void AbsorptionReportOptions::printReport()
{
    if (!m_sources->isOpen())
        m_sources->open();
    if (!m_projects->isOpen())
        m_projects->open();
    const bool chosenSources = m_chosenSources->isChecked();
    const bool grouped = m_allSourcesGrouped->isChecked();
    m_projects->setFilter(QString());
    // Ticked sources start from no project marked. The all-source modes mark every project 1, and
    // their sources already carry 0, so the next step adds nothing.
    markAll(*m_projects, chosenSources ? 0 : 1);
    markProjectsOfMarkedSources();
    m_projects->setFilter(ProjectTable::kMark + QStringLiteral(" = 1"));
    m_projects->setSort(m_sortByNumber->isChecked() ? ProjectTable::kNumber : ProjectTable::kSourceCode);
    // The grouped report always sorts by source. It checks the source radio too, overriding the
    // clerk's sort.
    if (grouped) {
        m_sortBySource->setChecked(true);
        m_projects->setSort(ProjectTable::kSourceCode);
    }
    const QString document = QLatin1String(grouped ? ReportDocuments::kAbsorptionGrouped : ReportDocuments::kAbsorption);
    // The rows are copied from the filtered, sorted dataset before the filters are cleared by
    // printChosenReport.
    const ReportTable rows = ReportTable::fromDataset(*m_projects, ReportDocuments::absorptionColumns());
    m_context.showReport(document, ReportDocuments::absorption(rows, m_context.signedIn().headerText, m_context.dateText()),
                         0, this);
}

void AbsorptionReportOptions::closeOptions()
{
    done(QDialog::Rejected);
}

} // namespace vajh
