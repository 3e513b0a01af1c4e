/*
 * Checks and stores the access code: a code is well formed only as exactly four ASCII digits, and
 * checking and setting go through the settings' secret under one key.
 */
#include "data/access_code.h"

#include "data/settings.h"

#include <QRegularExpression>

namespace vajh::AccessCode {

bool isWellFormed(const QString &code)
{
    // The anchors make the match cover the whole text, so "12345", "12a4" and an empty string all
    // fail.
    static const QRegularExpression fourDigits(QStringLiteral("^[0-9]{4}$"));
    return fourDigits.match(code).hasMatch();
}

bool check(const Settings &settings, const QString &typed)
{
    return settings.checkSecret(QLatin1String(kSettingKey), typed, QLatin1String(kDefault));
}

void set(Settings &settings, const QString &code)
{
    settings.setSecret(QLatin1String(kSettingKey), code);
}

} // namespace vajh::AccessCode
