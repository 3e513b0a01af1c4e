/*
 * Sets which credit sources the absorption report covers and prints it, by writing marks into the
 * tik column of the source and project tables. The three mode buttons choose all sources, all
 * sources grouped by source, or ticked sources; choosing the last fills the checklist from the
 * sources, and each tick then writes the mark of its own source. On accept, printReport marks the
 * projects, adds the projects of marked sources, keeps only marked projects, sorts them and hands
 * them to the report preview. Each showing reopens both tables unfiltered before use.
 */
#include "absorption/absorption_report_options.h"

#include "app/app_context.h"
#include "data/data_error.h"
#include "data/dataset.h"
#include "data/messages.h"
#include "reports/report_documents.h"
#include "reports/report_preview.h"
#include "ui/colours.h"
#include "ui/run_guarded.h"

#include <QButtonGroup>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

namespace vajh {
namespace {

const int kIdleListColour = 15790320; // the source list while it cannot be ticked
const int kLineHeight = 20;
const QString kMark = QStringLiteral("tik");
const QString kSourceTitle = QStringLiteral("onvan_manb");
const QString kBySource = QStringLiteral("Cod_manb");

// Writes the mark of the dataset's current row. A row that cannot be written is not left in edit,
// so the next move does not try it again.
void setMark(Dataset &rows, int mark)
{
    rows.edit();
    rows.setValue(kMark, mark);
    try {
        // On a failed post the row is cancelled and the same error goes on to the caller, so a
        // markAll walk stops at that row.
        rows.post();
    } catch (const DataError &) {
        rows.cancel();
        throw;
    }
}

} // namespace

AbsorptionReportOptions::AbsorptionReportOptions(AppContext &context, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint), m_context(context)
{
    setObjectName(QStringLiteral("TForm10"));
    setWindowTitle(QString());
    setLayoutDirection(Qt::RightToLeft);
    // The size is fixed first, then the window is centred: its top-left moves so its centre lies
    // on the centre of the primary screen's free area; with no screen it stays where it was
    // placed.
    setFixedSize(349, 479);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    sources = new Dataset(this);
    sources->setObjectName(QStringLiteral("list_manb"));
    sources->setTable(QStringLiteral("list_manb"), {QStringLiteral("ID"), kBySource, kSourceTitle, kMark});
    // The marks are this window's alone: the last one written holds, whatever the row held when read.
    sources->setUpdateCriteria(Dataset::UpdateCriteria::KeyOnly);
    projects = new Dataset(this);
    projects->setObjectName(QStringLiteral("list_tarh"));
    projects->setTable(QStringLiteral("list_tarh"),
                       {QStringLiteral("ID"), kBySource, kSourceTitle, QStringLiteral("cod_tarh"),
                        QStringLiteral("onvan_tarh"), QStringLiteral("jazb"), kMark});
    projects->setUpdateCriteria(Dataset::UpdateCriteria::KeyOnly);

    buildWindow();
    // The list starts greyed and untickable, matching the all-sources mode that buildWindow
    // checks.
    setListEnabled(false);
}

AbsorptionReportOptions::~AbsorptionReportOptions() = default;

void AbsorptionReportOptions::buildWindow()
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 10, 12, 10);
    column->setSpacing(6);

    auto *headingRow = new QHBoxLayout;
    auto *icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_FileDialogDetailedView).pixmap(24, 24));
    auto *heading = new QLabel(QStringLiteral("جذب ارسالی به خزانه"), this);
    heading->setObjectName(QStringLiteral("Heading"));
    heading->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 16px; color: navy;"));
    headingRow->addWidget(icon);
    headingRow->addWidget(heading, 1);
    column->addLayout(headingRow);

    auto radio = [this](const QString &name, const QString &caption) {
        auto *button = new QRadioButton(caption, this);
        button->setObjectName(name);
        return button;
    };
    RadioButton1 = radio(QStringLiteral("RadioButton1"), QStringLiteral("انتخاب تمامي منابع"));
    RadioButton5 = radio(QStringLiteral("RadioButton5"), QStringLiteral("انتخاب تمامي منابع ( گروه بندی منبع )"));
    RadioButton2 = radio(QStringLiteral("RadioButton2"), QStringLiteral("انتخاب منبع خاص"));
    auto *sourceGroup = new QButtonGroup(this);
    // The group makes the three modes exclusive, so checking one unchecks the other two.
    for (QRadioButton *button : {RadioButton1, RadioButton5, RadioButton2}) {
        sourceGroup->addButton(button);
        column->addWidget(button);
    }
    // The default is checked before the toggled connections below are made, so building the window
    // writes no marks.
    RadioButton1->setChecked(true);
    // Each mode acts when it becomes the chosen one; choosing it again does nothing.
    connect(RadioButton1, &QRadioButton::toggled, this, [this](bool on) { if (on) RadioButton1Click(); });
    connect(RadioButton5, &QRadioButton::toggled, this, [this](bool on) { if (on) RadioButton5Click(); });
    connect(RadioButton2, &QRadioButton::toggled, this, [this](bool on) { if (on) RadioButton2Click(); });

    CheckListBox1 = new QListWidget(this);
    CheckListBox1->setObjectName(QStringLiteral("CheckListBox1"));
    CheckListBox1->setUniformItemSizes(true);
    // A tick changed by mouse or by keyboard marks the source of its own line.
    connect(CheckListBox1, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        // m_filling is set while Button23Click adds lines; their setCheckState calls also report
        // itemChanged and must not write marks then.
        if (!m_filling)
            markSource(CheckListBox1->row(item));
    });
    column->addWidget(CheckListBox1, 1);

    auto *sortRow = new QHBoxLayout;
    sortRow->addWidget(new QLabel(QStringLiteral("مرتب سازی براساس :"), this));
    RadioButton4 = radio(QStringLiteral("RadioButton4"), QStringLiteral("شماره طرح"));
    RadioButton3 = radio(QStringLiteral("RadioButton3"), QStringLiteral("منبع اعتباری"));
    auto *sortGroup = new QButtonGroup(this);
    sortGroup->addButton(RadioButton4);
    sortGroup->addButton(RadioButton3);
    // The sort choice has no handler of its own; printReport reads it when printing.
    RadioButton4->setChecked(true);
    sortRow->addWidget(RadioButton4);
    sortRow->addWidget(RadioButton3);
    sortRow->addStretch(1);
    column->addLayout(sortRow);

    auto button = [this](const QString &name, const QString &caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        b->setMinimumSize(100, 32);
        return b;
    };
    BitBtn5 = button(QStringLiteral("BitBtn5"), QStringLiteral("قبول"));
    BitBtn6 = button(QStringLiteral("BitBtn6"), QStringLiteral("خروج"));
    connect(BitBtn5, &QPushButton::clicked, this, [this] { BitBtn5Click(); });
    connect(BitBtn6, &QPushButton::clicked, this, [this] { BitBtn6Click(); });
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BitBtn5);
    buttons->addWidget(BitBtn6);
    buttons->addStretch(1);
    column->addLayout(buttons);
}

