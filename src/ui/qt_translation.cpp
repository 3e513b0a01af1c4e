/*
 * Looks for Qt's Persian translation in a list of folders and installs the first file that loads.
 */
#include "ui/qt_translation.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>

namespace vajh::QtTranslation {

namespace {
const char *const kFileName = "qtbase_fa.qm";
}

QStringList folders()
{
    // The program's own folder comes first, so a file shipped with it wins.
    return {QCoreApplication::applicationDirPath(), QLibraryInfo::path(QLibraryInfo::TranslationsPath)};
}

QString install(QCoreApplication &app, const QStringList &searchFolders)
{
    for (const QString &folder : searchFolders) {
        const QString path = QDir(folder).filePath(QLatin1String(kFileName));
        auto *translator = new QTranslator(&app); // lives as long as the application
        // A translator that fails to load or install is deleted and the next folder tried; an
        // empty string returns when none works.
        if (translator->load(path) && QCoreApplication::installTranslator(translator))
            return path;
        delete translator;
    }
    return {};
}

} // namespace vajh::QtTranslation
