#include "ui/registers/project_picker.h"

#include "data/store/columns.h"
#include "data/store/dataset.h"
#include "data/store/filter_expression.h"

namespace vajh {
namespace {

PickerWindow::Description projectPicker()
{
    PickerWindow::Description d;
    d.name = ProjectPicker::kObjectName;
    d.listName = QStringLiteral("فهرست طرح ها");
    d.clientSize = QSize(730, 520);
    d.columns = {
        {ProjectTable::kNumber, QStringLiteral("شماره طرح"), 88, true},
        {ProjectTable::kTitle, QStringLiteral("عنوان"), 418, false},
        {ProjectTable::kSourceTitle, QStringLiteral("منبع اعتباري"), 178, false},
    };
    d.filterRows = {
        {PickerWindow::Widgets::kNumberFilter, QStringLiteral("طرح / برنامه"), ProjectTable::kNumber,
         FilterPanel::contains(QStringLiteral(" like  "))},
        {PickerWindow::Widgets::kTitleFilter, QStringLiteral("عنوان "), ProjectTable::kTitle, FilterPanel::contains()},
    };
    return d;
}

} // namespace

ProjectPicker::ProjectPicker(AppContext &context, QWidget *parent) : PickerWindow(context, projectPicker(), parent)
{
    list().setTable(ProjectTable::kName, {ProjectTable::kSourceCode, ProjectTable::kSourceTitle,
                                                 ProjectTable::kNumber, ProjectTable::kTitle});
    list().setUpdateCriteria(Dataset::UpdateCriteria::KeyOnly);
}

QString ProjectPicker::fixedFilter() const
{
    // The source is matched by its title. A title holding a quote has it doubled like the boxes'
    // text, so no title can change what the expression does. The condition stands even for an
    // empty title: no source, no projects.
    return ProjectTable::kSourceTitle + QStringLiteral(" = ") + FilterExpression::quoted(m_sourceTitle);
}

void ProjectPicker::takeChoice()
{
    m_choice = ChosenProject{chosen(ProjectTable::kNumber), chosen(ProjectTable::kTitle)};
}

} // namespace vajh
