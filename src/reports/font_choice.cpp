#include "reports/font_choice.h"

#include <QCoreApplication>
#include <QDir>
#include <QFontDatabase>
#include <QHash>
#include <QMutex>

namespace vajh {

QStringList persianFallbackFamilies()
{
    QStringList families;
#ifdef Q_OS_WIN
    // The faces every Persian Windows desk has, each with Persian letters and Latin digits.
    families << QStringLiteral("Tahoma") << QStringLiteral("Segoe UI") << QStringLiteral("Arial");
#endif
    families << QStringLiteral("Noto Sans Arabic UI") << QStringLiteral("Nazli") << QStringLiteral("Noto Sans Arabic")
             << QStringLiteral("Noto Naskh Arabic") << QStringLiteral("Vazirmatn") << QStringLiteral("DejaVu Sans");
    return families;
}

namespace {

// The Windows program carries the free faces the Linux package depends on in fonts/ beside it;
// they are made known to Qt when a document first asks for a font, not at start.
QStringList knownFamilies()
{
#ifdef Q_OS_WIN
    const QDir folder(QCoreApplication::applicationDirPath() + QStringLiteral("/fonts"));
    for (const QString &name : folder.entryList({QStringLiteral("*.ttf"), QStringLiteral("*.otf")}, QDir::Files))
        QFontDatabase::addApplicationFont(folder.filePath(name));
#endif
    return QFontDatabase::families();
}

} // namespace

QStringList installedFamilies(const QStringList &families)
{
    static const QStringList installed = knownFamilies();
    QStringList result;
    for (const QString &family : families) {
        const auto found = std::find_if(installed.cbegin(), installed.cend(), [&](const QString &candidate) {
            return candidate.compare(family, Qt::CaseInsensitive) == 0;
        });
        if (found != installed.cend() && !result.contains(*found))
            result.append(*found);
    }
    return result;
}

QFont persianFont(const QStringList &preferredFamilies, qreal pointSize, bool bold)
{
    // Every text of a document asks for its font; the families a list resolves to are found once.
    static QMutex guard;
    static QHash<QStringList, QStringList> resolved;
    const QMutexLocker locked(&guard);
    auto found = resolved.constFind(preferredFamilies);
    if (found == resolved.cend())
        found = resolved.insert(preferredFamilies, installedFamilies(preferredFamilies + persianFallbackFamilies()));
    const QStringList &families = *found;
    QFont font;
    if (!families.isEmpty()) {
        font.setFamily(families.first());
        font.setFamilies(families);
    }
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    return font;
}

} // namespace vajh
