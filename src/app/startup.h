#pragma once

#include <QStringList>

class QApplication;

namespace vajh {

class AppContext;

// The program's start: one copy only, then every window created once in a fixed order, then the
// start window shown.
namespace Startup {

// Title, layout direction and style of the application object.
void setUpApplication(QApplication &app);

// Class names of the windows, in the order they are created.
QStringList windowOrder();
// Creates every window and registers it with the context; the request editor's tables open here, so
// a store that cannot be opened throws DataError before any window shows (and none is left behind).
void createWindows(AppContext &context);

// The whole program: returns the process's exit code.
int run(QApplication &app);

} // namespace Startup
} // namespace vajh
