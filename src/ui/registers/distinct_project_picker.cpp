#include "ui/registers/distinct_project_picker.h"

#include "data/dataset.h"
#include "data/filter_expression.h"

#include <QLineEdit>

namespace vajh {
namespace {

PickerWindow::Description distinctProjectPicker()
{
    PickerWindow::Description d;
    d.name = QStringLiteral("TForm13");
    d.clientSize = QSize(560, 520);
    d.columns = {
        {QStringLiteral("cod_tarh"), QStringLiteral("شماره طرح"), 88, true},
        {QStringLiteral("onvan_tarh"), QStringLiteral("عنوان"), 418, false},
    };
    d.numberFilterLabel = QStringLiteral("شماره طرح");
    d.titleFilterLabel = QStringLiteral("عنوان  طرح");
    return d;
}

} // namespace

DistinctProjectPicker::DistinctProjectPicker(AppContext &context, QWidget *parent) : PickerWindow(context, distinctProjectPicker(), parent)
{
    list().setQuery(QStringLiteral("SELECT DISTINCT list_tarh.cod_tarh, list_tarh.onvan_tarh\n"
                                  "FROM list_tarh\n"
                                  "ORDER BY list_tarh.cod_tarh;"),
                   QStringLiteral("list_tarh"));
}

QString DistinctProjectPicker::filterText() const
{
    QStringList conditions;
    if (!numberFilterText().isEmpty())
        conditions.append(QStringLiteral("cod_tarh like  ") + FilterExpression::containsPattern(numberFilterText()));
    if (!titleFilterText().isEmpty())
        conditions.append(QStringLiteral("onvan_tarh like ") + FilterExpression::containsPattern(titleFilterText()));
    return conditions.join(QStringLiteral(" and "));
}

void DistinctProjectPicker::writeChoice(CallerMode mode, const PickerTarget &target)
{
    if (mode != CallerMode::ProjectRegister || !target.record)
        return;
    const QString number = chosen(QStringLiteral("cod_tarh"));
    const QString title = chosen(QStringLiteral("onvan_tarh"));
    target.record->edit();
    target.record->setValue(QStringLiteral("cod_tarh"), number);
    target.record->setValue(QStringLiteral("onvan_tarh"), title);
}

} // namespace vajh
