#include "data/services/whole_number.h"

#include <QRegularExpression>

namespace vajh {

bool spellsWholeNumber(const QString &text)
{
    static const QRegularExpression form(QStringLiteral("^[+-]?[0-9]+$"));
    return form.match(text.trimmed()).hasMatch();
}

std::optional<qlonglong> wholeNumber(const QString &text)
{
    // Checked before converting: QString's own conversion stops at an embedded NUL and would take
    // "12\0" "34" for 12.
    if (!spellsWholeNumber(text))
        return std::nullopt;
    bool ok = false;
    const qlonglong number = text.trimmed().toLongLong(&ok);
    return ok ? std::optional<qlonglong>(number) : std::nullopt;
}

} // namespace vajh
