#pragma once

#include <QString>
#include <QWidget>

namespace vajh {

// The program's own title: message boxes carry it and the drawn pictures show it. It is deliberately
// not the application's display name, which the window system would append to every window title.
inline QString applicationTitle()
{
    return QStringLiteral("سامانه آنلاین درخواست وجه از خزانه");
}

// A title bar without text. An empty title makes the window system show the program's name in its
// place, so the window gets a single blank.
inline void clearWindowTitle(QWidget *window)
{
    window->setWindowTitle(QStringLiteral(" "));
}

// A fixed dialog frame: a title bar to move the window by, and no system buttons on it.
inline constexpr Qt::WindowFlags kFixedDialogFrame = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;

} // namespace vajh
