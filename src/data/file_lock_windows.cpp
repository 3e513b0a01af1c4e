#include "data/file_lock.h"

#include "data/windows_error.h"

#include <QByteArray>
#include <QCoreApplication>

#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>
#include <windows.h>

namespace vajh {
namespace {

// The lock covers one byte far past the file's text, so the holder's number stays readable: a
// lock on Windows keeps others from reading what it covers.
constexpr DWORD kLockedOffset = 0x40000000;

OVERLAPPED lockedRange()
{
    OVERLAPPED range {};
    range.Offset = kLockedOffset;
    return range;
}

} // namespace

FileLock::FileLock(const QString &path) : m_path(path) {}

FileLock::~FileLock()
{
    unlock();
}

// Windows' own lock on an open file (LockFileEx), which the system drops when its holder dies.
// A file that is open cannot be removed there, so unlike on Linux the path always names the file
// the lock is on.
FileLock::Outcome FileLock::tryLock()
{
    if (isLocked())
        return Outcome::Taken;
    int fd = -1;
    const auto *name = reinterpret_cast<const wchar_t *>(m_path.utf16());
    if (_wsopen_s(&fd, name, _O_RDWR | _O_CREAT | _O_BINARY | _O_NOINHERIT, _SH_DENYNO, _S_IREAD | _S_IWRITE) != 0) {
        m_error = windowsErrorText(GetLastError());
        return Outcome::Failed;
    }
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    OVERLAPPED range = lockedRange();
    if (!LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &range)) {
        const DWORD code = GetLastError();
        _close(fd);
        if (code == ERROR_LOCK_VIOLATION || code == ERROR_IO_PENDING)
            return Outcome::HeldElsewhere;
        m_error = windowsErrorText(code);
        return Outcome::Failed;
    }
    const QByteArray holder = QByteArray::number(QCoreApplication::applicationPid()) + '\n';
    if (_chsize_s(fd, 0) == 0 && _write(fd, holder.constData(), unsigned(holder.size())) < 0) {
        // The number is for people only; the lock holds without it.
    }
    m_fd = fd;
    return Outcome::Taken;
}

void FileLock::unlock()
{
    if (m_fd < 0)
        return;
    OVERLAPPED range = lockedRange();
    UnlockFileEx(reinterpret_cast<HANDLE>(_get_osfhandle(m_fd)), 0, 1, 0, &range);
    _close(m_fd);
    m_fd = -1;
    // Removed only when no one else has it open: Windows refuses to remove an open file, so a
    // process that has just opened it keeps its file.
    DeleteFileW(reinterpret_cast<const wchar_t *>(m_path.utf16()));
}

} // namespace vajh
