/*
 * Each function copies the widget's palette, changes one colour role and sets the palette back,
 * leaving the other roles as they were.
 */
#include "ui/colours.h"

#include <QPalette>
#include <QWidget>

namespace vajh {

void paintBackground(QWidget *widget, const QColor &colour)
{
    // Without auto-fill, the Window colour is not painted behind the widget.
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
}

void setTextColour(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    widget->setPalette(palette);
}

} // namespace vajh
