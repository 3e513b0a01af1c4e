/*
 * Builds the credit source picker from a two-column list sorted by code. On accept, it turns the
 * chosen row into a Choice of code and title, which callers read through choice().
 */
#include "ui/registers/source_picker.h"

#include "data/store/columns.h"
#include "data/store/dataset.h"
#include "requests/request_header.h"

namespace vajh {
namespace {

PickerWindow::Description sourcePicker()
{
    PickerWindow::Description d;
    d.name = SourcePicker::kObjectName;
    d.listName = QStringLiteral("فهرست منابع اعتباری");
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

void SourcePicker::takeChoice()
{
    // Both cells are read when the row is accepted; sourceCodeOf turns the code cell into the
    // optional code.
    m_choice = Choice{sourceCodeOf(chosen(CreditSourceTable::kCode)), chosen(CreditSourceTable::kTitle)};
}

} // namespace vajh
