#pragma once

#include <QString>

class QFileDevice;

namespace vajh {

// Renames that put a finished file in its place, and the syncs that make the file and the rename
// last. Every rename and sync of the program goes through here: the systems differ in what a plain
// rename does when the target exists (POSIX replaces it, Windows refuses) and in how a file reaches
// the disk, so each is spelt once, in one file per system (file_moves_posix.cpp,
// file_moves_windows.cpp).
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

// Waits until the open `file`'s bytes are on the disk itself, so a disk that fills only when the
// cache is written out says so here. False with the system's reason otherwise.
bool syncFile(QFileDevice &file, QString *reason);

// Asks the system to start writing the open `file`'s cached bytes out now, so a later syncFile has
// little left to wait for; nothing where the system has no such request.
void startWriteBack(QFileDevice &file);

} // namespace FileMoves
} // namespace vajh
