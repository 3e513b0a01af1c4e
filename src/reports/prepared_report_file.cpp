/*
 * Stores a prepared report as compact JSON and reads it back: a root object holds the format
 * version, name, page size, orientation and pages, each page holds its row numbers and items, and
 * each item its kind, name, band, rectangle, text and style. The two style helpers must use the
 * same keys, since load rebuilds each style only from what save wrote. Load refuses the whole
 * file, rather than keeping a partial report, when the version, page size, an item's kind, band or
 * rectangle, or the page count is out of bounds.
 */
#include "reports/prepared_report_file.h"

#include "data/services/whole_file.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace vajh::PreparedReportFile {
namespace {

// Every saved file carries this number, and load refuses any other value, including a missing key,
// which reads as 0.
constexpr int kVersion = 1;

// An invalid colour is saved as an empty string, and colorOf turns an empty string back into an
// invalid colour instead of parsing it; HexArgb keeps the alpha, so a half-transparent fill is
// read back unchanged.
QString colorText(const QColor &color) { return color.isValid() ? color.name(QColor::HexArgb) : QString(); }
QColor colorOf(const QJsonValue &value)
{
    const QString text = value.toString();
    return text.isEmpty() ? QColor() : QColor::fromString(text);
}

// The order is x, y, width, height, and load rebuilds the rectangle in that order only from an
// array of exactly four values.
QJsonArray rectArray(const QRectF &rect) { return {rect.x(), rect.y(), rect.width(), rect.height()}; }

QJsonObject styleObject(const ReportStyle &style)
{
    return {{QStringLiteral("font"), QJsonArray::fromStringList(style.fontFamilies)},
            {QStringLiteral("size"), style.fontSize},
            {QStringLiteral("bold"), style.bold},
            {QStringLiteral("color"), colorText(style.color)},
            {QStringLiteral("align"), int(style.alignment)},
            {QStringLiteral("rtl"), style.rightToLeft},
            {QStringLiteral("wrap"), style.wordWrap},
            {QStringLiteral("fill"), colorText(style.fill)},
            {QStringLiteral("frame"), style.frameWidth},
            {QStringLiteral("frameColor"), colorText(style.frameColor)},
            {QStringLiteral("rich"), style.richText},
            {QStringLiteral("visible"), style.visible},
            {QStringLiteral("whole"), style.whole}};
}

// A missing key gives the default of its reader (false, 0, an empty list or an invalid colour),
// except "visible", which defaults to true so that an item whose style lacks the key is still
// shown.
ReportStyle styleOf(const QJsonObject &object)
{
    ReportStyle style;
    for (const QJsonValue &family : object.value(QLatin1String("font")).toArray())
        style.fontFamilies.append(family.toString());
    style.fontSize = object.value(QLatin1String("size")).toDouble();
    style.bold = object.value(QLatin1String("bold")).toBool();
    style.color = colorOf(object.value(QLatin1String("color")));
    style.alignment = Qt::Alignment(object.value(QLatin1String("align")).toInt());
    style.rightToLeft = object.value(QLatin1String("rtl")).toBool();
    style.wordWrap = object.value(QLatin1String("wrap")).toBool();
    style.fill = colorOf(object.value(QLatin1String("fill")));
    style.frameWidth = object.value(QLatin1String("frame")).toDouble();
    style.frameColor = colorOf(object.value(QLatin1String("frameColor")));
    style.richText = object.value(QLatin1String("rich")).toBool();
    style.visible = object.value(QLatin1String("visible")).toBool(true);
    style.whole = object.value(QLatin1String("whole")).toBool();
    return style;
}

} // namespace

