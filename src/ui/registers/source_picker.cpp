#include "ui/registers/source_picker.h"

#include "data/columns.h"
#include "data/dataset.h"

namespace vajh {
namespace {

PickerWindow::Description sourcePicker()
{
    PickerWindow::Description d;
    d.name = QStringLiteral("TForm5");
    d.clientSize = QSize(500, 460);
    d.columns = {
        {CreditSourceTable::kCode, QStringLiteral("كد"), 75, true},
        {CreditSourceTable::kTitle, QStringLiteral("عنوان منبع"), 381, false},
    };
    d.highlightUnfocused = true;
    return d;
}

} // namespace

SourcePicker::SourcePicker(AppContext &context, QWidget *parent) : PickerWindow(context, sourcePicker(), parent)
{
    list().setTable(CreditSourceTable::kName, {CreditSourceTable::kCode, CreditSourceTable::kTitle});
    list().setSort(CreditSourceTable::kCode);
}

void SourcePicker::writeChoice(CallerMode mode, const PickerTarget &target)
{
    const QString code = chosen(CreditSourceTable::kCode);
    const QString title = chosen(CreditSourceTable::kTitle);
    if (mode == CallerMode::ProjectRegister && target.record) {
        // The register has put its record into edit already; edit() leaves that as it is.
        target.record->edit();
        target.record->setValue(ProjectTable::kSourceCode, code);
        target.record->setValue(ProjectTable::kSourceTitle, title);
    } else if (mode == CallerMode::Editor && target.codeBox && target.titleBox) {
        target.codeBox->setText(code);
        target.titleBox->setText(title);
    }
}

} // namespace vajh
