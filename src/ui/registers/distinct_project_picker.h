#pragma once

#include "ui/registers/picker_window.h"

#include <optional>

namespace vajh {

// DistinctProjectPicker: the distinct-project picker of the project register. Lists every distinct
// pair of project number and title across all sources, narrowed by the number and title boxes;
// accept gives the pair, which the register writes into its current record, its source left as it was.
class DistinctProjectPicker : public PickerWindow
{
    Q_OBJECT
public:
    static constexpr QLatin1StringView kObjectName{"TForm13"};

    explicit DistinctProjectPicker(AppContext &context, QWidget *parent = nullptr);

    // The project accepted at the last showing; none while showing and after cancel.
    const std::optional<ChosenProject> &choice() const { return m_choice; }

protected:
    void takeChoice() override;
    void dropChoice() override { m_choice.reset(); }

private:
    std::optional<ChosenProject> m_choice;
};

} // namespace vajh
