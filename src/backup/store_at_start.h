#pragma once

#include "backup/store_in_use.h"

#include <QObject>
#include <QString>

#include <memory>

class QThread;

namespace vajh {

class Clock;
class Messages;

// What the program does for its store file at start: marks it in use for the whole run before
// anything opens it, and at the first start of a day copies it into backups/.
class StoreAtStart
{
public:
    // Takes the store's mark: Replacing when the start is to fill the store first (the move-in from
    // the old program's file), Working otherwise. Throws DataError (in Persian, naming what holds
    // it) when a restore, a move-in or a copy holds the store and has not ended within a few
    // seconds: the program must not open it then.
    StoreAtStart(const QString &storePath, StoreInUse::Use use);
    // The store is filled: from now on it is worked on, and others may open it too.
    void settle() { m_mark.settle(); }
    // The day's copy, when the day has none yet. A failed copy is a warning, never a reason not to
    // start.
    void backUpToday(const Clock &clock, Messages &messages) const;
    // The same on a thread of its own, with a connection of its own, so that the window just shown
    // answers while the store is copied. A failure is warned of from this thread's event loop;
    // the copy is waited for when this object ends, before the store's mark is given back.
    void startBackUpToday(const Clock &clock, Messages &messages);
    void waitForBackUp();
    ~StoreAtStart();

private:
    QString m_storePath;
    StoreInUse m_mark;
    // Destroyed before the mark: a copy under way is waited for while the mark is still held.
    std::unique_ptr<QThread> m_copying;
    QObject m_receiver; // the failure's warning goes through it, and is dropped once it is gone
};

} // namespace vajh
