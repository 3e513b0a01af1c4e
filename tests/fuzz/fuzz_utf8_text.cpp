// The snapshot's UTF-8 conversions: decoding any bytes either declines (anything but one- to
// three-byte characters) or gives exactly what Qt's decoder gives; encoding any UTF-16 gives what
// Qt's encoder gives once lone surrogates are replaced. Neither reads or writes outside its room.
#include "data/store/utf8_text.h"

#include <QString>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

using namespace vajh;

namespace {

void checkDecode(const uint8_t *data, size_t size)
{
    const std::vector<char> bytes(data, data + size); // exactly its size, so a read past it is caught
    std::vector<char16_t> units(size);
    const QByteArrayView utf8(bytes.data(), qsizetype(size));
    const qsizetype written = Utf8Text::decodeCommon(utf8, units.data());
    const QByteArray copy = utf8.toByteArray();
    const bool startsWithMark = copy.startsWith("\xEF\xBB\xBF"); // kept as stored; Qt drops it
    const QString decoded = QString::fromUtf8(copy);
    // Valid UTF-8 comes back from Qt unchanged; a four-byte character starts with F0 to F4.
    const bool common = decoded.toUtf8() == copy && std::none_of(copy.begin(), copy.end(), [](char c) { return uchar(c) >= 0xF0; });
    if (startsWithMark)
        return;
    if ((written >= 0) != common)
        std::abort();
    if (written >= 0 && QStringView(units.data(), written) != decoded)
        std::abort();
}

void checkEncode(const uint8_t *data, size_t size)
{
    std::vector<char16_t> units(size / 2);
    std::memcpy(units.data(), data, units.size() * 2);
    const QStringView text(units.data(), qsizetype(units.size()));
    QString clean = text.toString();
    for (qsizetype i = 0; i < clean.size(); ++i) {
        if (clean.at(i).isHighSurrogate() && i + 1 < clean.size() && clean.at(i + 1).isLowSurrogate())
            ++i;
        else if (clean.at(i).isSurrogate())
            clean[i] = QChar(QChar::ReplacementCharacter);
    }
    std::vector<char> bytes(units.size() * 3);
    const char *end = Utf8Text::encode(text, bytes.data());
    if (QByteArrayView(bytes.data(), end - bytes.data()) != clean.toUtf8())
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    // The first byte chooses the direction.
    if (data[0] & 1)
        checkDecode(data + 1, size - 1);
    else
        checkEncode(data + 1, size - 1);
    return 0;
}
