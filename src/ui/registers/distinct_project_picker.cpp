/*
 * Describes the distinct-project picker, a two-column list of project number and title with a
 * number box and a title box for filtering, and builds it on PickerWindow. At construction,
 * RequestBook is given the picker's list dataset, and accepting records the current row's number
 * and title as the choice.
 */
#include "ui/registers/distinct_project_picker.h"

#include "data/store/columns.h"
#include "data/store/dataset.h"
#include "requests/request_book.h"

namespace vajh {
namespace {

PickerWindow::Description distinctProjectPicker()
{
    PickerWindow::Description d;
    d.name = DistinctProjectPicker::kObjectName;
    d.listName = QStringLiteral("فهرست طرح های ثبت شده");
    d.clientSize = QSize(560, 520);
    d.columns = {
        {ProjectTable::kNumber, QStringLiteral("شماره طرح"), 88, true},
        {ProjectTable::kTitle, QStringLiteral("عنوان"), 418, false},
    };
    d.filterRows = {
        {PickerWindow::Widgets::kNumberFilter, QStringLiteral("شماره طرح"), ProjectTable::kNumber,
         FilterPanel::contains(QStringLiteral(" like  "))},
        {PickerWindow::Widgets::kTitleFilter, QStringLiteral("عنوان  طرح"), ProjectTable::kTitle, FilterPanel::contains()},
    };
    return d;
}

} // namespace

DistinctProjectPicker::DistinctProjectPicker(AppContext &context, QWidget *parent) : PickerWindow(context, distinctProjectPicker(), parent)
{
    RequestBook::useDistinctProjects(list());
}

void DistinctProjectPicker::takeChoice()
{
    // When the list is closed, both parts come out empty because chosen() then returns empty text.
    m_choice = ChosenProject{chosen(ProjectTable::kNumber), chosen(ProjectTable::kTitle)};
}

} // namespace vajh
