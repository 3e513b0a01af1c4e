/*
 * Runs the project register on top of RegisterWindow, using a description built by
 * projectRegister(), and links the two picker buttons and F1 to the source picker and the
 * distinct-project picker. Both pickers go through runPicker, which hides the entry panel and
 * shows the picker. When the picker finishes, runPicker calls a resume step that writes the choice
 * into the current record under runGuarded, then shows the panel again. The overrides feed
 * RegisterWindow's save checks: beforeEdit keeps the row's source code, editChangesKey compares
 * against it, and duplicateFilter builds the number-plus-source expression.
 */
#include "ui/registers/project_register.h"

#include "data/services/messages.h"
#include "data/store/columns.h"
#include "data/store/dataset.h"
#include "data/store/filter_expression.h"
#include "reports/report_documents.h"
#include "ui/app_context.h"
#include "ui/colours.h"
#include "ui/record_grid.h"
#include "ui/registers/distinct_project_picker.h"
#include "ui/registers/picker_window.h"
#include "ui/registers/source_picker.h"
#include "ui/run_guarded.h"

#include <QFrame>
#include <QLineEdit>
#include <QPushButton>

namespace vajh {
namespace {

// No entry box is bound to the source code column, though it is saved and required; in this file
// only writeSource puts a value in it.
RegisterWindow::Description projectRegister()
{
    RegisterWindow::Description d;
    d.name = ProjectRegister::kObjectName;
    d.heading = QStringLiteral("معرفی طرح ها");
    d.clientSize = QSize(750, 598);
    d.background = Colours::kProjectRegisterBackground;
    d.table = ProjectTable::kName;
    d.columns = {kRowKey, ProjectTable::kSourceCode, ProjectTable::kSourceTitle,
                 ProjectTable::kNumber, ProjectTable::kTitle};
    d.updateCriteria = Dataset::UpdateCriteria::KeyOnly;
    // Source code first, then number, joined by a semicolon; showSteps sets number alone before
    // each showing.
    d.initialSort = ProjectTable::kSourceCode + QLatin1Char(';') + ProjectTable::kNumber;
    d.keyField = ProjectTable::kNumber;
    d.titleField = ProjectTable::kTitle;
    // Enter walks number, title, source, then saves.
    d.entryBoxes = {
        {ProjectRegister::Widgets::kNumber, ProjectTable::kNumber, QStringLiteral("شماره طرح"), false, 120,
         ProjectRegister::Widgets::kPickProject, QStringLiteral("انتخاب طرح"), true},
        {ProjectRegister::Widgets::kTitle, ProjectTable::kTitle, QStringLiteral("عنوان طرح"), false, 300},
        {ProjectRegister::Widgets::kSource, ProjectTable::kSourceTitle, QStringLiteral("منبع اعتباري"), true, 170,
         ProjectRegister::Widgets::kPickSource, QStringLiteral("انتخاب منبع اعتباری")},
    };
    d.savedFields = {ProjectTable::kNumber, ProjectTable::kTitle, ProjectTable::kSourceCode,
                     ProjectTable::kSourceTitle};
    d.gridColumns = {
        {ProjectTable::kNumber, QStringLiteral("شماره طرح"), 127},
        {ProjectTable::kTitle, QStringLiteral("عنوان طرح"), 345},
        {ProjectTable::kSourceTitle, QStringLiteral("منبع اعتباري"), 176},
    };
    // Number and title are both contained.
    d.filterRows = {
        {ProjectRegister::Widgets::kKeyFilter, QStringLiteral("شماره طرح"), ProjectTable::kNumber,
         FilterPanel::contains(QStringLiteral(" like  "))},
        {ProjectRegister::Widgets::kTitleFilter, QStringLiteral("عنوان طرح"), ProjectTable::kTitle, FilterPanel::contains()},
    };
    d.filterCaptionBackground = Colours::kProjectFilterCaption;
    d.cancelCaption = QStringLiteral(" Escانصراف");
    d.sortEntries = {
        {QStringLiteral("&مرتب سازي براساس - شماره طرح "), ProjectTable::kNumber},
        {},
        {QStringLiteral("&مرتب سازي براساس - عنوان طرح         "), ProjectTable::kTitle},
    };
    d.filterPanelAtTop = true;
    return d;
}

} // namespace

// The base constructor builds the boxes and buttons named in the description, so findChild can
// only find them after it and only under those same names.
ProjectRegister::ProjectRegister(AppContext &context, QWidget *parent) : RegisterWindow(context, projectRegister(), parent)
{
    m_pickProjectButton = findChild<QPushButton *>(Widgets::kPickProject);
    m_pickSourceButton = findChild<QPushButton *>(Widgets::kPickSource);
    connect(m_pickProjectButton, &QPushButton::clicked, this, [this] { pickExistingProject(); });
    connect(m_pickSourceButton, &QPushButton::clicked, this, [this] { pickSource(); });
    // F1 runs the picker that belongs to whichever box has focus.
    addKey(QStringLiteral("KeyF1"), QStringLiteral("f1"), Qt::Key_F1, [this] { pickForFocusedBox(); });
}

void ProjectRegister::showSteps()
{
    // Whatever order the last visit chose, every showing lists the projects by number. Set on the
    // closed rows, so that the opening sorts them once, in that order.
    records().close();
    records().setSort(ProjectTable::kNumber);
    RegisterWindow::showSteps();
    // Once the base has reopened the rows, the cursor starts on the lowest number.
    records().first();
}

void ProjectRegister::pickForFocusedBox()
{
    if (sourceBox()->hasFocus())
        pickSource();
    else if (keyBox()->hasFocus())
        pickExistingProject();
}

// A null picker or a disabled source box returns before the panel is hidden, so resume never runs;
// pickExistingProject relies on this check, having none of its own.
void ProjectRegister::runPicker(PickerWindow *picker, const std::function<void(bool)> &resume)
{
    if (!picker || !sourceBox()->isEnabled())
        return;
    setEntryPanelVisible(false);
    // The single-shot connection is dropped after the first finished signal, so a picker shown
    // again later does not also run this resume.
    connect(
        picker, &QDialog::finished, this,
        [this, resume](int result) {
            // The choice is written before the panel returns, so the boxes come back with it.
            resume(result == QDialog::Accepted);
            setEntryPanelVisible(true);
        },
        Qt::SingleShotConnection);
    picker->showModal();
}

void ProjectRegister::pickSource()
{
    if (!sourceBox()->isEnabled())
        return;
    // The record goes into edit before the picker shows, as it does when the clerk types.
    if (!runGuarded(context().messages(), [this] { records().edit(); }))
        return;
    SourcePicker *picker = context().sourcePicker();
    runPicker(picker, [this, picker](bool accepted) {
        // A cancel, or an accept with no choice, leaves the record untouched; focus returns to the
        // source box either way.
        if (accepted && picker->choice())
            writeSource(*picker->choice());
        sourceBox()->setFocus();
    });
}

// A Choice without a code, from an empty list, stores a null source code, which
// requiredValuesMessage rejects and duplicateFilter treats on its own path.
void ProjectRegister::writeSource(const SourcePicker::Choice &source)
{
    runGuarded(context().messages(), [&] {
        records().edit();
        records().setValue(ProjectTable::kSourceCode, source.code ? QVariant(*source.code) : QVariant());
        records().setValue(ProjectTable::kSourceTitle, source.title);
    });
}

void ProjectRegister::pickExistingProject()
{
    DistinctProjectPicker *picker = context().distinctProjectPicker();
    runPicker(picker, [this, picker](bool accepted) {
        if (accepted && picker->choice()) {
            const ChosenProject &project = *picker->choice();
            runGuarded(context().messages(), [&] {
                records().edit();
                records().setValue(ProjectTable::kNumber, project.number);
                records().setValue(ProjectTable::kTitle, project.title);
            });
            // The picked number and title replace whatever was typed into their boxes.
            keyBox()->setModified(false);
            titleBox()->setModified(false);
            // Fills the boxes from the record so they show the picked number and title.
            loadEntryBoxes(true);
        }
        sourceBox()->setFocus();
    });
}

bool ProjectRegister::beforeEdit()
{
    // Editing needs open, non-empty rows whose current row has a number; anything else gets the
    // info message and refuses.
    if (records().isOpen() && records().recordCount() > 0 && !records().text(ProjectTable::kNumber).isEmpty()) {
        m_editStartSource = records().value(ProjectTable::kSourceCode);
        return true;
    }
    context().messages().info(QStringLiteral("ركوردي براي ويرايش وجود ندارد"));
    return false;
}

QString ProjectRegister::requiredValuesMessage(const QVariantMap &values) const
{
    // Any of the four fields that is empty as text gives the same one message. A null source code
    // converts to empty text, so a row with no source stops here.
    for (const QLatin1StringView field : {ProjectTable::kNumber, ProjectTable::kTitle, ProjectTable::kSourceCode,
                                 ProjectTable::kSourceTitle})
        if (values.value(field).toString().isEmpty())
            return QStringLiteral("لطفا شماره طرح و عنوان طرح و منبع اعتباري را وارد كنيد");
    return {};
}

QString ProjectRegister::duplicateFilter(const QVariantMap &values) const
{
    // Example: number 12 with source 3 gives the number column equal to the quoted 12, and the
    // source code column equal to the quoted text 3.
    const QString number = ProjectTable::kNumber + QStringLiteral(" = ") + FilterExpression::quoted(values.value(ProjectTable::kNumber).toString());
    const QVariant source = values.value(ProjectTable::kSourceCode);
    // A project without a source collides with a project of that number that has none either; a
    // column never equals itself only when it is empty.
    if (source.isNull())
        return number + QStringLiteral(" and not (%1 = %1)").arg(ProjectTable::kSourceCode);
    return number + QStringLiteral(" and ") + ProjectTable::kSourceCode + QStringLiteral(" = ") + FilterExpression::quoted(QString::number(source.toLongLong()));
}

bool ProjectRegister::editChangesKey(const QVariant &key, const QVariantMap &values) const
{
    // The pair of number and source is what must stay unique, so a project moved to another source
    // must not land on a number that source already has.
    return RegisterWindow::editChangesKey(key, values) || values.value(ProjectTable::kSourceCode) != m_editStartSource;
}

QString ProjectRegister::duplicateMessage() const
{
    return QStringLiteral("شماره طرح تكراري ميباشد");
}

void ProjectRegister::afterDuplicateAppend(const QVariantMap &values)
{
    // Number and title come back for another try; the source is chosen again.
    records().setValue(ProjectTable::kNumber, values.value(ProjectTable::kNumber));
    records().setValue(ProjectTable::kTitle, values.value(ProjectTable::kTitle));
}

void ProjectRegister::previewReport(const QString &title, const QString &date)
{
    // The report takes the same five columns the register loads.
    const ReportTable projects = ReportTable::fromDataset(
        records(), {kRowKey, ProjectTable::kSourceCode, ProjectTable::kSourceTitle,
                 ProjectTable::kNumber, ProjectTable::kTitle});
    context().showReport(QLatin1String(ReportDocuments::kProjects),
                         ReportDocuments::projectsList(projects, title, date),
                         0, this);
}

void ProjectRegister::afterCancel()
{
    focusGrid();
}

} // namespace vajh
