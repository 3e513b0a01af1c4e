#include "data/store/utf8_text.h"

#include <QChar>

#include <array>
#include <bit>
#include <cstring>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define VAJH_UTF8_BLOCKS 1
#include <immintrin.h>
#endif

namespace vajh::Utf8Text {
namespace {

// ---------------------------------------------------------------------------------------------
// A character at a time: short texts, the tails of long ones, and processors without AVX.

// One one- to three-byte character at `in`; false at anything else.
bool decodeCharacter(const unsigned char *&in, const unsigned char *end, char16_t *&to)
{
    const unsigned lead = in[0];
    if (lead < 0x80) {
        *to++ = char16_t(lead);
        in += 1;
        return true;
    }
    if (lead - 0xC2u < 0x1Eu && end - in >= 2 && (in[1] & 0xC0u) == 0x80u) {
        *to++ = char16_t(((lead & 0x1F) << 6) | (in[1] & 0x3F));
        in += 2;
        return true;
    }
    if (lead - 0xE0u < 0x10u && end - in >= 3 && (in[1] & 0xC0u) == 0x80u && (in[2] & 0xC0u) == 0x80u) {
        const char16_t unit = char16_t(((lead & 0x0F) << 12) | ((in[1] & 0x3F) << 6) | (in[2] & 0x3F));
        if (unit < 0x800 || QChar::isSurrogate(unit))
            return false; // overlong or a surrogate
        *to++ = unit;
        in += 3;
        return true;
    }
    return false;
}

qsizetype decodeByCharacter(const unsigned char *in, const unsigned char *end, char16_t *to)
{
    char16_t *const start = to;
    // A text that opens with plain ASCII (a code, a number) is widened eight bytes at a time.
    constexpr quint64 kHighBits = 0x8080808080808080ull;
    for (quint64 eight; end - in >= 8 && (std::memcpy(&eight, in, 8), (eight & kHighBits) == 0); in += 8, to += 8) {
        for (int i = 0; i < 8; ++i)
            to[i] = in[i];
    }
    // Persian words and the blanks between them mix one- and two-byte sequences in no order a
    // branch could predict, so both are decoded without one; a three-byte one (a zero-width
    // non-joiner) takes the branch.
    while (end - in >= 2) {
        const unsigned lead = in[0];
        const unsigned next = in[1];
        const bool single = lead < 0x80;
        const bool pair = lead - 0xC2u < 0x1Eu && (next & 0xC0u) == 0x80u;
        if (!(single | pair)) {
            if (!decodeCharacter(in, end, to))
                return -1;
            continue;
        }
        *to++ = char16_t(single ? lead : ((lead & 0x1F) << 6) | (next & 0x3F));
        in += single ? 1 : 2;
    }
    if (in < end && !decodeCharacter(in, end, to))
        return -1;
    return to - start;
}

// A character of three or four bytes, or a surrogate without its pair (U+FFFD), written at `to`;
// `in` is just past its first unit. Returns where the next character starts.
Q_NEVER_INLINE const char16_t *encodeWideCharacter(char32_t c, const char16_t *in, const char16_t *end, unsigned char *&to)
{
    if (QChar::isSurrogate(c)) {
        const bool paired = QChar::isHighSurrogate(c) && in < end && QChar::isLowSurrogate(*in);
        c = paired ? QChar::surrogateToUcs4(char16_t(c), *in++) : char32_t(QChar::ReplacementCharacter);
    }
    if (c >= 0x10000) {
        *to++ = (unsigned char)(0xF0 | (c >> 18));
        *to++ = (unsigned char)(0x80 | ((c >> 12) & 0x3F));
    } else {
        *to++ = (unsigned char)(0xE0 | (c >> 12));
    }
    *to++ = (unsigned char)(0x80 | ((c >> 6) & 0x3F));
    *to++ = (unsigned char)(0x80 | (c & 0x3F));
    return in;
}

// One character at `in` (a surrogate pair is one) written at `to`; returns where the next starts.
inline const char16_t *encodeCharacter(const char16_t *in, const char16_t *end, unsigned char *&to)
{
    const char32_t c = *in++;
    // ASCII and the Persian letters between them: both bytes are written and the end moves by one
    // or two, without a branch on which it was.
    if (Q_LIKELY(c < 0x800)) {
        const unsigned single = c < 0x80;
        const unsigned keepUnit = 0u - single; // all ones for a single byte
        to[0] = (unsigned char)((c & keepUnit) | ((0xC0 | (c >> 6)) & ~keepUnit));
        to[1] = (unsigned char)(0x80 | (c & 0x3F));
        to += 2 - single;
        return in;
    }
    return encodeWideCharacter(c, in, end, to);
}

unsigned char *encodeByCharacter(const char16_t *in, const char16_t *end, unsigned char *to)
{
    while (in < end)
        in = encodeCharacter(in, end, to);
    return to;
}

#ifdef VAJH_UTF8_BLOCKS
// ---------------------------------------------------------------------------------------------
// Sixteen bytes at a time, with byte shuffles. A block of one- and two-byte characters is decoded
// by working out, for every byte, the unit it would start, then packing the units of the bytes that
// start a character; a block holding anything else goes one character at a time. Encoding packs
// the one or two bytes of each of eight units the same way.

struct Shuffle
{
    alignas(16) unsigned char bytes[16];
};

// For each set of 16-bit lanes to drop (bit i: lane i), the byte shuffle that packs the others first.
constexpr std::array<Shuffle, 256> packLanes()
{
    std::array<Shuffle, 256> table{};
    for (int drop = 0; drop < 256; ++drop) {
        int at = 0;
        for (int lane = 0; lane < 8; ++lane) {
            if (!(drop >> lane & 1)) {
                table[size_t(drop)].bytes[at++] = (unsigned char)(2 * lane);
                table[size_t(drop)].bytes[at++] = (unsigned char)(2 * lane + 1);
            }
        }
        for (; at < 16; ++at)
            table[size_t(drop)].bytes[at] = 0x80; // zero
    }
    return table;
}

// For each set of one-byte characters among eight units (bit i: unit i), the shuffle that keeps
// both bytes of the others and the first byte of those.
constexpr std::array<Shuffle, 256> packBytes()
{
    std::array<Shuffle, 256> table{};
    for (int single = 0; single < 256; ++single) {
        int at = 0;
        for (int unit = 0; unit < 8; ++unit) {
            table[size_t(single)].bytes[at++] = (unsigned char)(2 * unit);
            if (!(single >> unit & 1))
                table[size_t(single)].bytes[at++] = (unsigned char)(2 * unit + 1);
        }
        for (; at < 16; ++at)
            table[size_t(single)].bytes[at] = 0x80;
    }
    return table;
}

constexpr std::array<Shuffle, 256> kPackLanes = packLanes();
constexpr std::array<Shuffle, 256> kPackBytes = packBytes();

// The SSSE3 instructions in their AVX (VEX) form: in their older form each switch from the C
// library's wide-register copies stalls, which cost more than the blocks saved.
#define VAJH_BLOCKS __attribute__((target("avx,popcnt")))

// The units eight bytes start (`bytes`, each with the byte after it in `nexts`), without those of
// the bytes in `drop`, stored at `to`.
VAJH_BLOCKS inline void storeUnits(__m128i bytes, __m128i nexts, unsigned drop, char16_t *&to)
{
    const __m128i pair = _mm_or_si128(_mm_slli_epi16(_mm_and_si128(bytes, _mm_set1_epi16(0x1F)), 6),
                                      _mm_and_si128(nexts, _mm_set1_epi16(0x3F)));
    const __m128i single = _mm_cmplt_epi16(bytes, _mm_set1_epi16(0x80));
    const __m128i units = _mm_or_si128(_mm_and_si128(single, bytes), _mm_andnot_si128(single, pair));
    const __m128i shuffle = _mm_load_si128(reinterpret_cast<const __m128i *>(kPackLanes[drop].bytes));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(to), _mm_shuffle_epi8(units, shuffle));
    to += 8 - std::popcount(drop);
}

VAJH_BLOCKS inline unsigned byteMask(__m128i bytes, char keep, char equal)
{
    return unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(bytes, _mm_set1_epi8(keep)), _mm_set1_epi8(equal))));
}

