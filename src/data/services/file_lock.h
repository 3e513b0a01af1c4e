#pragma once

#include <QByteArray>
#include <QString>

namespace vajh {

// A lock held on a file for as long as this object holds it: the system's own lock on an open file,
// so a holder that dies frees it at once and nothing is ever stale. Exclusive, or shared with other
// shared holders. Each system's lock is in a file of its own (file_lock_posix.cpp,
// file_lock_windows.cpp); what they share is here. An exclusive holder writes a line into the file saying who holds it, for a person
// or process that finds the lock taken; the file is removed when the last holder releases it.
class FileLock
{
public:
    explicit FileLock(const QString &path);
    ~FileLock();
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;

    enum class Mode { Exclusive, Shared };
    enum class Outcome { Taken, HeldElsewhere, Failed };
    // Never waits. Failed: the file could not be made or opened (see errorString()). `holder`, for an
    // exclusive lock, is what the file then says (the process number when empty).
    Outcome tryLock(Mode mode = Mode::Exclusive, const QString &holder = {});
    // Turns the exclusive lock held into a shared one, in one step: no other process can take the
    // lock in between. The holder's line is cleared.
    void share();
    bool isLocked() const { return m_fd >= 0; }
    Mode mode() const { return m_mode; }
    void unlock();
    QString errorString() const { return m_error; }
    QString path() const { return m_path; }

    // What the exclusive holder of the lock at `path` wrote there; empty when none (or not yet).
    static QString holderOf(const QString &path);

private:
    // The line an exclusive holder writes: `holder`, or the process number when it is empty.
    static QByteArray holderLine(const QString &holder);

    QString m_path;
    QString m_error;
    int m_fd = -1;
    Mode m_mode = Mode::Exclusive;
};

} // namespace vajh
