#pragma once

#include <QStringView>

namespace vajh::TextMatch {

// Folding (TextMatch::fold) told and done fast for the folded copy of a whole column: most texts
// fold to themselves, and the others mostly unit for unit.

// Whether fold(text) may differ from text, told without folding: exact on the basic plane, and
// true for any text with characters beyond it.
bool foldChanges(QStringView text);
// Writes fold(text) to `to` (room for text.size() units) where it folds unit for unit, without an
// allocation; false (and `to` of no use) where only fold() can tell.
bool foldUnits(QStringView text, char16_t *to);

} // namespace vajh::TextMatch
