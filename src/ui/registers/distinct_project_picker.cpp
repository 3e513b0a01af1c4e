#include "ui/registers/distinct_project_picker.h"

#include "ui/filter_builder.h"

#include "data/columns.h"
#include "data/dataset.h"
#include "requests/request_book.h"

#include <QLineEdit>

namespace vajh {
namespace {

PickerWindow::Description distinctProjectPicker()
{
    PickerWindow::Description d;
    d.name = QStringLiteral("TForm13");
    d.clientSize = QSize(560, 520);
    d.columns = {
        {ProjectTable::kNumber, QStringLiteral("شماره طرح"), 88, true},
        {ProjectTable::kTitle, QStringLiteral("عنوان"), 418, false},
    };
    d.numberFilterLabel = QStringLiteral("شماره طرح");
    d.titleFilterLabel = QStringLiteral("عنوان  طرح");
    return d;
}

} // namespace

DistinctProjectPicker::DistinctProjectPicker(AppContext &context, QWidget *parent) : PickerWindow(context, distinctProjectPicker(), parent)
{
    RequestBook::useDistinctProjects(list());
}

QString DistinctProjectPicker::filterText() const
{
    return FilterBuilder()
        .addContains(ProjectTable::kNumber + QStringLiteral(" like  "), numberFilterText())
        .addContains(ProjectTable::kTitle + QStringLiteral(" like "), titleFilterText())
        .text();
}

void DistinctProjectPicker::writeChoice(CallerMode mode, const PickerTarget &target)
{
    if (mode != CallerMode::ProjectRegister || !target.record)
        return;
    const QString number = chosen(ProjectTable::kNumber);
    const QString title = chosen(ProjectTable::kTitle);
    target.record->edit();
    target.record->setValue(ProjectTable::kNumber, number);
    target.record->setValue(ProjectTable::kTitle, title);
}

} // namespace vajh
