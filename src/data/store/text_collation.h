#pragma once

#include <QStringView>

#include <QtGlobal>

namespace vajh {

// Persian ordering of texts (پ after ب, چ after ج, ژ after ز, گ after ک), case ignored; digits
// compare as characters, so "10" < "100" < "9".
int compareText(QStringView a, QStringView b);

// The same ordering, made fast for sorting many texts. Most characters a clerk types have one
// first-level collation weight of their own, independent of their neighbours; their ranks in the
// Persian order are read once from ICU into a table, so two texts usually differ on the table's
// ranks alone, and a text's first ranks pack into a key that sorts as the texts do. Texts that tie
// on their ranks, or hold a character the table does not cover, go to ICU.
namespace TextOrder {
// A text's first kWeights ranks, 16 bits each, first rank most significant; zero after its end,
// all ones from the first character the table does not cover.
struct Key
{
    // Eight weights: long enough to tell most texts apart, short enough that a sort moves little.
    static constexpr int kWords = 2;
    static constexpr int kWeights = kWords * 4;
    quint64 words[kWords] {};

    // By the weights as numbers. Inline: it is the comparison of every sort by a text column.
    bool operator<(const Key &other) const
    {
        static_assert(kWords == 2);
        return words[0] != other.words[0] ? words[0] < other.words[0] : words[1] < other.words[1];
    }
    bool operator==(const Key &other) const = default;
    bool reachesComplex() const { return (words[kWords - 1] & 0xFFFF) == 0xFFFF; }
    bool reachesEnd() const { return (words[kWords - 1] & 0xFFFF) == 0; }
};
// The key of the text's weights from `*from` on (0 when null); `*from` moves past them, so the
// next call gives the following ones.
Key key(QStringView text, qsizetype *from = nullptr);
// -1 or 1 when the keys decide the order of their texts; 0 when only the texts can (equal
// weights, or a character the table does not cover).
int compareKeys(const Key &a, const Key &b);
int compare(QStringView a, QStringView b); // always agrees with compareText
// Compares the weights of `a` from `fromA` on with those of `b` from `fromB` on: -1 or 1 at the
// first that differ, 0 when only the texts can decide (equal to their ends, or ICU's to say).
int compareWeights(QStringView a, qsizetype fromA, QStringView b, qsizetype fromB);
// The longest beginning of `text` (at most `shared` units) whose weights a walk reads without
// looking at any unit from `shared` on, and without anything ICU must decide: texts that agree on
// their first `shared` units have the same weights for that beginning, whatever follows.
qsizetype sharedWeights(QStringView text, qsizetype shared);
} // namespace TextOrder

} // namespace vajh
