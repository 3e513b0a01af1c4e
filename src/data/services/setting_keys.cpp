/*
 * Holds the one table of settings: each Setting with its key in vajh.ini, its kind, and the value
 * a missing key reads as. The table is built once, on first use, and settingDefinition finds an
 * entry by the enum's numeric value.
 */
#include "data/services/setting_keys.h"

#include <QStringList>

namespace vajh {

const QList<SettingDefinition> &allSettings()
{
    using Kind = SettingDefinition::Kind;
    // Entries must stay in the enum's order, one per enumerator, because lookups index by
    // position.
    static const QList<SettingDefinition> table {
        {Setting::AccessCode, QLatin1StringView("registers/access_code"), Kind::Secret, QStringLiteral("4826")},
        {Setting::SenderProgram, QLatin1StringView("programs/sender"), Kind::Text, QStringLiteral("Tavrin_Service.exe")},
        {Setting::SenderToken, QLatin1StringView("programs/senderToken"), Kind::Text, QStringLiteral("qavnrtsb")},
        {Setting::UpdaterProgram, QLatin1StringView("programs/updater"), Kind::Text, QStringLiteral("Dededu_zodarizi_zera.exe")},
        // Public resolvers that also answer on the HTTPS port; literal addresses need no name
        // lookup, which would not honour the check's time-out.
        {Setting::InternetAddresses, QLatin1StringView("internet/addresses"), Kind::TextList,
         QStringList {QStringLiteral("1.1.1.1:443"), QStringLiteral("8.8.8.8:443"), QStringLiteral("9.9.9.9:443")}},
        {Setting::MakerSite, QLatin1StringView("app/makerSite"), Kind::Text, QStringLiteral("https://example.org/vajh")},
        {Setting::StoreDriver, QLatin1StringView("store/driver"), Kind::Text, QStringLiteral("sqlite")},
        {Setting::StoreHost, QLatin1StringView("store/host"), Kind::Text, QString()},
        {Setting::StorePort, QLatin1StringView("store/port"), Kind::Text, QString()},
        {Setting::StoreDatabase, QLatin1StringView("store/database"), Kind::Text, QString()},
        {Setting::StoreUser, QLatin1StringView("store/user"), Kind::Text, QString()},
    };
    return table;
}

const SettingDefinition &settingDefinition(Setting setting)
{
    // at() takes the enumerator as an index. The assertion, in debug builds, catches a table whose
    // order has drifted from the enum.
    const SettingDefinition &definition = allSettings().at(qsizetype(setting));
    Q_ASSERT(definition.setting == setting);
    return definition;
}

} // namespace vajh
