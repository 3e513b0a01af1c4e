#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>

namespace vajh::Pictures {

// The program's own pictures, drawn at run time.
QPixmap titlePicture(const QSize &size);   // start window: title band with the program's name
QPixmap bannerPicture(const QSize &size);  // main menu: banner across the top
QPixmap networkIcon(int side);             // start window: globe beside the internet status
// Main menu button pictures: 0 fixed information, 1 sources, 2 projects, 3 absorption, 4 request, 5 send.
QPixmap menuPicture(int which, int side);

} // namespace vajh::Pictures
