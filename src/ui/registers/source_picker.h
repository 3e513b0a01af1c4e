#pragma once

#include "ui/registers/picker_window.h"

namespace vajh {

// SourcePicker: the credit source picker. Lists every credit source by code; accept writes the chosen
// source into the project register's record (project-register mode) or into the request editor's
// header boxes Edit7 and Edit2 (editor mode).
class SourcePicker : public PickerWindow
{
    Q_OBJECT
public:
    explicit SourcePicker(AppContext &context, QWidget *parent = nullptr);

protected:
    void writeChoice(CallerMode mode, const PickerTarget &target) override;
};

} // namespace vajh
