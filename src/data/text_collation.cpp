/*
 * Compares texts through ICU's Persian collation at secondary strength. Each thread opens its own
 * collator on its first comparison and keeps it for the thread's life; if ICU cannot open it, the
 * program stops through qFatal.
 */
#include "data/text_collation.h"

#include <unicode/ucol.h>

namespace vajh {
namespace {

UCollator *persianCollator()
{
    thread_local UCollator *collator = [] {
        UErrorCode status = U_ZERO_ERROR;
        UCollator *opened = ucol_open("fa", &status);
        if (U_FAILURE(status))
            qFatal("ICU cannot open the Persian collation: %s", u_errorName(status));
        // Secondary strength: letter case does not count, as in the engine's text comparisons.
        ucol_setStrength(opened, UCOL_SECONDARY);
        return opened;
    }();
    return collator;
}

} // namespace

int compareText(QStringView a, QStringView b)
{
    const UCollationResult result = ucol_strcoll(persianCollator(),
                                                 reinterpret_cast<const UChar *>(a.utf16()), int32_t(a.size()),
                                                 reinterpret_cast<const UChar *>(b.utf16()), int32_t(b.size()));
    // ICU's three results become -1, 0 and 1, so callers can test the sign.
    return result == UCOL_LESS ? -1 : result == UCOL_GREATER ? 1 : 0;
}

} // namespace vajh
