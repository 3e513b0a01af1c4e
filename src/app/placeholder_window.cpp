/*
 * A small right-to-left dialog that takes the given object name and title, shows only the title
 * centred, and starts at 360 by 160.
 */
#include "app/placeholder_window.h"

#include <QLabel>
#include <QVBoxLayout>

namespace vajh {

PlaceholderWindow::PlaceholderWindow(const QString &name, const QString &title, QWidget *parent) : QDialog(parent)
{
    setObjectName(name);
    setProperty("placeholder", true);
    setLayoutDirection(Qt::RightToLeft);
    setWindowTitle(title);
    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(title, this);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
    resize(360, 160);
}

} // namespace vajh
