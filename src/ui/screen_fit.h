#pragma once

#include <QSize>

class QVBoxLayout;
class QWidget;

namespace vajh {

// The windows are drawn to fixed sizes made for a desk screen at 100 %. ScreenFit keeps each one
// whole on the screen it is shown on, at every showing. Where the designed size fits, the window
// has exactly that size and is centred (or stays where the clerk moved it). On a smaller screen (a
// laptop of 1366 x 768 at 125 % or 150 %) the window takes the room there is, its layout gives
// what it can, and the rest scrolls inside the window: no part of it lies above or below the
// screen, and no button is cut.
namespace ScreenFit {

// Makes `window` a window of fixed designed client size and returns the column its content is laid
// out in, with the margins a layout on the window itself has. The column's widget fills the window
// and scrolls when the window is smaller than the content needs.
QVBoxLayout *fixedWindow(QWidget *window, QSize designed);

// The same for a window the clerk may resize (the report preview, the folder chooser): shown at
// its designed size, or at as much of it as the screen holds, and afterwards at the size the clerk
// gave it, as far as the screen holds it.
QVBoxLayout *resizableWindow(QWidget *window, QSize designed);

// Pictures of the windows show them as designed, whatever the screen they are drawn on: the
// windows shown afterwards keep their designed size.
void setDrawAsDesigned(bool asDesigned);

} // namespace ScreenFit

} // namespace vajh
