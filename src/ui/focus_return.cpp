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
    if (m_control && m_control->isVisible() && m_control->isEnabled())
        m_control->setFocus(Qt::ActiveWindowFocusReason);
}

} // namespace vajh