// The whole document is built in memory and written in one call; on failure `error`, when given,
// names only the file's name, not its folder, together with the writer's reason.
bool save(const PreparedReport &report, const QString &path, QString *error)
{
    QJsonArray pages;
    for (const PreparedPage &page : report.pages) {
        QJsonArray rows;
        for (int row : page.rows)
            rows.append(row);
        QJsonArray items;
        for (const PreparedItem &item : page.items)
            items.append(QJsonObject{{QStringLiteral("kind"), int(item.kind)},
                                     {QStringLiteral("name"), item.name},
                                     {QStringLiteral("band"), int(item.band)},
                                     {QStringLiteral("rect"), rectArray(item.rect)},
                                     {QStringLiteral("text"), item.text},
                                     {QStringLiteral("style"), styleObject(item.style)}});
        pages.append(QJsonObject{{QStringLiteral("rows"), rows}, {QStringLiteral("items"), items}});
    }
    const QJsonObject root{{QStringLiteral("version"), kVersion},
                           {QStringLiteral("name"), report.name},
                           {QStringLiteral("width"), report.pageSize.width()},
                           {QStringLiteral("height"), report.pageSize.height()},
                           {QStringLiteral("landscape"), report.orientation == QPageLayout::Landscape},
                           {QStringLiteral("pages"), pages}};
    QString reason;
    if (!WholeFile::write(path, QJsonDocument(root).toJson(QJsonDocument::Compact), &reason)) {
        if (error)
            *error = QStringLiteral("فایل \"%1\" نوشته نشد: %2").arg(QFileInfo(path).fileName(), reason);
        return false;
    }
    return true;
}

// Every refusal goes through `fail`, so a missing file, an unparsable one and one with a bad value
// all give the same message naming the file.
std::optional<PreparedReport> load(const QString &path, QString *error)
{
    const auto fail = [&]() -> std::optional<PreparedReport> {
        if (error)
            *error = QStringLiteral("گزارش \"%1\" خوانا نیست").arg(QFileInfo(path).fileName());
        return std::nullopt;
    };
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail();
    // Content that is not a JSON object yields an empty object, whose version reads 0, so it is
    // refused by the version check.
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    const QJsonObject root = document.object();
    if (root.value(QLatin1String("version")).toInt() != kVersion)
        return fail();
    PreparedReport report;
    report.name = root.value(QLatin1String("name")).toString();
    report.pageSize = QSizeF(root.value(QLatin1String("width")).toDouble(), root.value(QLatin1String("height")).toDouble());
    // A missing width or height reads as 0, and any size with a side of 0 or less is refused.
    if (report.pageSize.isEmpty())
        return fail();
    report.orientation = root.value(QLatin1String("landscape")).toBool() ? QPageLayout::Landscape : QPageLayout::Portrait;
    for (const QJsonValue &pageValue : root.value(QLatin1String("pages")).toArray()) {
        const QJsonObject pageObject = pageValue.toObject();
        PreparedPage page;
        for (const QJsonValue &row : pageObject.value(QLatin1String("rows")).toArray())
            page.rows.append(row.toInt());
        for (const QJsonValue &itemValue : pageObject.value(QLatin1String("items")).toArray()) {
            const QJsonObject object = itemValue.toObject();
            const int kind = object.value(QLatin1String("kind")).toInt();
            const int band = object.value(QLatin1String("band")).toInt();
            const QJsonArray r = object.value(QLatin1String("rect")).toArray();
            // Kind and band must lie between 0 and the enumerators Shape and ReportSummary; one
            // item out of range refuses the whole file.
            if (kind < 0 || kind > int(ReportItem::Kind::Shape) || band < 0
                || band > int(ReportBand::Type::ReportSummary) || r.size() != 4)
                return fail();
            PreparedItem item;
            item.kind = ReportItem::Kind(kind);
            item.band = ReportBand::Type(band);
            item.name = object.value(QLatin1String("name")).toString();
            item.rect = QRectF(r[0].toDouble(), r[1].toDouble(), r[2].toDouble(), r[3].toDouble());
            item.text = object.value(QLatin1String("text")).toString();
            item.style = styleOf(object.value(QLatin1String("style")).toObject());
            page.items.append(item);
        }
        report.pages.append(page);
    }
    // Pages without items are kept, but a report with no pages at all is refused.
    if (report.pages.isEmpty())
        return fail();
    return report;
}

} // namespace vajh::PreparedReportFile
