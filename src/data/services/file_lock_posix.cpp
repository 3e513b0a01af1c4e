// The lock on POSIX systems: flock(2) on an open file, which the system drops when its holder dies.
#include "data/services/file_lock.h"

#include <QByteArray>
#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vajh {
namespace {

void writeHolder(int fd, const QByteArray &line)
{
    if (::ftruncate(fd, 0) == 0 && ::pwrite(fd, line.constData(), size_t(line.size()), 0) < 0) {
        // The line is for people and messages only; the lock holds without it.
    }
}

} // namespace

FileLock::Outcome FileLock::tryLock(Mode mode, const QString &holder)
{
    if (isLocked())
        return Outcome::Taken;
    const QByteArray name = QFile::encodeName(m_path);
    // A holder that releases removes the file; one who opened it just before then holds a lock on
    // a file no longer at the path, so the lock is only ours when the path still names our file.
    for (int attempt = 0; attempt < 8; ++attempt) {
        const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (fd < 0) {
            m_error = QString::fromLocal8Bit(std::strerror(errno));
            return Outcome::Failed;
        }
        if (::flock(fd, (mode == Mode::Exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
            const int error = errno;
            ::close(fd);
            if (error == EWOULDBLOCK)
                return Outcome::HeldElsewhere;
            m_error = QString::fromLocal8Bit(std::strerror(error));
            return Outcome::Failed;
        }
        struct stat opened {};
        struct stat named {};
        if (::fstat(fd, &opened) == 0 && ::stat(name.constData(), &named) == 0 && opened.st_dev == named.st_dev
            && opened.st_ino == named.st_ino) {
            if (mode == Mode::Exclusive)
                writeHolder(fd, holderLine(holder));
            m_fd = fd;
            m_mode = mode;
            return Outcome::Taken;
        }
        ::close(fd);
    }
    m_error = QStringLiteral("the lock file keeps changing");
    return Outcome::Failed;
}

void FileLock::share()
{
    if (m_fd < 0 || m_mode == Mode::Shared)
        return;
    writeHolder(m_fd, {});
    // Converting down never conflicts, so the system does it without letting go in between.
    if (::flock(m_fd, LOCK_SH) == 0)
        m_mode = Mode::Shared;
}

void FileLock::unlock()
{
    if (m_fd < 0)
        return;
    // The file goes only while no one else holds it, and is removed while still locked, so no one
    // takes the lock on a file about to vanish. A shared holder that cannot have it to itself just
    // lets go (the failed attempt has already dropped its share).
    if (m_mode == Mode::Exclusive || ::flock(m_fd, LOCK_EX | LOCK_NB) == 0)
        ::unlink(QFile::encodeName(m_path).constData());
    ::close(m_fd);
    m_fd = -1;
}

} // namespace vajh
