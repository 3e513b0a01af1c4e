/*
 * Reads report templates from JSON into ReportTemplate, ReportBand, ReportItem and ReportStyle,
 * converting lengths to millimetres. load() picks a file from the store's folder or the
 * compiled-in resource and hands its bytes to fromJson(), which reads the page, the default style
 * and the bands in file order. Each item starts from the default style, and readStyle() overrides
 * only the keys the item names. Every malformed value ends in fail(), which throws DataError
 * carrying the origin, so no partly read template is returned.
 */
#include "reports/report_template.h"

#include "data/services/data_error.h"
#include "data/store/connection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

// The built-in templates live in a static library; their resource must be registered by name.
static void initReportResources()
{
    // Q_INIT_RESOURCE must be used outside any namespace, hence this global wrapper; load() calls
    // it before every read from ":/reports/".
    Q_INIT_RESOURCE(reports);
}

namespace vajh {
namespace {

constexpr qreal kMmPerInch = 25.4;

[[noreturn]] void fail(const QString &origin, const QString &detail)
{
    // Every parse error passes through here; the origin is the file name from load() or whatever
    // text the caller gave fromJson().
    throw DataError(QStringLiteral("قالب گزارش \"%1\" خوانا نیست: %2").arg(origin, detail));
}

// Template lengths are in 1/96 inch ("px") or in millimetres; line and frame widths are always px.
struct Units
{
    // Defaults are px, 25.4/96 ≈ 0.2646 mm per unit, so 96 px is 25.4 mm. Unit "mm" sets length to
    // 1; fontUnit "pt" sets font to 25.4/72, so size 12 gives about 4.23 mm instead of 3.175 mm.
    qreal length = kMmPerInch / 96; // mm per template unit
    qreal font = kMmPerInch / 96;   // mm per font size unit
};

// Frame widths use this whatever the template's unit: a frame of 1 gives about 0.26 mm.
qreal pxToMm(qreal px) { return px * kMmPerInch / 96; }

QColor colorOf(const QJsonValue &value, const QString &origin)
{
    if (value.isDouble()) // the designer's colour numbers: blue, green, red from high to low byte
    {
        // Example: 255 (0x0000ff) gives red 255, green 0, blue 0, and 0xff0000 gives blue 255.
        const int bgr = value.toInt();
        return QColor(bgr & 0xff, (bgr >> 8) & 0xff, (bgr >> 16) & 0xff);
    }
    // Any other value is read as a colour string; a non-string reads as an empty string, which is
    // invalid and fails.
    const QColor color = QColor::fromString(value.toString());
    if (!color.isValid())
        fail(origin, QStringLiteral("colour '%1'").arg(value.toString()));
    return color;
}

void readStyle(const QJsonObject &object, ReportStyle &style, const Units &units, const QString &origin)
{
    // A font key replaces the whole family list: a string gives one family, an array several, any
    // other type leaves the list empty.
    if (object.contains(QLatin1String("font"))) {
        style.fontFamilies.clear();
        const QJsonValue font = object.value(QLatin1String("font"));
        if (font.isString())
            style.fontFamilies.append(font.toString());
        for (const QJsonValue &family : font.toArray())
            style.fontFamilies.append(family.toString());
    }
    if (object.contains(QLatin1String("size")))
        style.fontSize = object.value(QLatin1String("size")).toDouble() * units.font;
    if (object.contains(QLatin1String("bold")))
        style.bold = object.value(QLatin1String("bold")).toBool();
    if (object.contains(QLatin1String("color")))
        style.color = colorOf(object.value(QLatin1String("color")), origin);
    if (object.contains(QLatin1String("align")) || object.contains(QLatin1String("valign"))) {
        // Each axis keeps its current value unless its own key holds text, so "align" alone leaves
        // the vertical alignment unchanged; an unknown word fails.
        Qt::Alignment horizontal = style.alignment & Qt::AlignHorizontal_Mask;
        Qt::Alignment vertical = style.alignment & Qt::AlignVertical_Mask;
        const QString h = object.value(QLatin1String("align")).toString();
        if (h == QLatin1String("left"))
            horizontal = Qt::AlignLeft;
        else if (h == QLatin1String("right"))
            horizontal = Qt::AlignRight;
        else if (h == QLatin1String("center"))
            horizontal = Qt::AlignHCenter;
        else if (!h.isEmpty())
            fail(origin, QStringLiteral("alignment '%1'").arg(h));
        const QString v = object.value(QLatin1String("valign")).toString();
        if (v == QLatin1String("top"))
            vertical = Qt::AlignTop;
        else if (v == QLatin1String("bottom"))
            vertical = Qt::AlignBottom;
        else if (v == QLatin1String("center"))
            vertical = Qt::AlignVCenter;
        else if (!v.isEmpty())
            fail(origin, QStringLiteral("vertical alignment '%1'").arg(v));
        style.alignment = horizontal | vertical;
    }
    if (object.contains(QLatin1String("rtl")))
        style.rightToLeft = object.value(QLatin1String("rtl")).toBool();
    if (object.contains(QLatin1String("wrap")))
        style.wordWrap = object.value(QLatin1String("wrap")).toBool();
    if (object.contains(QLatin1String("fill")))
        style.fill = colorOf(object.value(QLatin1String("fill")), origin);
    if (object.contains(QLatin1String("frame")))
        style.frameWidth = pxToMm(object.value(QLatin1String("frame")).toDouble());
    if (object.contains(QLatin1String("frameColor")))
        style.frameColor = colorOf(object.value(QLatin1String("frameColor")), origin);
    if (object.contains(QLatin1String("rich")))
        style.richText = object.value(QLatin1String("rich")).toBool();
    if (object.contains(QLatin1String("visible")))
        style.visible = object.value(QLatin1String("visible")).toBool();
    if (object.contains(QLatin1String("whole")))
        style.whole = object.value(QLatin1String("whole")).toBool();
}

QRectF rectOf(const QJsonValue &value, const Units &units, const QString &origin)
{
    // A non-array reads as an empty array and fails; entries that are not numbers read as 0. In
    // px, [10, 20, 100, 30] gives about 2.65, 5.29, 26.46 and 7.94 mm.
    const QJsonArray a = value.toArray();
    if (a.size() != 4)
        fail(origin, QStringLiteral("a rect needs [left, top, width, height]"));
    return QRectF(a[0].toDouble() * units.length, a[1].toDouble() * units.length, a[2].toDouble() * units.length,
                  a[3].toDouble() * units.length);
}

ReportBand::Type bandType(const QString &text, const QString &origin)
{
    // Names are matched exactly, case included; anything else fails.
    static const QHash<QString, ReportBand::Type> types = {
        {QStringLiteral("reportTitle"), ReportBand::Type::ReportTitle},
        {QStringLiteral("pageHeader"), ReportBand::Type::PageHeader},
        {QStringLiteral("groupHeader"), ReportBand::Type::GroupHeader},
        {QStringLiteral("masterData"), ReportBand::Type::MasterData},
        {QStringLiteral("groupFooter"), ReportBand::Type::GroupFooter},
        {QStringLiteral("pageFooter"), ReportBand::Type::PageFooter},
        {QStringLiteral("reportSummary"), ReportBand::Type::ReportSummary},
    };
    const auto it = types.constFind(text);
    if (it == types.cend())
        fail(origin, QStringLiteral("band type '%1'").arg(text));
    return *it;
}

} // namespace

ReportTemplate ReportTemplate::fromJson(const QByteArray &json, const QString &origin)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    // A parse error or a top level that is not an object ends here with the parser's message.
    if (!document.isObject())
        fail(origin, error.errorString());
    const QJsonObject root = document.object();

