/*
 * Renames one file onto another path in a single step and returns false with the system's message
 * on failure; `error` must point to a string, since it is written without a check. On Windows both
 * functions share one helper around MoveFileExW, with native separators and write-through;
 * replacing adds only the replace-existing flag. Elsewhere only replacing exists, using the C
 * library's rename.
 */
#include "data/file_moves.h"

#include <QDir>
#include <QFile>

#ifdef Q_OS_WIN
#include "data/windows_error.h"

#include <windows.h>
#else
#include <cerrno>
#include <cstdio>
#include <cstring>
#endif

namespace vajh::FileMoves {

#ifdef Q_OS_WIN
namespace {

const wchar_t *wide(const QString &path)
{
    // The pointer belongs to `path` and is valid only while that string lives; the temporaries
    // built from toNativeSeparators in move() last until MoveFileExW returns.
    return reinterpret_cast<const wchar_t *>(path.utf16());
}

// Both renames wait for the disk: a folder cannot be synced on Windows, so the rename itself is.
bool move(const QString &from, const QString &to, DWORD flags, QString *error)
{
    if (MoveFileExW(wide(QDir::toNativeSeparators(from)), wide(QDir::toNativeSeparators(to)), flags | MOVEFILE_WRITE_THROUGH))
        return true;
    *error = windowsErrorText(GetLastError());
    return false;
}

} // namespace

bool replacing(const QString &from, const QString &to, QString *error)
{
    return move(from, to, MOVEFILE_REPLACE_EXISTING, error);
}

bool withoutReplacing(const QString &from, const QString &to, QString *error)
{
    return move(from, to, 0, error);
}

#else

bool replacing(const QString &from, const QString &to, QString *error)
{
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    *error = QString::fromLocal8Bit(std::strerror(errno));
    return false;
}

#endif

} // namespace vajh::FileMoves
