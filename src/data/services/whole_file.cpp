#include "data/services/whole_file.h"

#include "data/services/clerk_text.h"

#include <QSaveFile>

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

#include <cerrno>
#include <cstring>

namespace vajh::WholeFile {
namespace {

// The file's bytes on the disk itself, so a disk that fills only when the cache is written out
// says so here rather than after the file was put in place.
bool syncToDisk(QSaveFile &file, QString *reason)
{
#ifdef Q_OS_WIN
    // The C library's descriptor Qt gives wraps the file's own handle.
    const bool synced = ::FlushFileBuffers(reinterpret_cast<HANDLE>(::_get_osfhandle(file.handle())));
    if (!synced && reason)
        *reason = ClerkText::fromEngine(qt_error_string(int(::GetLastError())));
#else
    const bool synced = ::fsync(file.handle()) == 0;
    if (!synced && reason)
        *reason = ClerkText::fromEngine(QString::fromLocal8Bit(std::strerror(errno)));
#endif
    return synced;
}

bool fail(QSaveFile &file, QString *reason, const QString &why)
{
    if (reason)
        *reason = why;
    file.cancelWriting();
    return false;
}

} // namespace

QString reasonOf(const QFileDevice &file)
{
    const QString systemText = file.errorString();
    const QString explanation = ClerkText::explanationOf(systemText);
    if (!explanation.isEmpty())
        return ClerkText::withReason(explanation, systemText);
    switch (file.error()) {
    case QFileDevice::PermissionsError:
        return ClerkText::withReason(QStringLiteral("اجازه نوشتن این فایل داده نشد."), systemText);
    case QFileDevice::ResourceError:
        return ClerkText::withReason(QStringLiteral("جای خالی دیسک یا منابع سیستم کافی نیست."), systemText);
    case QFileDevice::OpenError:
        return ClerkText::withReason(QStringLiteral("فایل باز نشد."), systemText);
    case QFileDevice::ReadError:
        return ClerkText::withReason(QStringLiteral("خواندن فایل انجام نشد."), systemText);
    default:
        return ClerkText::withReason(QStringLiteral("نوشتن فایل انجام نشد."), systemText);
    }
}

bool commit(QSaveFile &file, qint64 expectedSize, QString *reason)
{
    if (file.error() != QFileDevice::NoError || !file.flush() || file.error() != QFileDevice::NoError)
        return fail(file, reason, reasonOf(file));
    const qint64 written = file.size();
    if (written != expectedSize)
        return fail(file, reason,
                    ClerkText::withReason(QStringLiteral("فایل کامل نوشته نشد."),
                                          QStringLiteral("%1 of %2 bytes written").arg(written).arg(expectedSize)));
    QString syncReason;
    if (!syncToDisk(file, &syncReason))
        return fail(file, reason, syncReason);
    if (!file.commit()) {
        if (reason)
            *reason = reasonOf(file);
        return false;
    }
    return true;
}

bool write(const QString &path, const QByteArray &bytes, QString *reason, QFileDevice::Permissions permissions)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (reason)
            *reason = reasonOf(file);
        return false;
    }
    if (permissions && !file.setPermissions(permissions))
        return fail(file, reason, reasonOf(file));
    if (file.write(bytes) != bytes.size())
        return fail(file, reason, reasonOf(file));
    return commit(file, bytes.size(), reason);
}

} // namespace vajh::WholeFile
