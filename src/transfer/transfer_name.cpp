#include "transfer/transfer_name.h"

namespace vajh {

QString transferFileName(TransferKind kind, const TransferNameParts &parts)
{
    QString name = parts.folder;
    // "/" serves as separator on every platform Qt runs on; a folder typed with "\" keeps it.
    // An empty folder leaves the bare name, taken from the working folder, rather than the root.
    if (!name.isEmpty() && !name.endsWith(QLatin1Char('/')) && !name.endsWith(QLatin1Char('\\')))
        name += QLatin1Char('/');
    name += parts.agencyCode;
    name += QLatin1Char('_');
    name += QString(parts.printNormal).replace(QLatin1Char('/'), QLatin1Char('_'));
    name += QStringLiteral("_Time");
    name += QStringLiteral("%1%2").arg(parts.time.hour(), 2, 10, QLatin1Char('0')).arg(parts.time.minute(), 2, 10, QLatin1Char('0'));
    if (kind == TransferKind::Request)
        name += QStringLiteral("_sh_") + parts.requestNumber + QStringLiteral("_darkhast.txt");
    else
        name += QStringLiteral("_jazb.txt");
    return name;
}

} // namespace vajh
