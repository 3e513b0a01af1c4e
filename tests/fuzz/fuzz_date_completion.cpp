// The request editor's date completion: whatever the clerk types into the date box (and whatever
// fiscal year the fixed information holds), the completed text is what the rules make of it and the
// "too many digits" warning comes exactly when the text is longer than a date.
#include "requests/request_book.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace vajh;

namespace {

// A short-form entry (day, day and month, ddmmyy) always completes to a whole yy/mm/dd.
bool completesToWholeDate(qsizetype typedSize, qsizetype yearSize)
{
    if (typedSize == 0 || typedSize == 1 || typedSize == 2 || typedSize == 6)
        return true;
    return (typedSize == 3 || typedSize == 4) && yearSize >= 2;
}

// Day and month get the year's last two digits; a year shorter than that leaves no whole date.
bool takesShortYear(qsizetype typedSize, qsizetype yearSize)
{
    return (typedSize == 3 || typedSize == 4) && yearSize < 2;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The first line is the fiscal year, the rest what was typed.
    const QString input = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype cut = input.indexOf(QLatin1Char('\n'));
    const QString year = cut < 0 ? QStringLiteral("1395") : input.left(cut);
    const QString typed = cut < 0 ? input : input.mid(cut + 1);
    const QString today = QStringLiteral("95/02/20");

    const RequestBook::CompletedDate completed = RequestBook::completeDate(typed, today, year);
    if (completed.tooLong != (completed.text.size() > 8))
        std::abort();
    if (completesToWholeDate(typed.size(), year.right(2).size())) {
        if (completed.text.size() != 8 || completed.text.at(2) != QLatin1Char('/') || completed.text.at(5) != QLatin1Char('/'))
            std::abort();
    } else if (!takesShortYear(typed.size(), year.right(2).size()) && completed.text != typed) {
        // Any other length is left as typed, for the clerk to see and mend.
        std::abort();
    }
    return 0;
}
