#pragma once

#include <QString>
#include <QStringList>

namespace vajh {

// The files that make up a store file and live beside it: the engine's journals, the program's lock
// and mark, and the side files in which an operation builds a whole store before it takes the
// store's place. Every name of them is spelt here.
namespace StoreFiles {

// The side files of the operations that build a store whole and then rename it into place.
enum class Side {
    Build,   // a new store of the program or of `init` (".new-…")
    MoveIn,  // a move-in from the old program's file (".import-…")
    Restore, // the checked copy of a backup (".restore-…")
    Copy,    // a store file made by copy-store (".copy-…")
    Part,    // a backup being written (".part-…"), beside the backup
};

// The file a store path comes to: a symbolic link is followed to the file itself, and a store not
// made yet is named in its real folder. The program's lock and mark, and the side files, are kept
// beside this file, so a link and every spelling of the path reach the same ones (as the engine
// does: it keeps its journals beside the file itself).
QString realPath(const QString &storePath);

// The mark of the processes working on the store ("kelbor.db.in-use") and the program's single-copy
// lock ("kelbor.db.lock"), both beside the real file.
QString markPath(const QString &storePath);
QString lockPath(const QString &storePath);

// A new, empty side file of `side` beside `path`, under a name no one else has (made here, so no
// other process can take it). Throws DataError naming `path` when none can be made.
QString createSideFile(const QString &path, Side side);
// Removes a side file with the journals the engine keeps beside it.
void removeSideFile(const QString &path);
// True when the file name is that of a side file of `path` (of any kind, its journals included).
bool isSideFileOf(const QString &fileName, const QString &path);
// Removes the side files left beside the store by operations that were stopped (a killed
// process, a power cut). Only call it while no other process can be working on the store.
void removeLeftSideFiles(const QString &storePath);

// True when `path`, however it is spelt and whether or not it exists yet, names the store, a
// journal of it, the program's lock or mark, or a side file of the store: files no verb may write.
bool isStoreOrCompanion(const QString &path, const QString &storePath);

} // namespace StoreFiles
} // namespace vajh
