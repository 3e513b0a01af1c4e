#pragma once

#include "ui/registers/picker_window.h"

#include <optional>

namespace vajh {

// ProjectPicker: the project picker of the request editor. Lists the projects of the credit source
// whose title the editor hands over, narrowed by the number and title boxes; accept gives the chosen
// project, which the editor puts on its current request line.
class ProjectPicker : public PickerWindow
{
    Q_OBJECT
public:
    static constexpr QLatin1StringView kObjectName{"TForm9"};

    explicit ProjectPicker(AppContext &context, QWidget *parent = nullptr);

    // The caller's current credit source title; the list shows only that source's projects.
    void setSourceTitle(const QString &title) { m_sourceTitle = title; }

    // The project accepted at the last showing; none while showing and after cancel.
    const std::optional<ChosenProject> &choice() const { return m_choice; }

protected:
    QString fixedFilter() const override;
    void takeChoice() override;
    void dropChoice() override { m_choice.reset(); }

private:
    QString m_sourceTitle;
    std::optional<ChosenProject> m_choice;
};

} // namespace vajh
