#include "data/services/file_moves.h"

#include "data/services/clerk_text.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

// The renames and syncs on POSIX systems: rename, renameat2, fsync.
namespace vajh::FileMoves {

namespace {

QString systemReason()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

} // namespace

bool renameReplacing(const QString &from, const QString &to, QString *error)
{
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    *error = systemReason();
    return false;
}

bool renameWithoutReplacing(const QString &from, const QString &to, QString *error)
{
    // QFile::rename is not enough: when the target appears after its own check it falls back to
    // copying over it.
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno == EINVAL || errno == ENOSYS) {
        // A file system without the flag: a hard link never replaces a file either.
        if (::link(source.constData(), target.constData()) == 0) {
            ::unlink(source.constData());
            return true;
        }
    }
    *error = systemReason();
    return false;
}

void syncFolder(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

bool syncFile(QFileDevice &file, QString *reason)
{
    const bool synced = ::fsync(file.handle()) == 0;
    if (!synced && reason)
        *reason = ClerkText::fromEngine(systemReason());
    return synced;
}

void startWriteBack(QFileDevice &file)
{
#ifdef Q_OS_LINUX
    if (file.flush() && file.handle() >= 0)
        ::sync_file_range(file.handle(), 0, 0, SYNC_FILE_RANGE_WRITE);
#else
    Q_UNUSED(file);
#endif
}

} // namespace vajh::FileMoves
