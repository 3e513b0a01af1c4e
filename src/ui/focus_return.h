#pragma once

#include <QPointer>
#include <QWidget>

namespace vajh {

// Gives the focus back to the window and the control that had it when a dialog over them (a report
// preview, the print dialog, the folder chooser) closes. Without a window manager nobody else does,
// and a window manager may hand it to whichever window it likes: the clerk then types into nothing.
// Made before the dialog opens; gives the focus back when it goes out of scope.
class FocusReturn
{
public:
    // `window` is the window to return to when no control of the program has the focus now.
    explicit FocusReturn(QWidget *window = nullptr);
    ~FocusReturn();
    FocusReturn(const FocusReturn &) = delete;
    FocusReturn &operator=(const FocusReturn &) = delete;

private:
    QPointer<QWidget> m_window;
    QPointer<QWidget> m_control;
};

} // namespace vajh
