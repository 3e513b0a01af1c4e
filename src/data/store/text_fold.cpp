#include "data/store/text_fold.h"

#include "data/store/filter_expression.h"

#include <QString>

#include <vector>

namespace vajh::TextMatch {

namespace {
// What folding does to each unit of the basic plane, read once from fold() itself: folding works
// character by character, so a text folds unit by unit. A unit stays, becomes a blank (the
// zero-width non-joiner), becomes one other unit, or needs the whole fold (a surrogate half; a
// character folding to several). The kinds are bits that grow with what they ask, so a text's
// kind is the bitwise or of its units' kinds, taken without a branch per unit.
class UnitFolds
{
public:
    enum Kind : quint8 { Same = 0, NonJoiner = 1, OneUnit = 2, Whole = 4 };

    UnitFolds() : m_kinds(0x10000, Whole), m_units(0x10000, 0)
    {
        for (char32_t unit = 0; unit < 0x10000; ++unit) {
            if (QChar::isSurrogate(unit))
                continue;
            const QChar ch{char16_t(unit)};
            const QString folded = fold(QStringView(&ch, 1));
            if (folded.size() == 1) {
                m_kinds[unit] = folded.front() == ch ? Same : unit == 0x200C ? NonJoiner : OneUnit;
                m_units[unit] = folded.front().unicode();
            }
        }
    }

    const quint8 *kinds() const { return m_kinds.data(); }
    const char16_t *units() const { return m_units.data(); }

private:
    std::vector<quint8> m_kinds;
    std::vector<char16_t> m_units;
};

const UnitFolds &unitFolds()
{
    static const UnitFolds folds;
    return folds;
}
} // namespace

FoldChange foldChange(QStringView text)
{
    const quint8 *kinds = unitFolds().kinds();
    const char16_t *unit = text.utf16();
    const char16_t *const end = unit + text.size();
    unsigned kind = UnitFolds::Same;
    for (; end - unit >= 4; unit += 4) // four loads in flight
        kind |= kinds[unit[0]] | kinds[unit[1]] | kinds[unit[2]] | kinds[unit[3]];
    for (; unit != end; ++unit)
        kind |= kinds[*unit];
    if (kind & UnitFolds::Whole)
        return FoldChange::Whole;
    if (kind & UnitFolds::OneUnit)
        return FoldChange::UnitByUnit;
    return kind & UnitFolds::NonJoiner ? FoldChange::NonJoinersOnly : FoldChange::None;
}

const char16_t *unitFoldTable()
{
    return unitFolds().units();
}

} // namespace vajh::TextMatch
