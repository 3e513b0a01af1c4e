#pragma once

#include <QColor>

namespace vajh::test {

// A colour given as the toolkit's colour number, which stores blue, green and red in that byte
// order (0x00BBGGRR): the form the windows' colours are documented in.
constexpr QColor toolkitColour(int number)
{
    return QColor(number & 0xFF, (number >> 8) & 0xFF, (number >> 16) & 0xFF);
}

} // namespace vajh::test
