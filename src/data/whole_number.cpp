#include "data/whole_number.h"

#include <QRegularExpression>

namespace vajh {

std::optional<qlonglong> wholeNumber(const QString &text)
{
    // Checked before converting: QString's own conversion stops at an embedded NUL and would take
    // "12\0" "34" for 12.
    static const QRegularExpression form(QStringLiteral("^[+-]?[0-9]+$"));
    const QString trimmed = text.trimmed();
    bool ok = false;
    const qlonglong number = form.match(trimmed).hasMatch() ? trimmed.toLongLong(&ok) : 0;
    return ok ? std::optional<qlonglong>(number) : std::nullopt;
}

} // namespace vajh
