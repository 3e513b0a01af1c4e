#pragma once

#include <QStringView>

namespace vajh::TextMatch {

// Folding (TextMatch::fold) told and done fast for the folded copy of a whole column: most texts
// fold to themselves, and the others mostly unit for unit.

// What fold(text) changes, told without folding in one pass: nothing; only each zero-width
// non-joiner, to a blank (Persian words are full of them); or more. Exact on the basic plane;
// `Other` for any text with characters beyond it.
enum class FoldChange { None, NonJoinersOnly, Other };
FoldChange foldChange(QStringView text);
// Writes fold(text) to `to` (room for text.size() units) where it folds unit for unit, without an
// allocation; false (and `to` of no use) where only fold() can tell.
bool foldUnits(QStringView text, char16_t *to);

} // namespace vajh::TextMatch
