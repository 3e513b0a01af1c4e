#pragma once

#include <QString>

namespace vajh {

// Who works in this run, set by one sign-in (the start window's confirm, the snapshot verb): the
// agency code as the clerk typed it, the header text the main menu shows and the reports print as
// their title, and the fiscal year the fixed information held at the sign-in (0 when it held none).
// The request editor opened from the main menu is handed the year read at that moment, since the
// clerk may set it in the fixed information after signing in; a window shown without a year given
// (pictures, tests) works in the signed-in one.
struct SignIn
{
    QString agencyCode = {};
    QString headerText = {}; // "( نام دستگاه : code name )"
    int fiscalYear = 0;

    // The sign-in of an agency code: its header text with the agency's name from the store, and the
    // fiscal year of the fixed information. Throws DataError when the store cannot be read.
    static SignIn of(const QString &agencyCode);
};

} // namespace vajh
