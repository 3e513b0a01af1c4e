#pragma once

#include <QStringList>

class QApplication;

namespace vajh {

class AppContext;
class Messages;

// The program's start: one copy only, then every window created once in a fixed order, then the
// start window shown.
namespace Startup {

// The application title, shown by every window that has none of its own.
QString applicationTitle();
// Title, layout direction and style of the application object.
void setUpApplication(QApplication &app);

// Class names of the windows, in the order they are created.
QStringList windowOrder();
// Makes sure the working folder holds a store (Connection::storePath()), creating or completing it,
// and tells the clerk once, with its full path, when it is new. False, after the error was shown,
// when there is no usable store.
bool prepareStore(Messages &messages);

// Creates every window and registers it with the context; the request editor's tables open here, so
// a store that cannot be opened throws DataError before any window shows (and none is left behind).
void createWindows(AppContext &context);

// The whole program: returns the process's exit code.
int run(QApplication &app);

} // namespace Startup
} // namespace vajh
