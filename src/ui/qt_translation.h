#pragma once

#include <QString>
#include <QStringList>

class QCoreApplication;

namespace vajh::QtTranslation {

// Where Qt's Persian translation (qtbase_fa.qm) is looked for, in order: beside the program (where
// the Windows build ships it), then in Qt's own translations folder (Debian's qt6-translations-l10n).
QStringList folders();

// Installs Qt's Persian translation, so message-box buttons, edit-box menus and the print dialog
// speak Persian. Returns the file loaded; empty when none was found (Qt's texts stay English).
QString install(QCoreApplication &app, const QStringList &searchFolders = folders());

} // namespace vajh::QtTranslation
