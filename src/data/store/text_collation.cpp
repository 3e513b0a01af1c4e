#include "data/store/text_collation.h"

#include <unicode/ucol.h>
#include <unicode/ucoleitr.h>
#include <unicode/uchar.h>
#include <unicode/uset.h>

#include <QtAlgorithms>
#include <QtGlobal>

#include <algorithm>
#include <vector>

namespace vajh {
namespace {

UCollator *persianCollator()
{
    thread_local UCollator *collator = [] {
        UErrorCode status = U_ZERO_ERROR;
        UCollator *opened = ucol_open("fa", &status);
        if (U_FAILURE(status))
            qFatal("ICU cannot open the Persian collation: %s", u_errorName(status));
        // Secondary strength: letter case does not count, as in the engine's text comparisons.
        ucol_setStrength(opened, UCOL_SECONDARY);
        return opened;
    }();
    return collator;
}

// Per UTF-16 unit: its primary weight, whether it has none (ignorable at the first level), or
// whether it must go to ICU (in a contraction, several or long weights, or not looked at).
class WeightTable
{
public:
    static constexpr quint16 kIgnorable = 0;
    static constexpr quint16 kComplex = 0xFFFF;
    static constexpr quint16 kUnranked = 1;
    static constexpr quint16 kStartsContraction = 0xFFFE; // never a rank: ranks count characters

    WeightTable()
        : m_weights(0x10000, kComplex), m_walk(0x10000, kComplex), m_starts(0x10000, false), m_seconds(0x10000, false)
    {
        UCollator *collator = persianCollator();
        UErrorCode status = U_ZERO_ERROR;
        // Shifted punctuation would make weights depend on more than the character.
        if (ucol_getAttribute(collator, UCOL_ALTERNATE_HANDLING, &status) != UCOL_NON_IGNORABLE || U_FAILURE(status))
            return;
        std::vector<char16_t> weighted;
        for (const auto &[from, to] : {std::pair{0x0000, 0x06FF}, {0x2000, 0x206F}, {0xFB50, 0xFEFF}}) {
            for (int unit = from; unit <= to; ++unit) {
                m_weights[size_t(unit)] = weightOf(collator, char16_t(unit));
                if (m_weights[size_t(unit)] != kComplex && m_weights[size_t(unit)] != kIgnorable)
                    weighted.push_back(char16_t(unit));
            }
        }
        excludeContractions(collator);
        rankByCollation(weighted);
        m_walk = m_weights;
        for (size_t unit = 0; unit < m_walk.size(); ++unit)
            if (m_starts[unit] && m_walk[unit] != kComplex)
                m_walk[unit] = kStartsContraction;
    }

    quint16 at(char16_t unit) const { return m_weights[unit]; }
    // The weight a walk reads first: the unit's own, or kStartsContraction when the unit begins a
    // contraction (the next units decide), so that most units cost one look-up.
    quint16 walkAt(char16_t unit) const { return m_walk[unit]; }
    bool isContraction(char16_t first, char16_t second) const
    {
        // Few units ever end a contraction (mostly marks): the others are told at one look-up.
        return m_seconds[second] && std::binary_search(m_pairs.begin(), m_pairs.end(), (quint32(first) << 16) | second);
    }

private:
    static quint16 weightOf(UCollator *collator, char16_t unit)
    {
        if (unit >= 0xD800 && unit <= 0xDFFF)
            return kComplex;
        UErrorCode status = U_ZERO_ERROR;
        const UChar text[1] = {unit};
        UCollationElements *elements = ucol_openElements(collator, text, 1, &status);
        if (U_FAILURE(status))
            return kComplex;
        // One element with a first-level weight (its continuation carries the rest of that
        // weight) gives the character a place of its own; the places are ranked afterwards.
        quint16 weight = kIgnorable;
        int primaries = 0;
        for (int32_t element = ucol_next(elements, &status); element != UCOL_NULLORDER && U_SUCCESS(status);
             element = ucol_next(elements, &status)) {
            const bool continuation = (element & 0xC0) == 0xC0;
            if (continuation || ucol_primaryOrder(element) == 0)
                continue;
            weight = ++primaries > 1 ? kComplex : kUnranked;
        }
        ucol_closeElements(elements);
        // The collation normalises its input, which may move a combining mark among its
        // neighbours: harmless for marks without a first-level weight, which the walk skips.
        if (U_FAILURE(status) || (u_getCombiningClass(unit) != 0 && weight != kIgnorable))
            return kComplex;
        return weight;
    }