    ReportTemplate result;
    // The name is the origin's base name; load() then sets the requested name.
    result.name = QFileInfo(origin).completeBaseName();
    Units units;
    if (root.value(QLatin1String("unit")).toString() == QLatin1String("mm"))
        units.length = 1;
    if (root.value(QLatin1String("fontUnit")).toString() == QLatin1String("pt"))
        units.font = kMmPerInch / 72;

    const QJsonObject page = root.value(QLatin1String("page")).toObject();
    // The size defaults to A4 when absent and only A4 and A5 are accepted; any orientation other
    // than "landscape", none included, is portrait.
    const QString size = page.value(QLatin1String("size")).toString(QStringLiteral("A4"));
    if (size == QLatin1String("A4"))
        result.pageSize = QPageSize(QPageSize::A4);
    else if (size == QLatin1String("A5"))
        result.pageSize = QPageSize(QPageSize::A5);
    else
        fail(origin, QStringLiteral("page size '%1'").arg(size));
    result.orientation = page.value(QLatin1String("orientation")).toString() == QLatin1String("landscape")
                             ? QPageLayout::Landscape
                             : QPageLayout::Portrait;
    if (page.contains(QLatin1String("margins"))) {
        const QJsonArray m = page.value(QLatin1String("margins")).toArray();
        if (m.size() != 4)
            fail(origin, QStringLiteral("margins need [left, top, right, bottom] in millimetres"));
        // Margins are always millimetres, not template units, and keep the 10 mm defaults when the
        // key is absent.
        result.margins = QMarginsF(m[0].toDouble(), m[1].toDouble(), m[2].toDouble(), m[3].toDouble());
    }

    ReportStyle defaults;
    // A missing "defaults" object reads as empty, leaving ReportStyle's built-in values.
    readStyle(root.value(QLatin1String("defaults")).toObject(), defaults, units, origin);

