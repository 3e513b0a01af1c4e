#pragma once

class QWidget;

namespace vajh {

// Places a window in the middle of the primary screen's free area (the desktop without task bars),
// by its current size.
void centreOnScreen(QWidget *window);

} // namespace vajh