    // The raw weights do not yet follow the Persian order of scripts (Arabic letters before Latin
    // ones), so each character gets its rank among the others instead, as the collation itself
    // orders them one against another at the first level.
    void rankByCollation(std::vector<char16_t> &units)
    {
        UErrorCode status = U_ZERO_ERROR;
        UCollator *primary = ucol_open("fa", &status);
        if (U_FAILURE(status)) {
            std::fill(m_weights.begin(), m_weights.end(), kComplex);
            return;
        }
        ucol_setStrength(primary, UCOL_PRIMARY);
        auto order = [primary](char16_t a, char16_t b) {
            return ucol_strcoll(primary, reinterpret_cast<const UChar *>(&a), 1, reinterpret_cast<const UChar *>(&b), 1);
        };
        std::erase_if(units, [this](char16_t unit) { return m_weights[unit] == kComplex; });
        std::sort(units.begin(), units.end(), [&order](char16_t a, char16_t b) { return order(a, b) == UCOL_LESS; });
        quint16 rank = 0;
        for (size_t i = 0; i < units.size(); ++i) {
            if (i == 0 || order(units[i - 1], units[i]) != UCOL_EQUAL)
                ++rank;
            m_weights[units[i]] = rank;
        }
        ucol_close(primary);
    }

    // A contraction (or prefix rule) is left to ICU where its first two characters stand together.
    void excludeContractions(UCollator *collator)
    {
        UErrorCode status = U_ZERO_ERROR;
        USet *contractions = uset_openEmpty();
        ucol_getContractionsAndExpansions(collator, contractions, nullptr, true, &status);
        if (U_FAILURE(status)) {
            std::fill(m_weights.begin(), m_weights.end(), kComplex);
        } else {
            const int32_t items = uset_getItemCount(contractions);
            for (int32_t i = 0; i < items; ++i) {
                UChar32 start = 0, end = 0;
                UChar text[64];
                UErrorCode itemStatus = U_ZERO_ERROR;
                const int32_t length = uset_getItem(contractions, i, &start, &end, text, 64, &itemStatus);
                if (length == 0) {
                    for (UChar32 c = start; c <= end && c < 0x10000; ++c)
                        m_weights[size_t(c)] = kComplex;
                } else if (U_FAILURE(itemStatus)) {
                    std::fill(m_weights.begin(), m_weights.end(), kComplex);
                    break;
                } else if (length >= 2) {
                    m_starts[text[0]] = true;
                    m_seconds[text[1]] = true;
                    m_pairs.push_back((quint32(text[0]) << 16) | text[1]);
                }
            }
        }
        uset_close(contractions);
        std::sort(m_pairs.begin(), m_pairs.end());
    }

    std::vector<quint16> m_weights;
    std::vector<quint16> m_walk;
    std::vector<bool> m_starts;
    std::vector<quint8> m_seconds; // units that end some contraction (bytes: read in the inner loop)
    std::vector<quint32> m_pairs; // first and second unit of every contraction and prefix rule
};

const WeightTable &weights()
{
    static const WeightTable table;
    return table;
}

// Whether `first` begins a contraction with what follows it from `from` on. A contraction may
// reach over marks without a weight (discontiguous matching), so the first unit after them
// decides; Unknown when the text ends before such a unit.
enum class Contraction { No, Yes, Unknown };
Q_ALWAYS_INLINE Contraction contractionAfter(const WeightTable &table, char16_t first, QStringView text, qsizetype from)
{
    for (qsizetype at = from; at < text.size(); ++at) {
        const char16_t unit = text[at].unicode();
        if (table.isContraction(first, unit))
            return Contraction::Yes;
        if (table.at(unit) != WeightTable::kIgnorable)
            return Contraction::No;
    }
    return Contraction::Unknown;
}

// Walks a text's primary weights, skipping ignorable characters.
class WeightWalk
{
public:
    explicit WeightWalk(QStringView text, qsizetype from = 0) : m_table(weights()), m_text(text), m_at(from) {}
    qsizetype position() const { return m_at; }
    // The next weight; 0 at the end; WeightTable::kComplex when ICU must decide.
    Q_ALWAYS_INLINE quint16 next()
    {
        const WeightTable &table = m_table;
        while (m_at < m_text.size()) {
            const char16_t unit = m_text[m_at++].unicode();
            quint16 weight = table.walkAt(unit);
            if (weight == WeightTable::kStartsContraction) {
                if (continuesContraction(unit))
                    return WeightTable::kComplex;
                weight = table.at(unit);
            }
            if (weight != WeightTable::kIgnorable)
                return weight;
        }
        return 0;
    }

private:
    Q_ALWAYS_INLINE bool continuesContraction(char16_t first) const
    {
        return contractionAfter(m_table, first, m_text, m_at) == Contraction::Yes;
    }

