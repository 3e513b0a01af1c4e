#pragma once

#include <QString>

namespace vajh {

// An exclusive lock held on a file for as long as this object holds it: the system's own lock on
// an open file, so a holder that dies frees it at once and nothing is ever stale. The file carries
// the holder's process number for a person who looks; it is removed when the lock is released.
class FileLock
{
public:
    explicit FileLock(const QString &path);
    ~FileLock();
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;

    enum class Outcome { Taken, HeldElsewhere, Failed };
    // Never waits. Failed: the file could not be made or opened (see errorString()).
    Outcome tryLock();
    bool isLocked() const { return m_fd >= 0; }
    void unlock();
    QString errorString() const { return m_error; }
    QString path() const { return m_path; }

private:
    QString m_path;
    QString m_error;
    int m_fd = -1;
};

} // namespace vajh
