#include "row_printer.h"

#include "data/dataset.h"
#include "data/utf8_text.h"

#include <QIODevice>

#include <cstring>
#include <vector>

namespace vajh::cli {
namespace {

// Writes a whole number's digits at `out`, two at a time; returns the end.
char *writeNumber(char *out, qlonglong number)
{
    static constexpr char pairs[] = "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
                                    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
                                    "8081828384858687888990919293949596979899";
    char digits[24];
    int at = sizeof digits;
    qulonglong magnitude = number < 0 ? 0 - qulonglong(number) : qulonglong(number);
    while (magnitude >= 100) {
        const size_t pair = size_t(magnitude % 100) * 2;
        magnitude /= 100;
        digits[--at] = pairs[pair + 1];
        digits[--at] = pairs[pair];
    }
    if (magnitude >= 10) {
        digits[--at] = pairs[magnitude * 2 + 1];
        digits[--at] = pairs[magnitude * 2];
    } else {
        digits[--at] = char('0' + magnitude);
    }
    if (number < 0)
        digits[--at] = '-';
    const size_t size = sizeof digits - size_t(at);
    std::memcpy(out, digits + at, size);
    return out + size;
}

void writePiece(QTextStream &out, const char *data, qsizetype size)
{
    if (QIODevice *device = out.device())
        device->write(data, size);
    else
        out << QString::fromUtf8(data, size);
}

// Every shown row, tab-separated: numbers as plain digits, nulls as nothing. Each cell is read once,
// in its own type, and written as UTF-8 into a buffer that goes out in large pieces.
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
            if (cell.isNull)
                continue;
            at = isText[size_t(column)] ? Utf8Text::encode(cell.text, at) : writeNumber(at, cell.number);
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
