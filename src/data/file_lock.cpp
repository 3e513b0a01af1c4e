#include "data/file_lock.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vajh {

FileLock::FileLock(const QString &path) : m_path(path) {}

FileLock::~FileLock()
{
    unlock();
}

FileLock::Outcome FileLock::tryLock()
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
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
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
            const QByteArray holder = QByteArray::number(QCoreApplication::applicationPid()) + '\n';
            if (::ftruncate(fd, 0) == 0 && ::write(fd, holder.constData(), size_t(holder.size())) < 0) {
                // The number is for people only; the lock holds without it.
            }
            m_fd = fd;
            return Outcome::Taken;
        }
        ::close(fd);
    }
    m_error = QStringLiteral("the lock file keeps changing");
    return Outcome::Failed;
}

void FileLock::unlock()
{
    if (m_fd < 0)
        return;
    // Removed while still locked, so no one takes the lock on a file about to vanish.
    ::unlink(QFile::encodeName(m_path).constData());
    ::close(m_fd);
    m_fd = -1;
}

} // namespace vajh
