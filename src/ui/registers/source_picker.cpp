#include "ui/registers/source_picker.h"

#include "data/dataset.h"

namespace vajh {
namespace {

PickerWindow::Description sourcePicker()
{
    PickerWindow::Description d;
    d.name = QStringLiteral("TForm5");
    d.clientSize = QSize(500, 460);
    d.columns = {
        {QStringLiteral("Cod_manb"), QStringLiteral("كد"), 75, true},
        {QStringLiteral("onvan_manb"), QStringLiteral("عنوان منبع"), 381, false},
    };
    d.highlightUnfocused = true;
    return d;
}

} // namespace

SourcePicker::SourcePicker(AppContext &context, QWidget *parent) : PickerWindow(context, sourcePicker(), parent)
{
    list().setTable(QStringLiteral("list_manb"), {QStringLiteral("Cod_manb"), QStringLiteral("onvan_manb")});
    list().setSort(QStringLiteral("Cod_manb"));
}

void SourcePicker::writeChoice(CallerMode mode, const PickerTarget &target)
{
    const QString code = chosen(QStringLiteral("Cod_manb"));
    const QString title = chosen(QStringLiteral("onvan_manb"));
    if (mode == CallerMode::ProjectRegister && target.record) {
        // The register has put its record into edit already; edit() leaves that as it is.
        target.record->edit();
        target.record->setValue(QStringLiteral("Cod_manb"), code);
        target.record->setValue(QStringLiteral("onvan_manb"), title);
    } else if (mode == CallerMode::Editor && target.codeBox && target.titleBox) {
        target.codeBox->setText(code);
        target.titleBox->setText(title);
    }
}

} // namespace vajh
