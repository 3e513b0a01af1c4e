#pragma once

#include <QColor>

namespace vajh {

// The toolkit's colour numbers store blue, green and red in that byte order (0x00BBGGRR).
inline QColor toolkitColour(int number)
{
    return QColor(number & 0xFF, (number >> 8) & 0xFF, (number >> 16) & 0xFF);
}

} // namespace vajh
