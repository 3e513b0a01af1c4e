#pragma once

#include "registers/picker_window.h"

namespace vajh {

// TForm9: the project picker of the request editor. Lists the projects whose source title is the
// one the editor put into Edit3, narrowed by the number and title boxes; accept writes the chosen
// project's number and title into the editor's current request line (editor mode).
class TForm9 : public PickerWindow
{
    Q_OBJECT
public:
    explicit TForm9(AppContext &context, QWidget *parent = nullptr);

    // The caller's current credit source title (hidden); the list shows only that source's projects.
    QLineEdit *Edit3 = nullptr;
    void setSourceTitle(const QString &title);

protected:
    QString filterText() const override;
    void writeChoice(CallerMode mode, const PickerTarget &target) override;
};

} // namespace vajh
