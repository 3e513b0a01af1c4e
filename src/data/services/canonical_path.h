#pragma once

#include <QString>

namespace vajh {

// The path of the file or folder itself that an existing `path` comes to, every link followed;
// empty when nothing is there. Linux: QFileInfo's canonical path. Windows: the system's own final
// name of the opened file (GetFinalPathNameByHandleW), which also follows junctions, and gives the
// long names and the letter case the disk holds, so that every spelling of a path to one file
// comes out the same.
QString canonicalPath(const QString &path);

// True when two paths are spelt alike, letter case told apart only where the system does (not on
// Windows).
bool sameSpelling(const QString &a, const QString &b);

} // namespace vajh
