/*
 * Turns a Windows error code into the system's message text, or into "error <code>" when the
 * system has none.
 */
#include "data/windows_error.h"

#include <windows.h>

namespace vajh {

QString windowsErrorText(unsigned long code)
{
    wchar_t *text = nullptr;
    const DWORD size = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM
                                          | FORMAT_MESSAGE_IGNORE_INSERTS,
                                      nullptr, code, 0, reinterpret_cast<wchar_t *>(&text), 0, nullptr);
    // The returned size excludes the terminator, and trimmed drops the line break the system
    // appends.
    QString reason = size ? QString::fromWCharArray(text, int(size)).trimmed() : QStringLiteral("error %1").arg(code);
    LocalFree(text);
    return reason;
}

} // namespace vajh
