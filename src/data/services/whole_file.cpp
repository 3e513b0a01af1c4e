/*
 * Writes files whole or not at all through QSaveFile, and turns file errors into reasons for the
 * clerk. write opens the side file, sets its permissions and writes the bytes, then hands over to
 * commit. commit checks errors, size and disk sync before the side file replaces its target. Every
 * failure before the final commit goes through fail, which records the reason and cancels the side
 * file.
 */
#include "data/services/whole_file.h"

#include "data/services/clerk_text.h"
#include "data/services/file_moves.h"

#include <QSaveFile>

namespace vajh::WholeFile {
namespace {

// Cancelling marks the side file so that a later commit() cannot put it in place.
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
    // The error is checked both before and after the flush. A failure from an earlier write is
    // already recorded, while a full disk may show only when the buffer goes out.
    if (file.error() != QFileDevice::NoError || !file.flush() || file.error() != QFileDevice::NoError)
        return fail(file, reason, reasonOf(file));
    const qint64 written = file.size();
    // For example, with 10000 bytes expected and 4096 on the file, the system part reads "4096 of
    // 10000 bytes written".
    if (written != expectedSize)
        return fail(file, reason,
                    ClerkText::withReason(QStringLiteral("فایل کامل نوشته نشد."),
                                          QStringLiteral("%1 of %2 bytes written").arg(written).arg(expectedSize)));
    QString syncReason;
    if (!FileMoves::syncFile(file, &syncReason))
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
