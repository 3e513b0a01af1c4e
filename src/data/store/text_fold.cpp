#include "data/store/text_fold.h"

#include "data/store/filter_expression.h"

#include <QString>

#include <vector>

namespace vajh::TextMatch {

namespace {
// What folding does to each unit of the basic plane, read once from fold() itself: folding works
// character by character, so a text folds unit by unit. A unit either stays, becomes one other
// unit, or needs the whole fold (a surrogate half; a character folding to several).
class UnitFolds
{
public:
    enum Kind : quint8 { Same, OneUnit, Whole };

    UnitFolds() : m_kinds(0x10000, Whole), m_units(0x10000, 0)
    {
        for (char32_t unit = 0; unit < 0x10000; ++unit) {
            if (QChar::isSurrogate(unit))
                continue;
            const QChar ch{char16_t(unit)};
            const QString folded = fold(QStringView(&ch, 1));
            if (folded.size() == 1) {
                m_kinds[unit] = folded.front() == ch ? Same : OneUnit;
                m_units[unit] = folded.front().unicode();
            }
        }
    }

    Kind kind(QChar ch) const { return Kind(m_kinds[ch.unicode()]); }
    char16_t unit(QChar ch) const { return m_units[ch.unicode()]; }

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
    const UnitFolds &folds = unitFolds();
    bool nonJoiners = false;
    for (const QChar ch : text) {
        if (folds.kind(ch) == UnitFolds::Same)
            continue;
        if (ch.unicode() != 0x200C) // the zero-width non-joiner, which folds to a blank
            return FoldChange::Other;
        nonJoiners = true;
    }
    return nonJoiners ? FoldChange::NonJoinersOnly : FoldChange::None;
}

bool foldUnits(QStringView text, char16_t *to)
{
    const UnitFolds &folds = unitFolds();
    for (const QChar ch : text) {
        if (folds.kind(ch) == UnitFolds::Whole)
            return false;
        *to++ = folds.unit(ch);
    }
    return true;
}

} // namespace vajh::TextMatch
