#pragma once

#include <QFont>
#include <QStringList>

namespace vajh {

// Fonts are chosen by family with fallbacks, since the families a template names may be missing.
// The last resort is a free Persian font that setup installs.
QFont persianFont(const QStringList &preferredFamilies, qreal pointSize, bool bold = false);
QStringList persianFallbackFamilies();

} // namespace vajh
