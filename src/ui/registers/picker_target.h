#pragma once

#include "data/dataset.h"

#include <QLineEdit>
#include <QPointer>

namespace vajh {

// Where a picker writes the row the clerk accepts; set by the caller just before it shows the picker
// and set back to None by every closing of the picker.
enum class CallerMode { None, ProjectRegister, Editor };

// What the caller hands a picker together with the mode: the only places the picker may write into.
// A picker writes nothing where its mode needs a part the caller did not give.
struct PickerTarget
{
    // A dataset whose current record takes the row: the project register's records, the editor's request lines.
    QPointer<Dataset> record;
    // The request editor's hidden source code box (Edit7).
    QPointer<QLineEdit> codeBox;
    // The request editor's source title box (Edit2).
    QPointer<QLineEdit> titleBox;

    // The current record of `dataset` (project register: Fosol; request editor: its lines dataset).
    static PickerTarget intoRecord(Dataset &dataset)
    {
        PickerTarget target;
        target.record = &dataset;
        return target;
    }
    // The request editor's header boxes: source code into `code` (Edit7), title into `title` (Edit2).
    static PickerTarget intoBoxes(QLineEdit &code, QLineEdit &title)
    {
        PickerTarget target;
        target.codeBox = &code;
        target.titleBox = &title;
        return target;
    }
};

} // namespace vajh
