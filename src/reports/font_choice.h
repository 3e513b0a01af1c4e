#pragma once

#include <QFont>
#include <QStringList>

namespace vajh {

// Fonts are chosen by family with fallbacks, since the families a template names may be missing.
// Only installed families go into the font: a missing one would make the system substitute its
// default sans for the digits, which is wide. On Windows the faces of a Persian desk (Tahoma,
// Segoe UI, Arial) follow the named ones. The free faces setup installs come last (the Windows
// program carries them in its fonts/ folder); the sans face has no Latin digits, so figures come
// from the compact naskh face after it.
QFont persianFont(const QStringList &preferredFamilies, qreal pointSize, bool bold = false);
QStringList persianFallbackFamilies();
// The families of the list that are installed, in order, without repeats.
QStringList installedFamilies(const QStringList &families);

} // namespace vajh
