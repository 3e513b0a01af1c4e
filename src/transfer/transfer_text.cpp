/*
 * Turns transfer lines into the bytes of a plain transfer file. Lines are joined and ended with CR
 * LF, then the Persian yeh and digits are folded to forms Windows-1256 holds, and ICU converts the
 * result. A converter is opened for each call and closed by its unique_ptr deleter, so no
 * converter state lasts between calls.
 */
#include "transfer/transfer_text.h"

#include "data/services/number_format.h"

#include <unicode/ucnv.h>

#include <memory>

namespace vajh {

const QString kTransferFieldSeparator = QStringLiteral("،");

namespace {

// Lets the unique_ptr close the ICU converter on every return path of encodeTransferText.
struct ConverterCloser
{
    void operator()(UConverter *converter) const { ucnv_close(converter); }
};

// The Persian yeh has no Windows-1256 byte; the Arabic yeh it is folded to has one.
constexpr char16_t kPersianYeh = 0x06CC;
constexpr char16_t kArabicYeh = 0x064A;

} // namespace

QString joinTransferFields(const QStringList &fields)
{
    return fields.join(kTransferFieldSeparator);
}

QString foldForWindows1256(QString text)
{
    // Digits are folded first by latinDigits, then the yeh loop changes the returned copy in
    // place.
    text = latinDigits(std::move(text));
    for (QChar &ch : text) {
        if (ch == QChar(kPersianYeh))
            ch = QChar(kArabicYeh);
    }
    return text;
}

QByteArray encodeTransferText(const QStringList &lines)
{
    QString text;
    for (const QString &line : lines)
        text += line + QStringLiteral("\r\n");
    text = foldForWindows1256(text);
    // No lines, or only empty text, give an empty array without opening ICU.
    if (text.isEmpty())
        return {};

    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UConverter, ConverterCloser> converter(ucnv_open("windows-1256", &status));
    // The "?" substitute is set only after a successful open; a failure of either step reaches the
    // qFatal below.
    if (U_SUCCESS(status))
        ucnv_setSubstChars(converter.get(), "?", 1, &status);
    if (U_FAILURE(status))
        qFatal("ICU cannot open the Windows-1256 converter: %s", u_errorName(status));

    // A single-byte code page: one byte per UTF-16 unit is always enough.
    QByteArray bytes(text.size() + 1, Qt::Uninitialized);
    // The buffer holds one byte more than the UTF-16 units, e.g. 12 bytes for 11 units. The call
    // returns the bytes written, and truncate drops the rest.
    const int32_t length = ucnv_fromUChars(converter.get(), bytes.data(), int32_t(bytes.size()),
                                           reinterpret_cast<const UChar *>(text.utf16()), int32_t(text.size()), &status);
    if (U_FAILURE(status))
        qFatal("ICU cannot convert to Windows-1256: %s", u_errorName(status));
    bytes.truncate(length);
    return bytes;
}

} // namespace vajh
