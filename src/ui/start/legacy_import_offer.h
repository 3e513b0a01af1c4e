#pragma once

#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace vajh {

class LegacyTableReader;
class Messages;

// At start, when the working folder holds the old program's kelbor.mdb and there is no store yet:
// offers to move its data in, copies it under a progress dialog and shows what was copied.
namespace LegacyImportOffer {

using ReaderFactory = std::function<std::unique_ptr<LegacyTableReader>(const QString &file)>;

// The old program's file that belongs beside a store.
QString legacyFileFor(const QString &storePath);
// True when a start on that store offers the move-in: the old file is there and the store is not.
bool isOffered(const QString &storePath);

// Returns false when the program must end: the clerk agreed and the copy was refused, so nothing
// was made and the next start offers it again. `readers` opens the file (by default the old file is
// read in a process of its own, vajh-tool's read-mdb, while the progress dialog stays drawn).
bool run(const QString &storePath, Messages &messages, const QDateTime &now, QWidget *parent = nullptr,
         const ReaderFactory &readers = {});

} // namespace LegacyImportOffer
} // namespace vajh
