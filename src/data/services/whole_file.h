#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>

class QSaveFile;

namespace vajh::WholeFile {

// Why a file could not be read or written, for the clerk: in Persian, with the system's words in
// brackets.
QString reasonOf(const QFileDevice &file);

// Puts a file written through `file` (opened and written by the caller) in place of its target only
// when it is whole: every buffered byte written out and on the disk, and the file exactly
// `expectedSize` bytes long. A full disk is often reported only when the buffer is written out or
// synced, where QSaveFile::commit() does not look, so it would put a short or empty file in place.
// On any failure the side file is removed, the target stays as it was, and false comes back with
// the reason in `reason`.
bool commit(QSaveFile &file, qint64 expectedSize, QString *reason);

// Writes `bytes` to `path` whole or not at all, as commit() does; with `permissions` the file has
// those from the moment it is in place.
bool write(const QString &path, const QByteArray &bytes, QString *reason, QFileDevice::Permissions permissions = {});

} // namespace vajh::WholeFile
