#pragma once

#include <QStringView>

namespace vajh::TextMatch {

// Folding (TextMatch::fold) told fast for the texts of a whole column, so `like` can compare most
// of them as they stand: most texts fold to themselves, and nearly all the others unit for unit.

// What fold(text) changes, told without folding in one pass: nothing; only each zero-width
// non-joiner, to a blank (Persian words are full of them); units each to one other unit (capitals,
// Arabic yeh and kaf, Persian digits); or more (a character folding to several, anything beyond
// the basic plane), which only fold() itself can do. Kept in two bits beside stored texts.
enum class FoldChange : quint8 { None, NonJoinersOnly, UnitByUnit, Whole };
FoldChange foldChange(QStringView text);

// fold() of each unit of the basic plane, by its value: what every unit of a text whose change is
// at most UnitByUnit folds to there.
const char16_t *unitFoldTable();

} // namespace vajh::TextMatch
