#pragma once

#include "ui/accessible_names.h"

#include <QPushButton>
#include <QSize>

namespace vajh {

// A button of a window's command bar. It takes the focus only by Tab, never from a click, so
// pressing it leaves the box or grid cell being typed in where it is; it is never a default button.
// A screen reader names it by the words of its caption, with its function key as the description.
inline QPushButton *makeCommandButton(QWidget *parent, const QString &objectName, const QString &caption,
                                      QSize minimumSize)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(objectName);
    button->setAutoDefault(false);
    button->setDefault(false);
    button->setFocusPolicy(Qt::TabFocus);
    button->setMinimumSize(minimumSize);
    AccessibleNames::nameByCaption(button);
    return button;
}

} // namespace vajh
