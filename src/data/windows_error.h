#pragma once

#include <QString>

namespace vajh {

// The system's own text for a Windows error code (GetLastError()), for messages.
QString windowsErrorText(unsigned long code);

} // namespace vajh
