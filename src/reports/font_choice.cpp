#include "reports/font_choice.h"

#include <QFontDatabase>
#include <QHash>
#include <QMutex>

namespace vajh {

QStringList persianFallbackFamilies()
{
    return {QStringLiteral("Noto Sans Arabic UI"), QStringLiteral("Nazli"), QStringLiteral("Noto Sans Arabic"),
            QStringLiteral("Noto Naskh Arabic"), QStringLiteral("Vazirmatn"), QStringLiteral("DejaVu Sans")};
}

QStringList installedFamilies(const QStringList &families)
{
    static const QStringList installed = QFontDatabase::families();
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
