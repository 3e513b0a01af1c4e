/*
 * Configures the generic picker for projects. The Description gives three columns and both filter
 * labels; the constructor points the list at list_tarh with key-only updates and adds the hidden
 * source title box. filterText() always matches that title and adds a contains pattern for each
 * box that is not empty. writeChoice() copies the chosen number and title into the caller's record
 * in editor mode.
 */
#include "registers/project_picker.h"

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

TForm9::TForm9(AppContext &context, QWidget *parent) : PickerWindow(context, projectPicker(), parent)
{
    list->setTable(QStringLiteral("list_tarh"), {QStringLiteral("Cod_manb"), QStringLiteral("onvan_manb"),
                                                 QStringLiteral("cod_tarh"), QStringLiteral("onvan_tarh")});
    list->setUpdateCriteria(Dataset::UpdateCriteria::KeyOnly);
    // Kept hidden so the clerk cannot type into it; setSourceTitle() fills it before a showing.
    Edit3 = new QLineEdit(this);
    Edit3->setObjectName(QStringLiteral("Edit3"));
    Edit3->hide();
}

void TForm9::setSourceTitle(const QString &title)
{
    Edit3->setText(title);
}

QString TForm9::filterText() const
{
    // The source is matched by its title. A title holding a quote has it doubled like the boxes'
    // text, so no title can change what the expression does.
    QString expression = QStringLiteral("onvan_manb = ") + FilterExpression::quoted(Edit3->text());
    // With Edit1 holding 12, the expression gains " and cod_tarh like " followed by
    // FilterExpression's contains pattern for 12; an empty box adds nothing.
    if (!Edit1->text().isEmpty())
        expression += QStringLiteral(" and cod_tarh like  ") + FilterExpression::containsPattern(Edit1->text());
    if (!Edit2->text().isEmpty())
        expression += QStringLiteral(" and onvan_tarh like ") + FilterExpression::containsPattern(Edit2->text());
    return expression;
}

void TForm9::writeChoice(CallerMode mode, const PickerTarget &target)
{
    // Any other mode, or a target without a record, leaves everything untouched, and accept still
    // closes.
    if (mode != CallerMode::Editor || !target.record)
        return;
    // Both values come from the list's current row, not from the rows merely marked.
    const QString number = chosen(QStringLiteral("cod_tarh"));
    const QString title = chosen(QStringLiteral("onvan_tarh"));
    // On an empty line table this starts a new line.
    target.record->edit();
    target.record->setValue(QStringLiteral("cod_tarh"), number);
    target.record->setValue(QStringLiteral("onvan_tarh"), title);
}

} // namespace vajh
