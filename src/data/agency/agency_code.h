#pragma once

#include <QString>

namespace vajh::AgencyCode {

// An agency code is a code, not a path: it names transfer files inside a chosen folder, so it may
// not hold "/", "\", "..", control characters, or blanks at either end. An empty code passes here;
// the start window refuses it with its own message.
bool isAcceptable(const QString &code);

// The message shown when a code is refused.
QString refusal();

// Why a code cannot be used by a window or a verb (nothing typed, or refused above); empty when it
// can be.
QString problemWith(const QString &code);

} // namespace vajh::AgencyCode
