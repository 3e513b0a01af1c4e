#pragma once

class QWidget;

namespace vajh {

// A window of the run that is shown modally, one at a time over the others, without a nested
// event loop. Each such window runs its own show steps (reopening its tables, resetting its
// layout) before it appears, so every showing starts from the store's current contents.
class ModalWindow
{
public:
    virtual ~ModalWindow() = default;

    // Runs the window's show steps and shows it modally.
    virtual void showModal() = 0;

    // Application-modal, shown, in front of the others and active: what every showing ends with.
    static void bringUpModal(QWidget *window);
};

} // namespace vajh
