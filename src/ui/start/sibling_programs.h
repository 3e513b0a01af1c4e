#pragma once

#include "data/services/setting_keys.h"

#include <QString>
#include <QStringList>

class QWidget;

namespace vajh {

class Settings;

// The two programs outside this one that the main menu starts: the sender, with its launch token,
// and the updater. They are started detached and not watched; one that cannot start reports nothing.
// Both are Windows programs: on Windows the shell opens them by name, as the old program did; on
// other systems only a program the site names in its settings is started.
namespace SiblingPrograms {

// The configured token when it is eight lower-case letters, the default otherwise.
QString senderToken(const Settings &settings);
// A bare program name is looked for in the working folder first, then on the search path.
QString resolve(const QString &program);

// Whether the program under `program` (SenderProgram or UpdaterProgram) can be started on this system: always on Windows; elsewhere only
// when the settings name it (the default names are Windows programs).
bool runsHere(const Settings &settings, Setting program);
// What the clerk is told when the program under `program` does not run on this system.
QString onlyOnWindowsText(Setting program);

// `owner` is the window the system ties the started program's first window to (Windows).
bool startSender(const Settings &settings, QWidget *owner = nullptr);
bool startUpdater(const Settings &settings, QWidget *owner = nullptr);
bool start(const QString &program, const QStringList &arguments, QWidget *owner = nullptr);

} // namespace SiblingPrograms
} // namespace vajh
