#include "row_printer.h"

#include "data/store/dataset.h"
#include "data/store/utf8_text.h"

#include <QIODevice>

#include <array>
#include <bit>
#include <cstring>
#include <vector>

namespace vajh::cli {
namespace {

// Writes `value` (below 10^8) as exactly eight digits at `out`, two at a time.
inline void writeEightDigits(char *out, quint32 value)
{
    static constexpr char pairs[] = "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
                                    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
                                    "8081828384858687888990919293949596979899";
    const quint32 high = value / 10000;
    const quint32 low = value % 10000;
    std::memcpy(out, pairs + high / 100 * 2, 2);
    std::memcpy(out + 2, pairs + high % 100 * 2, 2);
    std::memcpy(out + 4, pairs + low / 100 * 2, 2);
    std::memcpy(out + 6, pairs + low % 100 * 2, 2);
}

// The digits of `value`, from its bit length: 1233/4096 is just below log10(2).
size_t digitCount(qulonglong value)
{
    static constexpr std::array<qulonglong, 20> kPowers = [] {
        std::array<qulonglong, 20> powers{};
        qulonglong power = 1;
        for (qulonglong &p : powers) {
            p = power;
            power *= 10;
        }
        return powers;
    }();
    value |= 1; // the same digits, and zero has one
    const size_t estimate = size_t(std::bit_width(value) * 1233) >> 12; // digits - 1 or digits
    return estimate + (value >= kPowers[estimate] ? 1 : 0);
}

// Writes a whole number's digits at `out`; returns the end. The number is cut into three parts of
// eight digits, worked out side by side rather than two digits after another, and its own digits
// are copied from the end of them.
char *writeNumber(char *out, qlonglong number)
{
    constexpr quint64 kEightDigits = 100'000'000;
    const qulonglong magnitude = number < 0 ? 0 - qulonglong(number) : qulonglong(number);
    const qulonglong upper = magnitude / kEightDigits;
    char digits[24];
    writeEightDigits(digits, quint32(upper / kEightDigits)); // at most 1844
    writeEightDigits(digits + 8, quint32(upper % kEightDigits));
    writeEightDigits(digits + 16, quint32(magnitude % kEightDigits));
    const size_t size = digitCount(magnitude);
    if (number < 0)
        *out++ = '-';
    std::memcpy(out, digits + sizeof digits - size, size);
    return out + size;
}

// Whether any of eight bytes is below 0x20 (tab, CR, LF among them) or a backslash: the bytes an
// escaped text may have to change. A text is checked eight bytes at a time, since nearly none has one.
constexpr quint64 kOnes = 0x0101010101010101ULL;
constexpr quint64 kHighs = 0x8080808080808080ULL;

bool mayNeedEscapes(quint64 bytes)
{
    const quint64 control = (bytes - kOnes * 0x20) & ~bytes & kHighs;
    const quint64 backslashes = bytes ^ (kOnes * '\\');
    return (control | ((backslashes - kOnes) & ~backslashes & kHighs)) != 0;
}

char escapeFor(char byte)
{
    switch (byte) {
    case '\t':
        return 't';
    case '\r':
        return 'r';
    case '\n':
        return 'n';
    case '\\':
        return '\\';
    default:
        return 0;
    }
}

// Escapes tab, CR, LF and backslash in the UTF-8 text at [begin, end), in place; the room after it
// holds the added bytes (each is an ASCII byte that becomes two, within the three bytes a unit that
// a text is given). Returns the new end.
char *escapeText(char *begin, char *end)
{
    const char *scan = begin;
    for (; end - scan >= 8; scan += 8) {
        quint64 bytes;
        std::memcpy(&bytes, scan, 8);
        if (mayNeedEscapes(bytes))
            break;
    }
    qsizetype escapes = 0;
    for (const char *at = scan; at < end; ++at)
        escapes += escapeFor(*at) != 0;
    if (escapes == 0)
        return end;
    // From the end backwards, so each byte moves once.
    char *to = end + escapes;
    for (char *from = end; from > scan;) {
        const char byte = *--from;
        if (const char escape = escapeFor(byte)) {
            *--to = escape;
            *--to = '\\';
        } else {
            *--to = byte;
        }
    }
    return end + escapes;
}

void writePiece(QTextStream &out, const char *data, qsizetype size)
{
    if (QIODevice *device = out.device())
        device->write(data, size);
    else
        out << QString::fromUtf8(data, size);
}

// Every shown row, tab-separated, in PostgreSQL's text format: numbers as plain digits, tab, CR, LF
// and backslash in texts as \t, \r, \n and \\, nulls as \N (an empty text stays empty). Each cell
// is read once, in its own type, and written as UTF-8 into a buffer that goes out in large pieces.
void writeRows(const Dataset &dataset, QTextStream &out)
{
    const int columns = int(dataset.fields().size());
    std::vector<bool> isText;
    for (const Field &field : dataset.fields())
        isText.push_back(field.type == FieldType::Text);
    std::vector<Cell> cells(static_cast<size_t>(columns));
    constexpr qsizetype kPiece = 1 << 16;
    std::vector<char> buffer(size_t(kPiece) * 2);
    qsizetype used = 0;
    out.flush();
    for (int row = 0; row < dataset.rowCount(); ++row) {
        dataset.cellsAt(row, cells);
        qsizetype room = columns + 1;
        for (const Cell &cell : cells)
            room += cell.text.size() * 3 + 24; // 24: a number's digits and sign
        if (used + room > qsizetype(buffer.size())) {
            writePiece(out, buffer.data(), used);
            used = 0;
            if (room > qsizetype(buffer.size()))
                buffer.resize(size_t(room));
        }
        char *at = buffer.data() + used;
        for (int column = 0; column < columns; ++column) {
            const Cell &cell = cells[size_t(column)];
            if (column > 0)
                *at++ = '\t';
            if (cell.isNull) {
                *at++ = '\\';
                *at++ = 'N';
            } else if (isText[size_t(column)]) {
                at = escapeText(at, Utf8Text::encode(cell.text, at));
            } else {
                at = writeNumber(at, cell.number);
            }
        }
        *at++ = '\n';
        used = at - buffer.data();
    }
    writePiece(out, buffer.data(), used);
}

} // namespace

void printRows(Dataset &dataset, QTextStream &out)
{
    QStringList names;
    for (const Field &field : dataset.fields())
        names.append(field.name);
    out << names.join(QLatin1Char('\t')) << "\n";
    writeRows(dataset, out);
}

} // namespace vajh::cli
