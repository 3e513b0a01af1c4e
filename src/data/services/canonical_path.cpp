/*
 * Resolves a path to the single name the file system keeps for it, and compares spellings the way
 * the platform does. On Windows the file is opened without access and asked for its final
 * normalized name. Whenever opening or naming fails, it falls back to QFileInfo's canonical path;
 * on other systems QFileInfo alone is used.
 */
#include "data/services/canonical_path.h"

#include <QDir>
#include <QFileInfo>

#ifdef Q_OS_WIN
#include <windows.h>

#include <vector>
#endif

namespace vajh {

#ifdef Q_OS_WIN

namespace {

// "\\?\C:\…" becomes "C:/…" and "\\?\UNC\server\share\…" becomes "//server/share/…".
QString withoutLongPrefix(QString path)
{
    // The UNC form is tested first because it also begins with the plain long prefix. mid(8) skips
    // its eight characters and keeps "server\share…" after two backslashes.
    if (path.startsWith(QLatin1String("\\\\?\\UNC\\")))
        path = QLatin1String("\\\\") + path.mid(8);
    else if (path.startsWith(QLatin1String("\\\\?\\")))
        path = path.mid(4);
    return QDir::fromNativeSeparators(path);
}

} // namespace

QString canonicalPath(const QString &path)
{
    const QString native = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    // No access asked for: only the name is read, so a file another process holds opens too.
    // FILE_FLAG_BACKUP_SEMANTICS lets a folder be opened.
    const HANDLE handle = ::CreateFileW(reinterpret_cast<const wchar_t *>(native.utf16()), 0,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                        FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return QFileInfo(path).canonicalFilePath();
    std::vector<wchar_t> name(MAX_PATH);
    DWORD length = ::GetFinalPathNameByHandleW(handle, name.data(), DWORD(name.size()), FILE_NAME_NORMALIZED);
    // When the buffer is too small, the call returns the size it needs including the terminator,
    // so one retry with that size is made.
    if (length >= name.size()) {
        name.resize(length + 1);
        length = ::GetFinalPathNameByHandleW(handle, name.data(), DWORD(name.size()), FILE_NAME_NORMALIZED);
    }
    ::CloseHandle(handle);
    // Zero means the call failed; a length still not below the buffer size means the retry did not
    // fit either.
    if (length == 0 || length >= name.size())
        return QFileInfo(path).canonicalFilePath();
    return withoutLongPrefix(QString::fromWCharArray(name.data(), int(length)));
}

#else

QString canonicalPath(const QString &path)
{
    return QFileInfo(path).canonicalFilePath();
}

#endif

bool sameSpelling(const QString &a, const QString &b)
{
#ifdef Q_OS_WIN
    return a.compare(b, Qt::CaseInsensitive) == 0;
#else
    return a == b;
#endif
}

} // namespace vajh
