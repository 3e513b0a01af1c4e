#include "reports/font_choice.h"

#include <QFontDatabase>

namespace vajh {

QStringList persianFallbackFamilies()
{
    return {QStringLiteral("Noto Sans Arabic"), QStringLiteral("Noto Naskh Arabic"), QStringLiteral("Vazirmatn"),
            QStringLiteral("DejaVu Sans")};
}

QFont persianFont(const QStringList &preferredFamilies, qreal pointSize, bool bold)
{
    QStringList families = preferredFamilies + persianFallbackFamilies();
    const QStringList installed = QFontDatabase::families();
    QFont font;
    for (const QString &family : families) {
        if (installed.contains(family, Qt::CaseInsensitive)) {
            font.setFamily(family);
            break;
        }
    }
    font.setFamilies(families);
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    return font;
}

} // namespace vajh
