#pragma once

#include <QString>

#include <optional>

namespace vajh {

// The whole number a text spells in ASCII digits (blanks around and a sign allowed); none when it
// spells anything else or leaves 64 bits.
std::optional<qlonglong> wholeNumber(const QString &text);

// Whether a text spells a whole number as wholeNumber reads one, however many digits it has.
bool spellsWholeNumber(const QString &text);

} // namespace vajh
