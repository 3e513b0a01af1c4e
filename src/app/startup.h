#pragma once

#include <QStringList>

class QApplication;

namespace vajh {

class AppContext;
class DataError;
class Messages;

// The program's start: one copy only, then the windows registered in a fixed order (the start
// window made and the request editor's tables opened at once, every window when first needed), then
// the start window shown.
namespace Startup {

// Title, layout direction, style and Qt's Persian texts of the application object.
void setUpApplication(QApplication &app);

// Whether the clock can be read: a VAJH_NOW that is set but not a date and time is refused, after
// the reason was shown, rather than the program running on the real date unasked.
bool checkClock(Messages &messages);

// Class names of the windows, in the order they are registered (and made, when all are made).
QStringList windowOrder();
// Makes sure the working folder holds a store (Connection::storePath()), creating or completing it,
// and tells the clerk once, with its full path, when it is new. False, after the error was shown,
// when there is no usable store.
bool prepareStore(Messages &messages);

// What the clerk is told when the store cannot be made ready or opened at start: for a store file,
// also where its backups are and how support puts one back (vajh-tool restore).
QString storeFailureText(const DataError &error);

// Registers every window with the context, makes the start window and opens the request editor's
// tables, so a store that cannot be opened throws DataError before any window shows (and none is
// left behind). The other windows, the editor too, are made the first time they are asked for.
void createWindows(AppContext &context);

// The whole program: returns the process's exit code. Every message goes through the support log.
int run(QApplication &app);

} // namespace Startup
} // namespace vajh