// ---------------------------------------------------------------------------------------------
// Showing and modes

void AbsorptionReportOptions::showModal()
{
    prepareSnapshot();
    setWindowModality(Qt::ApplicationModal);
    show();
    activateWindow();
}

void AbsorptionReportOptions::prepareSnapshot()
{
    runGuarded(m_context.messages(), [this] { showSteps(); });
}

void AbsorptionReportOptions::showSteps()
{
    // Both tables are closed and reopened so they are read afresh, with any filter and sort left
    // by an earlier print cleared first.
    sources->close();
    projects->close();
    sources->setFilter(QString());
    projects->setFilter(QString());
    sources->setSort(kBySource);
    sources->open();
    projects->open();
    // The list keeps its ticks for the run, while the sources may have been written anew meanwhile
    // (the credit source register does so on every showing): the marks follow the ticks shown.
    if (RadioButton2->isChecked())
        markTickedSources();
}

void AbsorptionReportOptions::setListEnabled(bool enabled)
{
    QPalette colours = CheckListBox1->palette();
    // White while tickable, the idle colour otherwise, set for the active, inactive and disabled
    // groups so the disabled list shows the idle colour rather than the style's own.
    const QColor background = enabled ? QColor(Qt::white) : toolkitColour(kIdleListColour);
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        colours.setColor(group, QPalette::Base, background);
    CheckListBox1->setPalette(colours);
    CheckListBox1->setEnabled(enabled);
}

void AbsorptionReportOptions::RadioButton1Click()
{
    // Acts only while its own button is checked.
    if (RadioButton1->isChecked())
        allSourcesChosen();
}

void AbsorptionReportOptions::RadioButton5Click()
{
    if (RadioButton5->isChecked())
        allSourcesChosen();
}

// Both all-source modes empty and grey the list and clear every source's mark, so no source adds
// projects of its own at print.
void AbsorptionReportOptions::allSourcesChosen()
{
    setListEnabled(false);
    CheckListBox1->clear();
    runGuarded(m_context.messages(), [this] {
        if (!sources->isOpen())
            sources->open();
        sources->setFilter(QString());
        markAll(*sources, 0);
    });
}

void AbsorptionReportOptions::RadioButton2Click()
{
    if (!RadioButton2->isChecked())
        return;
    // Enables the list, rebuilds it with every line unticked, then clears every source's mark to
    // match the unticked lines.
    setListEnabled(true);
    Button23Click();
    runGuarded(m_context.messages(), [this] { markAll(*sources, 0); });
}

