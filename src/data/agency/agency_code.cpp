/*
 * Judges agency codes: isAcceptable refuses path pieces, blanks at either end and control, format
 * or break characters, and problemWith first catches a code with nothing but blanks, then leans on
 * isAcceptable and the shared refusal text.
 */
#include "data/agency/agency_code.h"

namespace vajh::AgencyCode {

bool isAcceptable(const QString &code)
{
    // ".." is refused anywhere in the code, so "a..b" fails as well as "../a".
    if (code.contains(QLatin1Char('/')) || code.contains(QLatin1Char('\\')) || code.contains(QLatin1String("..")))
        return false;
    // The emptiness test guards front() and back(), which need at least one character.
    if (!code.isEmpty() && (code.front().isSpace() || code.back().isSpace()))
        return false;
    for (const QChar ch : code) {
        const QChar::Category category = ch.category();
        // Control and format characters (direction marks included) and line or paragraph breaks.
        if (category == QChar::Other_Control || category == QChar::Other_Format
            || category == QChar::Separator_Line || category == QChar::Separator_Paragraph)
            return false;
    }
    return true;
}

QString problemWith(const QString &code)
{
    // A code of only blanks is reported as nothing typed rather than as blanks at the ends.
    if (code.trimmed().isEmpty())
        return QStringLiteral("لطفا شناسه کاربر را وارد کنيد");
    return isAcceptable(code) ? QString() : refusal();
}

QString refusal()
{
    return QStringLiteral("شناسه کاربر نباید «/» یا «\\» یا «..» یا نویسه کنترلی داشته باشد یا با فاصله شروع یا تمام شود.");
}

} // namespace vajh::AgencyCode
