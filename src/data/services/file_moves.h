#pragma once

#include <QString>

namespace vajh {

// Renames that put a finished file in its place, and the folder sync that makes them last. Every
// rename of the program goes through here: the systems differ in what a plain rename does when the
// target exists (POSIX replaces it, Windows refuses), so each kind of rename is spelt once.
namespace FileMoves {

// Puts `from` in place of `to` in one step, replacing a file `to` that exists. False with the
// system's reason otherwise; `to` is then as it was.
bool renameReplacing(const QString &from, const QString &to, QString *error);

// Puts `from` in place of `to` in one step, and only while no file `to` exists (never over one). A
// check beforehand is not enough: a file that appears after it would be overwritten.
bool renameWithoutReplacing(const QString &from, const QString &to, QString *error);

// Makes a rename in `folder` survive a power cut, where the system needs that asked for (POSIX
// folders); best effort.
void syncFolder(const QString &folder);

} // namespace FileMoves
} // namespace vajh
