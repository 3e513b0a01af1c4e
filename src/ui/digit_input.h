#pragma once

class QLineEdit;

namespace vajh {

// Boxes that take digits or codes (the access and agency codes, source codes, project and request
// numbers, dates, amounts, filters) hold ASCII digits whatever layout the clerk types with: under
// a Persian keyboard the digit keys give Persian (۰–۹) or Arabic-Indic (٠–٩) digits, and the box
// receives them as the matching ASCII digits. Keys, input-method text, pasted and dropped text are
// all converted before the box's own validator and length limit judge them, so no digit is refused
// for its script. A key the box still refuses (a letter in a number box, a full box) is not lost
// without a word: a note beside the box says which character was not taken.
//
// Call it once the box's validator is set: that validator is kept and judges the converted text.
void acceptPersianDigits(QLineEdit *box);

} // namespace vajh
