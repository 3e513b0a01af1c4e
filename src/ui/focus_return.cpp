#include "ui/focus_return.h"

#include <QApplication>

namespace vajh {

FocusReturn::FocusReturn(QWidget *window) : m_control(QApplication::focusWidget())
{
    if (m_control)
        m_window = m_control->window();
    else if (QApplication::activeWindow())
        m_window = QApplication::activeWindow();
    else if (window)
        m_window = window->window();
}

FocusReturn::~FocusReturn()
{
    if (!m_window || !m_window->isVisible())
        return;
    m_window->activateWindow();
    // Without a window manager the system's focus never left this window while the dialog was up,
    // so the request above changes nothing the system would report, and the program would go on
    // with no active window: it takes this one as active itself. Any later word of the system's
    // about the focus still counts.
    if (!QApplication::activeWindow())
        QApplication::setActiveWindow(m_window);
    if (m_control && m_control->isVisible() && m_control->isEnabled())
        m_control->setFocus(Qt::ActiveWindowFocusReason);
}

} // namespace vajh