// Steps over the continuation byte a lead at the end of the block before was decoded with; false
// when that byte is no continuation (the lead stood alone).
inline bool takeCarried(const unsigned char *&in, unsigned &carried)
{
    if (!carried)
        return true;
    carried = 0;
    if ((*in & 0xC0u) != 0x80u)
        return false;
    ++in;
    return true;
}

VAJH_BLOCKS qsizetype decodeByBlock(const unsigned char *in, const unsigned char *end, char16_t *to)
{
    char16_t *const start = to;
    const __m128i zero = _mm_setzero_si128();
    // 1 when the block before ended with a lead byte: the continuation that should open this
    // block was decoded with it. The next block always starts sixteen bytes on, so the loads of one block do
    // not wait for the decoding of the one before.
    unsigned carried = 0;
    while (end - in >= 17) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in));
        const __m128i nexts = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in + 1));
        const unsigned high = unsigned(_mm_movemask_epi8(bytes));
        const unsigned continuation = byteMask(bytes, char(0xC0), char(0x80));
        const unsigned lead = byteMask(bytes, char(0xE0), char(0xC0)) & ~byteMask(bytes, char(0xFE), char(0xC0)); // C2..DF
        const bool regular = (high & ~(continuation | lead)) == 0 && (((lead << 1) | carried) & 0xFFFF) == continuation;
        if (regular) {
            storeUnits(_mm_unpacklo_epi8(bytes, zero), _mm_unpacklo_epi8(nexts, zero), continuation & 0xFF, to);
            storeUnits(_mm_unpackhi_epi8(bytes, zero), _mm_unpackhi_epi8(nexts, zero), continuation >> 8, to);
            carried = lead >> 15;
            in += 16;
            continue;
        }
        // A three-byte character or something invalid: this block one character at a time, from
        // its first character on.
        if (!takeCarried(in, carried))
            return -1;
        for (const unsigned char *const stop = in + 16; in < stop;) {
            if (!decodeCharacter(in, end, to))
                return -1;
        }
    }
    if (!takeCarried(in, carried))
        return -1;
    const qsizetype tail = decodeByCharacter(in, end, to);
    return tail < 0 ? -1 : (to - start) + tail;
}

