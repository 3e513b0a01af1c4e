#pragma once

#include "ui/registers/picker_window.h"

#include <optional>

namespace vajh {

// SourcePicker: the credit source picker. Lists every credit source by code; accept gives the chosen
// source, which the project register writes into its record and the request editor into its header.
class SourcePicker : public PickerWindow
{
    Q_OBJECT
public:
    static constexpr QLatin1StringView kObjectName{"TForm5"};

    struct Choice
    {
        std::optional<int> code; // none on an empty list
        QString title;
    };

    explicit SourcePicker(AppContext &context, QWidget *parent = nullptr);

    // The source accepted at the last showing; none while showing and after cancel.
    const std::optional<Choice> &choice() const { return m_choice; }

protected:
    void takeChoice() override;
    void dropChoice() override { m_choice.reset(); }

private:
    std::optional<Choice> m_choice;
};

} // namespace vajh
