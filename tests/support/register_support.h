#pragma once

#include "support/window_fixture.h"

#include "ui/register_window.h"

#include <QAbstractItemModel>

namespace vajh::test {

// Shows a register as the main menu does and waits until it is the active window.
inline bool showRegister(RegisterWindow &window)
{
    window.showModal();
    QApplication::setActiveWindow(&window);
    return QTest::qWaitForWindowActive(&window);
}

// A key pressed where the focus is, as the clerk would (on the window when nothing has the focus).
inline void pressKey(QWidget &window, Qt::Key key)
{
    QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : &window;
    QTest::keyClick(target, key);
}

// The texts of one grid column, top to bottom.
inline QStringList columnTexts(const QAbstractItemModel &model, int column = 0)
{
    QStringList values;
    for (int row = 0; row < model.rowCount(); ++row)
        values.append(model.index(row, column).data().toString());
    return values;
}

} // namespace vajh::test
