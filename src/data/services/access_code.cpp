/*
 * Thin wrappers that hand the access code to Settings: a fixed pattern checks its form, the
 * default comes from the setting's definition, and checking and storing use the Settings secret
 * calls.
 */
#include "data/services/access_code.h"

#include "data/services/settings.h"

#include <QRegularExpression>

namespace vajh::AccessCode {

bool isWellFormed(const QString &code)
{
    // Anchored at both ends, so "12345" and " 1234" fail; the static pattern is compiled once and
    // reused.
    static const QRegularExpression fourDigits(QStringLiteral("^[0-9]{4}$"));
    return fourDigits.match(code).hasMatch();
}

QString defaultCode()
{
    return settingDefinition(Setting::AccessCode).defaultValue.toString();
}

bool check(const Settings &settings, const QString &typed)
{
    return settings.checkSecret(Setting::AccessCode, typed);
}

void set(Settings &settings, const QString &code)
{
    settings.setSecret(Setting::AccessCode, code);
}

} // namespace vajh::AccessCode
