#pragma once

#include <QString>
#include <QTime>

namespace vajh {

enum class TransferKind { Request, Absorption };

// What a transfer file's name is made of, read when the clerk presses the folder button.
struct TransferNameParts
{
    QString folder;        // as the folder chooser gives it
    QString agencyCode;    // as typed in the start window
    QString printNormal;   // today's "yy/mm/dd"
    QTime time;            // the time of day
    QString requestNumber; // request files only; empty when the request has no lines
};

// The full path of a transfer file, for example
// D:/out/1234_95_02_20_Time1435_sh_17_darkhast.txt or D:/out/1234_95_02_20_Time1435_jazb.txt.
// Hour and minute are always two digits each, whatever the regional time format, so the name
// never holds a colon. A folder that already ends in a separator (a drive's root) gets no second.
QString transferFileName(TransferKind kind, const TransferNameParts &parts);

} // namespace vajh