void AbsorptionReportOptions::Button23Click()
{
    m_filling = true;
    // The scope guard resets m_filling however the step ends, also when the fill throws.
    const auto filled = qScopeGuard([this] { m_filling = false; });
    CheckListBox1->clear();
    runGuarded(m_context.messages(), [this] {
        if (!sources->isOpen())
            sources->open();
        sources->setFilter(QString());
        sources->setSort(kBySource);
        // One line per source in code order, title only; markSource relies on this order to find a
        // line's source again.
        for (sources->first(); !sources->eof(); sources->next()) {
            auto *line = new QListWidgetItem(sources->text(kSourceTitle), CheckListBox1);
            line->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            line->setCheckState(Qt::Unchecked);
            line->setSizeHint(QSize(0, kLineHeight));
        }
        sources->first();
    });
    CheckListBox1->setEnabled(RadioButton2->isChecked());
}

// ---------------------------------------------------------------------------------------------
// Marks

void AbsorptionReportOptions::markAll(Dataset &rows, int mark)
{
    // Walks the rows the current filter lets through; an empty set writes nothing, and a failed
    // write stops the walk with its error.
    for (rows.first(); !rows.eof(); rows.next())
        setMark(rows, mark);
}

void AbsorptionReportOptions::markSource(int line)
{
    const QListWidgetItem *item = CheckListBox1->item(line);
    if (!item)
        return;
    // Lines were made from the sources in code order, so the n-th line of a title belongs to the
    // n-th source of that title, even when two sources share it.
    const QString title = item->text();
    int sameTitleBefore = 0;
    for (int i = 0; i < line; ++i)
        if (CheckListBox1->item(i)->text() == title)
            ++sameTitleBefore;
    const int mark = item->checkState() == Qt::Checked ? 1 : 0;
    runGuarded(m_context.messages(), [&] {
        // Nothing is marked while the sources are closed.
        if (!sources->isOpen())
            return;
        // Filter and sort go back to those the list was built with, so the scan meets the sources
        // in the list's order.
        sources->setFilter(QString());
        sources->setSort(kBySource);
        for (sources->first(); !sources->eof(); sources->next()) {
            if (sources->text(kSourceTitle) == title && sameTitleBefore-- == 0) {
                setMark(*sources, mark);
                return;
            }
        }
    });
}

void AbsorptionReportOptions::markTickedSources()
{
    // Every line is written, so unticked lines set their source's mark to 0 as well as ticked ones
    // to 1.
    for (int line = 0; line < CheckListBox1->count(); ++line)
        markSource(line);
}

void AbsorptionReportOptions::Button1Click()
{
    // Each source marked 1 puts a mark of 1 on all of its projects; a source without a code is
    // passed over. The project filter is left on the last source's code, which printReport then
    // replaces.
    sources->setFilter(QStringLiteral("tik = 1"));
    for (sources->first(); !sources->eof(); sources->next()) {
        const QVariant code = sources->value(kBySource);
        if (code.isNull())
            continue;
        projects->setFilter(QStringLiteral("Cod_manb = ") + QString::number(code.toLongLong()));
        markAll(*projects, 1);
    }
}

// ---------------------------------------------------------------------------------------------
// Print and close

void AbsorptionReportOptions::BitBtn5Click()
{
    runGuarded(m_context.messages(), [this] { printReport(); });
    // The filters are cleared in a step of their own after the print step, so later uses of the
    // tables start unfiltered.
    runGuarded(m_context.messages(), [this] {
        sources->setFilter(QString());
        projects->setFilter(QString());
    });
}

void AbsorptionReportOptions::printReport()
{
    if (!sources->isOpen())
        sources->open();
    if (!projects->isOpen())
        projects->open();
    // The mode is read once here, before the grouped case below changes the sort buttons.
    const bool chosenSources = RadioButton2->isChecked();
    const bool grouped = RadioButton5->isChecked();
    projects->setFilter(QString());
    // Chosen sources start from no marked projects, while both all-source modes mark every
    // project; Button1Click then adds the projects of sources marked 1.
    markAll(*projects, chosenSources ? 0 : 1);
    Button1Click();
    projects->setFilter(QStringLiteral("tik = 1"));
    // Sorted by project number when RadioButton4 is checked, by source code otherwise.
    projects->setSort(RadioButton4->isChecked() ? QStringLiteral("cod_tarh") : kBySource);
    // The grouped report is always sorted by source; RadioButton3 is checked to show that, and it
    // stays checked for later prints.
    if (grouped) {
        RadioButton3->setChecked(true);
        projects->setSort(kBySource);
    }
    const QString document = QLatin1String(grouped ? ReportDocuments::kAbsorptionGrouped : ReportDocuments::kAbsorption);
    const ReportTable rows = ReportTable::fromDataset(
        *projects, {QStringLiteral("ID"), kBySource, kSourceTitle, QStringLiteral("cod_tarh"),
                    QStringLiteral("onvan_tarh"), QStringLiteral("jazb"), kMark});
    // The marked projects go to the report with the context's header and date texts and are
    // previewed, with a PDF path made from the document's name.
    ReportPreview::runDocument(document, ReportDocuments::absorption(rows, m_context.headerText(), m_context.dateText()),
                               ReportDocuments::pdfPath(document), this);
}

void AbsorptionReportOptions::BitBtn6Click()
{
    // Exit closes the window as rejected, without printing or touching any mark.
    done(QDialog::Rejected);
}

} // namespace vajh