VAJH_BLOCKS unsigned char *encodeByBlock(const char16_t *in, const char16_t *end, unsigned char *to)
{
    const __m128i above2Bytes = _mm_set1_epi16(0x7FF);
    const __m128i above1Byte = _mm_set1_epi16(0x7F);
    while (end - in >= 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in));
        // Unsigned comparisons: a unit at most the limit saturates to zero.
        const __m128i fits2 = _mm_cmpeq_epi16(_mm_subs_epu16(units, above2Bytes), _mm_setzero_si128());
        if (_mm_movemask_epi8(fits2) != 0xFFFF) { // three- and four-byte characters
            for (const char16_t *const stop = in + 8; in < stop;)
                in = encodeCharacter(in, end, to);
            continue;
        }
        const __m128i single = _mm_cmpeq_epi16(_mm_subs_epu16(units, above1Byte), _mm_setzero_si128());
        const __m128i lead = _mm_or_si128(_mm_srli_epi16(units, 6), _mm_set1_epi16(0xC0));
        const __m128i trail = _mm_or_si128(_mm_and_si128(units, _mm_set1_epi16(0x3F)), _mm_set1_epi16(0x80));
        const __m128i first = _mm_or_si128(_mm_and_si128(single, units), _mm_andnot_si128(single, lead));
        const __m128i both = _mm_or_si128(first, _mm_slli_epi16(trail, 8));
        const unsigned singles = unsigned(_mm_movemask_epi8(_mm_packs_epi16(single, single))) & 0xFF;
        const __m128i shuffle = _mm_load_si128(reinterpret_cast<const __m128i *>(kPackBytes[singles].bytes));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(to), _mm_shuffle_epi8(both, shuffle));
        to += 16 - std::popcount(singles);
        in += 8;
    }
    return encodeByCharacter(in, end, to);
}

bool hasBlockInstructions()
{
    static const bool has = __builtin_cpu_supports("avx") && __builtin_cpu_supports("popcnt");
    return has;
}
#endif

} // namespace

qsizetype decodeCommon(QByteArrayView utf8, char16_t *to)
{
    const auto *in = reinterpret_cast<const unsigned char *>(utf8.data());
    const unsigned char *const end = in + utf8.size();
#ifdef VAJH_UTF8_BLOCKS
    if (utf8.size() >= 17 && hasBlockInstructions())
        return decodeByBlock(in, end, to);
#endif
    return decodeByCharacter(in, end, to);
}

char *encode(QStringView text, char *out)
{
    const char16_t *in = text.utf16();
    const char16_t *const end = in + text.size();
    auto *to = reinterpret_cast<unsigned char *>(out);
#ifdef VAJH_UTF8_BLOCKS
    if (text.size() >= 8 && hasBlockInstructions())
        return reinterpret_cast<char *>(encodeByBlock(in, end, to));
#endif
    return reinterpret_cast<char *>(encodeByCharacter(in, end, to));
}

} // namespace vajh::Utf8Text
