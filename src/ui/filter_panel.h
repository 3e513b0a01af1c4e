#pragma once

#include <QString>

class QFrame;
class QGridLayout;

namespace vajh {

// The green filter panel that registers and pickers share: paints `panel`, gives it a grid with the
// maroon bold heading in its first column, and returns the grid for the window's own boxes.
QGridLayout *layOutFilterPanel(QFrame *panel, const QString &heading);

} // namespace vajh
