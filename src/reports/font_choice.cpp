#include "reports/font_choice.h"

#include <QFontDatabase>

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
    const QStringList families = installedFamilies(preferredFamilies + persianFallbackFamilies());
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
