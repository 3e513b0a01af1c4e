#pragma once

#include <QLatin1StringView>
#include <QList>
#include <QVariant>

namespace vajh {

// Every key a site may write in vajh.ini, in one place. Code reads and writes them through Settings
// by this name only; the key's spelling in the file, its kind and its default live in the table
// behind settingDefinition().
enum class Setting {
    AccessCode,        // the credit source register's access code, as a salted hash
    SenderProgram,     // the sending program the main menu starts
    SenderToken,       // the launch token handed to the sending program
    UpdaterProgram,    // the updater the main menu starts
    InternetAddresses, // "host:port" entries the start window's internet check connects to
    MakerSite,         // the web address behind the start window's maker link
    StoreDriver,       // sqlite (a store file beside vajh.ini) or postgresql
    StoreHost,         // a PostgreSQL store's server; empty: libpq's default
    StorePort,         // its port; empty: libpq's default
    StoreDatabase,     // its database
    StoreUser,         // its role; the password never appears here (libpq's password file)
};

struct SettingDefinition
{
    enum class Kind {
        Text,
        TextList, // written as a comma-separated list
        Secret,   // written only as a salted hash; its default is the plain text in force until set
    };

    Setting setting;
    QLatin1StringView key; // "group/name" in vajh.ini
    Kind kind;
    QVariant defaultValue; // what a missing key reads as
};

const SettingDefinition &settingDefinition(Setting setting);
// The whole table, in the enum's order.
const QList<SettingDefinition> &allSettings();

} // namespace vajh