    const WeightTable &m_table; // looked up once a walk: the walk is the sort's inner loop
    QStringView m_text;
    qsizetype m_at;
};

} // namespace

int compareText(QStringView a, QStringView b)
{
    const UCollationResult result = ucol_strcoll(persianCollator(),
                                                 reinterpret_cast<const UChar *>(a.utf16()), int32_t(a.size()),
                                                 reinterpret_cast<const UChar *>(b.utf16()), int32_t(b.size()));
    return result == UCOL_LESS ? -1 : result == UCOL_GREATER ? 1 : 0;
}

namespace TextOrder {

Key key(QStringView text, qsizetype *from)
{
    Key key;
    WeightWalk walk(text, from ? *from : 0);
    quint16 weight = 0;
    for (int unit = 0; unit < Key::kWeights; ++unit) {
        if (weight != WeightTable::kComplex)
            weight = walk.next();
        key.words[unit / 4] = (key.words[unit / 4] << 16) | weight;
    }
    if (from)
        *from = walk.position();
    return key;
}

qsizetype sharedWeights(QStringView text, qsizetype shared)
{
    const WeightTable &table = weights();
    shared = std::min(shared, text.size());
    qsizetype cut = 0;
    for (qsizetype at = 0; at < shared; ++at) {
        const char16_t unit = text[at].unicode();
        const quint16 weight = table.walkAt(unit);
        if (weight == WeightTable::kComplex)
            break;
        // Whether it begins a contraction must be told within the shared units, and be no.
        if (weight == WeightTable::kStartsContraction
            && contractionAfter(table, unit, text.first(shared), at + 1) != Contraction::No)
            break;
        cut = at + 1;
    }
    return cut;
}

int compareKeys(const Key &a, const Key &b)
{
    for (int i = 0; i < Key::kWords; ++i) {
        const quint64 x = a.words[i], y = b.words[i];
        if (x == y) {
            const quint64 last = x & 0xFFFF;
            if (last == 0 || last == WeightTable::kComplex)
                return 0; // both ended, or the table stops: the texts decide
            continue;
        }
        // The first weight that differs is the one holding the highest differing bit.
        const int shift = ((63 - qCountLeadingZeroBits(x ^ y)) / 16) * 16;
        const quint16 p = quint16(x >> shift), q = quint16(y >> shift);
        if (p == WeightTable::kComplex || q == WeightTable::kComplex)
            return 0;
        return p < q ? -1 : 1;
    }
    return 0;
}

// ICU compares every primary weight before any secondary one, so the first primary weight that
// differs decides; when all are equal (or one is not in the table) ICU compares in full.
int compareWeights(QStringView a, qsizetype fromA, QStringView b, qsizetype fromB)
{
    WeightWalk left(a, fromA), right(b, fromB);
    while (true) {
        const quint16 x = left.next();
        const quint16 y = right.next();
        if (x == WeightTable::kComplex || y == WeightTable::kComplex || (x == 0 && y == 0))
            return 0;
        if (x != y)
            return x < y ? -1 : 1;
    }
}

int compare(QStringView a, QStringView b)
{
    if (const int order = compareWeights(a, 0, b, 0); order != 0)
        return order;
    return compareText(a, b);
}

} // namespace TextOrder

} // namespace vajh
