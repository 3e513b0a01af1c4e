#pragma once

#include <QString>

namespace vajh {

// The words of an amount of rials as the request letter prints them, with the blanks the letter
// has always carried: groups are joined by "و", conjunctions left at the front become blanks.
// Negative amounts get a leading word for "minus"; amounts of more than fifteen digits get the
// too-large text.
QString AmountInWords(qint64 amount);

// The words of one three-digit group (0..999); every group below 100 starts with the conjunction.
QString GroupInWords(int group);

} // namespace vajh
