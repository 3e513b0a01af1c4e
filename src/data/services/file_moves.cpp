#include "data/services/file_moves.h"

#include <QFile>

#ifdef Q_OS_WIN
#include <QDir>

#include <windows.h>
#else
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace vajh::FileMoves {

#ifdef Q_OS_WIN

namespace {

const wchar_t *wide(const QString &path)
{
    return reinterpret_cast<const wchar_t *>(path.utf16());
}

bool move(const QString &from, const QString &to, DWORD flags, QString *error)
{
    const QString source = QDir::toNativeSeparators(from);
    const QString target = QDir::toNativeSeparators(to);
    if (::MoveFileExW(wide(source), wide(target), flags | MOVEFILE_WRITE_THROUGH))
        return true;
    *error = qt_error_string(int(::GetLastError()));
    return false;
}

} // namespace

bool renameReplacing(const QString &from, const QString &to, QString *error)
{
    return move(from, to, MOVEFILE_REPLACE_EXISTING, error);
}

bool renameWithoutReplacing(const QString &from, const QString &to, QString *error)
{
    return move(from, to, 0, error);
}

void syncFolder(const QString &)
{
    // MOVEFILE_WRITE_THROUGH has already made the rename durable; a folder cannot be synced there.
}

#else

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

#endif

} // namespace vajh::FileMoves
