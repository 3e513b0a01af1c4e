#pragma once

#include <QSizePolicy>
#include <QWidget>

namespace vajh {

// A part of a window with a fixed layout keeps its place while hidden, so that hiding it for a
// while (a panel taking turns with another, a grid hidden while its rows are walked) moves nothing
// else in the window.
inline void keepPlaceWhenHidden(QWidget *part)
{
    QSizePolicy policy = part->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    part->setSizePolicy(policy);
}

} // namespace vajh
