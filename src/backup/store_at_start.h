#pragma once

#include "backup/store_in_use.h"

#include <QString>

namespace vajh {

class Clock;
class Messages;

// What the program does for its store at every start: marks the store in use for the whole run, and
// at the first start of a day copies it into backups/. A failed copy is a warning, never a reason not
// to start.
class StoreAtStart
{
public:
    StoreAtStart(const QString &storePath, const Clock &clock, Messages &messages);
    bool marked() const { return m_mark.isTaken(); }

private:
    StoreInUse m_mark;
};

} // namespace vajh
