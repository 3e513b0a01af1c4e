/*
 * Gives every modal showing the same end: application-modal, shown, raised and activated.
 */
#include "ui/modal_window.h"

#include <QWidget>

namespace vajh {

void ModalWindow::bringUpModal(QWidget *window)
{
    window->setWindowModality(Qt::ApplicationModal);
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace vajh
