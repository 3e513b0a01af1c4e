#pragma once

#include "ui/registers/picker_window.h"

namespace vajh {

// DistinctProjectPicker: the distinct-project picker of the project register. Lists every distinct pair of
// project number and title across all sources, narrowed by the number and title boxes; accept writes
// the pair into the register's current record and leaves its source as it was.
class DistinctProjectPicker : public PickerWindow
{
    Q_OBJECT
public:
    explicit DistinctProjectPicker(AppContext &context, QWidget *parent = nullptr);

protected:
    QString filterText() const override;
    void writeChoice(CallerMode mode, const PickerTarget &target) override;
};

} // namespace vajh
