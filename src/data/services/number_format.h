#pragma once

#include <QString>
#include <QVariant>

namespace vajh {

// The display format "#," (and the letter's "###,###,###"): thousands grouped by commas, no
// decimals, and nothing at all for zero or null.
QString formatThousands(qlonglong value);
QString formatThousands(const QVariant &value);

// Persian and Arabic-Indic digits, as a Persian keyboard types them, become ASCII digits.
QString latinDigits(QString text);

} // namespace vajh
