#pragma once

#include <QString>

namespace vajh {

// The agency code -> name list of the store (table `agencies`), for the main menu's header.
namespace AgencyNames {

// The name for a code (blanks around the code ignored); empty when the code is not listed.
QString nameOf(const QString &code);
// Adds the code or renames it; true when it was new. Throws DataError for an empty code, or a code
// or name longer than its column.
bool setName(const QString &code, const QString &name);

// "( نام دستگاه : " + code + " " + name + " )"; a code without a name shows alone.
QString headerText(const QString &code, const QString &name);

} // namespace AgencyNames
} // namespace vajh
