#pragma once

#include <QByteArrayView>
#include <QStringView>

namespace vajh::Utf8Text {

// Our own UTF-8 conversion, in place of QString::fromUtf8 and QString::toUtf8 on the paths every
// row of a table passes through: kept for the performance table's "open 100k rows" figure, where
// these conversions are a large share of the time. Anything they do not take is left to Qt.
//
// The conversions every row of a table passes through (reading the store, printing rows), made
// for the Persian and Latin texts they carry: one- to three-byte characters, taken sixteen bytes
// at a time where the processor has AVX.

// Decodes `utf8` into `to`, which has room for utf8.size() units. Returns the units written, or
// -1 when the text holds anything but one- to three-byte characters (a four-byte character, an
// invalid sequence): such a text is left to Qt's decoder, which also replaces what is invalid.
qsizetype decodeCommon(QByteArrayView utf8, char16_t *to);

// Writes `text` as UTF-8 at `out`, which has room for three bytes a unit; a surrogate without
// its pair becomes U+FFFD. Returns the end.
char *encode(QStringView text, char *out);

} // namespace vajh::Utf8Text
