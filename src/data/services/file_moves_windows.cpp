#include "data/services/file_moves.h"

#include "data/services/clerk_text.h"

#include <QDir>
#include <QFileDevice>

#include <io.h>
#include <windows.h>

// The renames and syncs on Windows: MoveFileExW, FlushFileBuffers.
namespace vajh::FileMoves {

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

bool syncFile(QFileDevice &file, QString *reason)
{
    // The C library's descriptor Qt gives wraps the file's own handle.
    const bool synced = ::FlushFileBuffers(reinterpret_cast<HANDLE>(::_get_osfhandle(file.handle())));
    if (!synced && reason)
        *reason = ClerkText::fromEngine(qt_error_string(int(::GetLastError())));
    return synced;
}

void startWriteBack(QFileDevice &)
{
    // The system writes the cache out on its own; FlushFileBuffers at the end waits for it.
}

} // namespace vajh::FileMoves
