#include "ui/registers/project_picker.h"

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
        {QStringLiteral("cod_tarh"), QStringLiteral("شماره طرح"), 88, true},
        {QStringLiteral("onvan_tarh"), QStringLiteral("عنوان"), 418, false},
        {QStringLiteral("onvan_manb"), QStringLiteral("منبع اعتباري"), 178, false},
    };
    d.numberFilterLabel = QStringLiteral("طرح / برنامه");
    d.titleFilterLabel = QStringLiteral("عنوان ");
    return d;
}

} // namespace

ProjectPicker::ProjectPicker(AppContext &context, QWidget *parent) : PickerWindow(context, projectPicker(), parent)
{
    list().setTable(QStringLiteral("list_tarh"), {QStringLiteral("Cod_manb"), QStringLiteral("onvan_manb"),
                                                 QStringLiteral("cod_tarh"), QStringLiteral("onvan_tarh")});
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
    QString expression = QStringLiteral("onvan_manb = ") + FilterExpression::quoted(m_sourceTitleBox->text());
    if (!numberFilterText().isEmpty())
        expression += QStringLiteral(" and cod_tarh like  ") + FilterExpression::containsPattern(numberFilterText());
    if (!titleFilterText().isEmpty())
        expression += QStringLiteral(" and onvan_tarh like ") + FilterExpression::containsPattern(titleFilterText());
    return expression;
}

void ProjectPicker::writeChoice(CallerMode mode, const PickerTarget &target)
{
    if (mode != CallerMode::Editor || !target.record)
        return;
    const QString number = chosen(QStringLiteral("cod_tarh"));
    const QString title = chosen(QStringLiteral("onvan_tarh"));
    // On an empty line table this starts a new line.
    target.record->edit();
    target.record->setValue(QStringLiteral("cod_tarh"), number);
    target.record->setValue(QStringLiteral("onvan_tarh"), title);
}

} // namespace vajh
