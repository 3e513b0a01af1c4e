#pragma once

#include <QString>

namespace vajh::FileMoves {

// Renames whose meaning is the same on every system. The C library's rename replaces an existing
// target on Linux but fails on Windows, and QFile::rename copies when the system refuses: neither
// says the same thing on both.

// Puts `from` in place of `to` in one step, replacing a file of that name; false with the system's
// reason in `error`. On Windows it returns once the rename is on the disk.
bool replacing(const QString &from, const QString &to, QString *error);

// Puts `from` in place of `to` in one step, and only while no file `to` exists; false with the
// system's reason otherwise. Windows only: the Linux form lives with the store's schema.
bool withoutReplacing(const QString &from, const QString &to, QString *error);

} // namespace vajh::FileMoves