    for (const QJsonValue &bandValue : root.value(QLatin1String("bands")).toArray()) {
        const QJsonObject bandObject = bandValue.toObject();
        ReportBand band;
        // Bands keep file order, and band() returns the first of a type, so a later band of the
        // same type is stored but never found through band().
        band.type = bandType(bandObject.value(QLatin1String("type")).toString(), origin);
        band.height = bandObject.value(QLatin1String("height")).toDouble() * units.length;
        band.stretch = bandObject.value(QLatin1String("stretch")).toBool();
        band.dataset = bandObject.value(QLatin1String("dataset")).toString();
        band.groupColumn = bandObject.value(QLatin1String("groupBy")).toString();
        if (band.type == ReportBand::Type::MasterData && band.dataset.isEmpty())
            fail(origin, QStringLiteral("a master data band needs a dataset"));
        if (band.type == ReportBand::Type::GroupHeader && band.groupColumn.isEmpty())
            fail(origin, QStringLiteral("a group header needs groupBy"));
        // Only a group header may have zero height.
        if (band.height <= 0 && band.type != ReportBand::Type::GroupHeader)
            fail(origin, QStringLiteral("band '%1' has no height").arg(bandObject.value(QLatin1String("type")).toString()));
        for (const QJsonValue &itemValue : bandObject.value(QLatin1String("items")).toArray()) {
            const QJsonObject object = itemValue.toObject();
            ReportItem item;
            item.style = defaults;
            // The kind comes from the first of memo, line and shape that is present, and that
            // key's value becomes the name.
            if (object.contains(QLatin1String("memo"))) {
                item.kind = ReportItem::Kind::Memo;
                item.name = object.value(QLatin1String("memo")).toString();
            } else if (object.contains(QLatin1String("line"))) {
                item.kind = ReportItem::Kind::Line;
                item.name = object.value(QLatin1String("line")).toString();
                // A line gets a 1 px black frame and a shape no frame before readStyle, so the
                // item's own keys can still override these.
                item.style.frameWidth = pxToMm(1);
                item.style.frameColor = Qt::black;
            } else if (object.contains(QLatin1String("shape"))) {
                item.kind = ReportItem::Kind::Shape;
                item.name = object.value(QLatin1String("shape")).toString();
                item.style.frameWidth = 0;
            } else {
                fail(origin, QStringLiteral("an item must be a memo, a line or a shape"));
            }
            item.rect = rectOf(object.value(QLatin1String("rect")), units, origin);
            item.text = object.value(QLatin1String("text")).toString();
            item.format = object.value(QLatin1String("format")).toString();
            // Only the two grouped formats or none are accepted.
            if (!item.format.isEmpty() && item.format != QLatin1String("#,")
                && item.format != QLatin1String("###,###,###"))
                fail(origin, QStringLiteral("format '%1'").arg(item.format));
            readStyle(object, item.style, units, origin);
            band.items.append(item);
        }
        result.bands.append(band);
    }
    // Every template fromJson returns has a master data band, which the sheet builder relies on.
    if (!result.band(ReportBand::Type::MasterData))
        fail(origin, QStringLiteral("no master data band"));
    return result;
}

ReportTemplate ReportTemplate::load(const QString &name, const QString &overrideFolder)
{
    initReportResources();
    const QString fileName = name + QStringLiteral(".json");
    // The agency's folder is the store's (the working folder, unless the tool was given another).
    const QString folder =
        overrideFolder.isEmpty() ? QFileInfo(Connection::storePath()).absolutePath() : overrideFolder;
    const QString local = QDir(folder).filePath(fileName);
    // A file in the folder takes precedence over the built-in one of the same name; without it the
    // resource is read.
    const QString path = QFileInfo::exists(local) ? local : QStringLiteral(":/reports/") + fileName;
    QFile file(path);
    // When neither exists, opening the resource path fails and the error names the file.
    if (!file.open(QIODevice::ReadOnly))
        fail(fileName, file.errorString());
    ReportTemplate result = fromJson(file.readAll(), fileName);
    result.name = name;
    return result;
}

QSizeF ReportTemplate::pageSizeMm() const
{
    const QSizeF size = pageSize.size(QPageSize::Millimeter);
    // Landscape swaps width and height: A4's 210 × 297 mm becomes 297 × 210 mm.
    return orientation == QPageLayout::Landscape ? size.transposed() : size;
}

const ReportBand *ReportTemplate::band(ReportBand::Type type) const
{
    // Searches in file order; null when the template has no band of that type.
    for (const ReportBand &candidate : bands)
        if (candidate.type == type)
            return &candidate;
    return nullptr;
}

} // namespace vajh
