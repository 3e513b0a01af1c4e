#pragma once

#include <QString>

namespace vajh {

class Settings;

// The credit source register's access code: four decimal digits, kept in the settings file only as a
// salted hash. Until an administrator sets one, the documented default applies.
namespace AccessCode {

// The code in force until an administrator sets one (the settings map's default).
QString defaultCode();

bool isWellFormed(const QString &code); // exactly four ASCII digits
bool check(const Settings &settings, const QString &typed);
void set(Settings &settings, const QString &code); // the caller checks isWellFormed first

} // namespace AccessCode
} // namespace vajh
