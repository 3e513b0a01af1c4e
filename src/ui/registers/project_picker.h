#pragma once

#include "ui/registers/picker_window.h"

namespace vajh {

// ProjectPicker: the project picker of the request editor. Lists the projects whose source title is the
// one the editor put into Edit3, narrowed by the number and title boxes; accept writes the chosen
// project's number and title into the editor's current request line (editor mode).
class ProjectPicker : public PickerWindow
{
    Q_OBJECT
public:
    explicit ProjectPicker(AppContext &context, QWidget *parent = nullptr);

    // The caller's current credit source title; the list shows only that source's projects.
    void setSourceTitle(const QString &title);

protected:
    QString filterText() const override;
    void writeChoice(CallerMode mode, const PickerTarget &target) override;

private:
    QLineEdit *m_sourceTitleBox = nullptr; // hidden, Edit3
};

} // namespace vajh
