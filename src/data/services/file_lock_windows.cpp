#include "data/services/file_lock.h"

#include <QByteArray>
#include <QDir>

#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>
#include <windows.h>

namespace vajh {

// Windows' own lock on a range of an open file (LockFileEx), which the system drops when its holder
// dies. Locked ranges lie far past the holder's line: Windows keeps others from reading what a lock
// covers. Two bytes: every holder locks the share byte, shared or exclusively; an exclusive holder
// takes the gate byte first. Turning exclusive into shared lets the share byte go for a moment while
// the gate is still held: a shared taker may come in then (it would be let in a moment later
// anyway), an exclusive one cannot. A file that is open cannot be removed there, so the path
// always names the file the lock is on.
namespace {

constexpr DWORD kGateByte = 0x40000000;
constexpr DWORD kShareByte = kGateByte + 1;

HANDLE handleOf(int fd)
{
    return reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
}

bool lockByte(int fd, DWORD offset, DWORD flags)
{
    OVERLAPPED range {};
    range.Offset = offset;
    return ::LockFileEx(handleOf(fd), flags | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &range);
}

void unlockByte(int fd, DWORD offset)
{
    OVERLAPPED range {};
    range.Offset = offset;
    ::UnlockFileEx(handleOf(fd), 0, 1, 0, &range);
}

void writeHolder(int fd, const QByteArray &line)
{
    if (::_chsize_s(fd, 0) == 0 && ::_lseeki64(fd, 0, SEEK_SET) == 0
        && ::_write(fd, line.constData(), unsigned(line.size())) < 0) {
        // The line is for people and messages only; the lock holds without it.
    }
}

} // namespace

FileLock::Outcome FileLock::tryLock(Mode mode, const QString &holder)
{
    if (isLocked())
        return Outcome::Taken;
    int fd = -1;
    const QString name = QDir::toNativeSeparators(m_path);
    if (::_wsopen_s(&fd, reinterpret_cast<const wchar_t *>(name.utf16()), _O_RDWR | _O_CREAT | _O_BINARY | _O_NOINHERIT,
                    _SH_DENYNO, _S_IREAD | _S_IWRITE)
        != 0) {
        m_error = qt_error_string(int(::GetLastError()));
        return Outcome::Failed;
    }
    const bool exclusive = mode == Mode::Exclusive;
    const bool gated = !exclusive || lockByte(fd, kGateByte, LOCKFILE_EXCLUSIVE_LOCK);
    if (!gated || !lockByte(fd, kShareByte, exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0)) {
        const DWORD code = ::GetLastError();
        // Let go at once: the system frees the ranges of a closed handle only when it comes to it.
        if (gated && exclusive)
            unlockByte(fd, kGateByte);
        ::_close(fd);
        if (code == ERROR_LOCK_VIOLATION || code == ERROR_IO_PENDING)
            return Outcome::HeldElsewhere;
        m_error = qt_error_string(int(code));
        return Outcome::Failed;
    }
    if (exclusive)
        writeHolder(fd, holderLine(holder));
    m_fd = fd;
    m_mode = mode;
    return Outcome::Taken;
}

void FileLock::share()
{
    if (m_fd < 0 || m_mode == Mode::Shared)
        return;
    writeHolder(m_fd, {});
    unlockByte(m_fd, kShareByte);
    if (lockByte(m_fd, kShareByte, 0)) {
        unlockByte(m_fd, kGateByte);
        m_mode = Mode::Shared;
        return;
    }
    // Cannot happen while the gate is held; the exclusive lock is taken again rather than lost.
    lockByte(m_fd, kShareByte, LOCKFILE_EXCLUSIVE_LOCK);
}

void FileLock::unlock()
{
    if (m_fd < 0)
        return;
    // Let go at once: the system frees the ranges of a closed handle only when it comes to it.
    unlockByte(m_fd, kShareByte);
    if (m_mode == Mode::Exclusive)
        unlockByte(m_fd, kGateByte);
    ::_close(m_fd);
    m_fd = -1;
    // Removed only when no one else has it open: Windows refuses to remove an open file, so the last
    // holder's attempt is the one that succeeds, and one who has just opened it keeps its file.
    ::DeleteFileW(reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(m_path).utf16()));
}

} // namespace vajh
