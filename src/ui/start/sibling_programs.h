#pragma once

#include <QString>
#include <QStringList>

namespace vajh {

class Settings;

// The two programs outside this one that the main menu starts: the sender, with its launch token,
// and the updater. They are started detached and not watched; one that cannot start reports nothing.
namespace SiblingPrograms {

// The configured token when it is eight lower-case letters, the default otherwise.
QString senderToken(const Settings &settings);
// A bare program name is looked for in the working folder first, then on the search path.
QString resolve(const QString &program);

bool startSender(const Settings &settings);
bool startUpdater(const Settings &settings);
bool start(const QString &program, const QStringList &arguments);

} // namespace SiblingPrograms
} // namespace vajh
