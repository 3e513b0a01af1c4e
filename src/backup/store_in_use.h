#pragma once

#include <QString>

#include <chrono>

namespace vajh {

// The mark beside a store file ("kelbor.db.in-use") that keeps the processes using the store apart
// from those that replace or fill it. The program holds it for its whole run and each verb of the
// tool for its own; a restore, a move-in or a copy into a store file holds it alone for its whole
// run, so nothing opens the store while it is being replaced, and nothing replaces it while it is
// open. The mark is a lock the system drops when its holder dies, so a process that died leaves
// nothing in the way; it follows a link to the store file itself.
//
// Within one process the holds nest: a move-in under the program's own mark, for example.
class StoreInUse
{
public:
    enum class Use {
        Working,   // reads and writes the store; shared with others that do
        Replacing, // replaces or fills the whole store; no other process may hold the mark
    };
    // How long a start or a verb waits for an operation that holds the mark, before it gives up.
    static constexpr std::chrono::milliseconds kPatience{5000};

    // Takes the mark of the store at `storePath` for this object's life. `operation` says, in
    // Persian, what a Replacing holder does ("بازگردانی پشتیبان"), for those who find the mark taken.
    // Waits up to `patience` for holders whose use excludes this one, then throws DataError (in
    // Persian) naming the store and what holds it. A Working hold in a folder where the mark cannot
    // be made at all (read-only) goes on without it, as nothing can replace a store there either.
    //
    // The first to take the mark when no other process holds it removes the side files that stopped
    // operations left beside the store.
    StoreInUse(const QString &storePath, Use use, const QString &operation = {},
               std::chrono::milliseconds patience = kPatience);
    ~StoreInUse();
    StoreInUse(const StoreInUse &) = delete;
    StoreInUse &operator=(const StoreInUse &) = delete;

    // The store has been replaced or filled and is now worked on: a Replacing hold becomes a Working
    // one, without a moment in which another process could take the mark.
    void settle();

    static QString markPath(const QString &storePath);
    // True when a running process (this one included) holds the mark of that store.
    static bool isHeld(const QString &storePath);

private:
    QString m_markPath;
    Use m_use;
    bool m_held = false;
};

} // namespace vajh
