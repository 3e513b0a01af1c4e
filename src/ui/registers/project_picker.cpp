#include "ui/registers/project_picker.h"

#include "ui/filter_builder.h"

#include "data/columns.h"
#include "data/dataset.h"
#include "data/filter_expression.h"

#include <QLineEdit>

namespace vajh {
namespace {

PickerWindow::Description projectPicker()
{
    PickerWindow::Description d;
    d.name = QStringLiteral("TForm9");
    d.clientSize = QSize(730, 520);
    d.columns = {
        {ProjectTable::kNumber, QStringLiteral("شماره طرح"), 88, true},
        {ProjectTable::kTitle, QStringLiteral("عنوان"), 418, false},
        {ProjectTable::kSourceTitle, QStringLiteral("منبع اعتباري"), 178, false},
    };
    d.numberFilterLabel = QStringLiteral("طرح / برنامه");
    d.titleFilterLabel = QStringLiteral("عنوان ");
    return d;
}

} // namespace

ProjectPicker::ProjectPicker(AppContext &context, QWidget *parent) : PickerWindow(context, projectPicker(), parent)
{
    list().setTable(ProjectTable::kName, {ProjectTable::kSourceCode, ProjectTable::kSourceTitle,
                                                 ProjectTable::kNumber, ProjectTable::kTitle});
    list().setUpdateCriteria(Dataset::UpdateCriteria::KeyOnly);
    m_sourceTitleBox = new QLineEdit(this);
    m_sourceTitleBox->setObjectName(QStringLiteral("Edit3"));
    m_sourceTitleBox->hide();
}

void ProjectPicker::setSourceTitle(const QString &title)
{
    m_sourceTitleBox->setText(title);
}

QString ProjectPicker::filterText() const
{
    // The source is matched by its title. A title holding a quote has it doubled like the boxes'
    // text, so no title can change what the expression does.
    // The source condition stands even for an empty title: no source, no projects.
    return FilterBuilder()
        .add(ProjectTable::kSourceTitle + QStringLiteral(" = ") + FilterExpression::quoted(m_sourceTitleBox->text()))
        .addContains(ProjectTable::kNumber + QStringLiteral(" like  "), numberFilterText())
        .addContains(ProjectTable::kTitle + QStringLiteral(" like "), titleFilterText())
        .text();
}

void ProjectPicker::writeChoice(CallerMode mode, const PickerTarget &target)
{
    if (mode != CallerMode::Editor || !target.record)
        return;
    const QString number = chosen(ProjectTable::kNumber);
    const QString title = chosen(ProjectTable::kTitle);
    // On an empty line table this starts a new line.
    target.record->edit();
    target.record->setValue(RequestTable::kProjectNumber, number);
    target.record->setValue(RequestTable::kProjectTitle, title);
}

} // namespace vajh
