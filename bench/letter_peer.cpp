// The letter row's peer: the letter's own layout (reports/letter.json: its page, bands, texts,
// frames, lines and fonts) painted for the same lines by plain QPainter calls into a PDF, as a
// plain Qt program would print it: the same pages (nine lines a page, 112 pages for 1,000 lines)
// and the same fonts, without our fitting, shaping caches or text documents.
//   letter_peer LAYOUT.json OUT.pdf [LINES]
#include <QColor>
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>

namespace {

// The families the letter asks for that are installed, then the same fallbacks the program uses.
QFont fontOf(const QJsonObject &item, const QJsonObject &defaults)
{
    // Built once, on the first call. The membership test ignores case, so a family the layout
    // writes in a different case still counts as installed.
    static const QStringList installed = QFontDatabase::families();
    QStringList families;
    // An item's own font list replaces the defaults' list entirely; the two are never merged.
    const QJsonArray asked = item.contains(QStringLiteral("font")) ? item.value(QStringLiteral("font")).toArray()
                                                                   : defaults.value(QStringLiteral("font")).toArray();
    for (const QJsonValue &family : asked)
        if (installed.contains(family.toString(), Qt::CaseInsensitive))
            families.append(family.toString());
    // The fallbacks are appended after every installed asked family, even if one repeats. QFont
    // tries the families in list order.
    families << QStringLiteral("Noto Sans Arabic UI") << QStringLiteral("Nazli") << QStringLiteral("Noto Sans Arabic");
    QFont font;
    font.setFamilies(families);
    // The size falls back to the defaults' size when the item has none. A missing "bold" reads as
    // false.
    font.setPointSizeF(item.value(QStringLiteral("size")).toDouble(defaults.value(QStringLiteral("size")).toDouble()));
    font.setBold(item.value(QStringLiteral("bold")).toBool());
    return font;
}

// A field of the line (or of the request) in place of its placeholder; rich text as plain text.
QString filled(QString text, int line)
{
    // Markup tags are stripped before placeholders are searched, so only bracketed fields in the
    // plain text get replaced.
    static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
    static const QRegularExpression field(QStringLiteral("\\[[^\\]]*\\]"));
    text.remove(tags);
    QString result;
    qsizetype at = 0;
    for (auto match = field.globalMatch(text); match.hasNext();) {
        const QRegularExpressionMatch found = match.next();
        result += text.mid(at, found.capturedStart() - at);
        const QString name = found.captured();
        if (name == QLatin1String("[Line]"))
            result += QString::number(line);
        else if (name.contains(QLatin1String("cod_tarh")))
            result += QStringLiteral("%1").arg(line, 13, 10, QLatin1Char('0'));
        else if (name.contains(QLatin1String("onvan_tarh")))
            result += QStringLiteral("طرح شماره %1").arg(line);
        else if (name.contains(QLatin1String("mablagh")))
            result += QLocale::c().toString(1000000 + line);
        else
            result += QStringLiteral("1395");
        // Moves past the match, so the text after the last field is appended once, at the return.
        at = found.capturedEnd();
    }
    return result + text.mid(at);
}

// Draws one band's items for one line. Item rects are in millimetres from the band's top and are
// scaled to device dots by m_scale.
class LetterPainter
{
public:
    LetterPainter(QPainter &painter, const QJsonObject &defaults, double dotsPerMm)
        : m_painter(painter), m_defaults(defaults), m_scale(dotsPerMm)
    {}

    void band(const QJsonObject &band, double top, int line)
    {
        for (const QJsonValue &value : band.value(QStringLiteral("items")).toArray()) {
            const QJsonObject item = value.toObject();
            // An item with no "visible" key is drawn; only an explicit false skips it.
            if (!item.value(QStringLiteral("visible")).toBool(true))
                continue;
            const QJsonArray r = item.value(QStringLiteral("rect")).toArray();
            // The rect is x, y, width, height in mm, and top is added to y before scaling. At 1200
            // dpi, dotsPerMm is about 47.24, so y 10 in a band at top 30 becomes 40 mm, or about
            // 1890 dots.
            const QRectF rect(r.at(0).toDouble() * m_scale, (top + r.at(1).toDouble()) * m_scale,
                              r.at(2).toDouble() * m_scale, r.at(3).toDouble() * m_scale);
            // Key presence picks the kind. "line" draws from the rect's top-left to its
            // bottom-right, which is horizontal when the height is 0. "shape" draws the rect.
            // Anything else is drawn as text.
            if (item.contains(QStringLiteral("line")))
                m_painter.drawLine(rect.topLeft(), rect.bottomRight());
            else if (item.contains(QStringLiteral("shape")))
                m_painter.drawRect(rect);
            else
                memo(item, rect, line);
        }
    }

private:
    void memo(const QJsonObject &item, const QRectF &rect, int line)
    {
        // The frame is drawn before the text check, so a framed item still shows its frame when
        // its text fills to empty.
        if (item.value(QStringLiteral("frame")).toInt() > 0)
            m_painter.drawRect(rect);
        const QString text = filled(item.value(QStringLiteral("text")).toString(), line);
        if (text.isEmpty())
            return;
        const QString align = item.value(QStringLiteral("align")).toString();
        const QString valign =
            item.value(QStringLiteral("valign")).toString(m_defaults.value(QStringLiteral("valign")).toString());
        // "center" centres the text. "left" gives left, and anything else, including a missing
        // value, gives right. AlignAbsolute keeps left and right from being mirrored under the
        // right-to-left direction set below.
        int flags = align == QLatin1String("center") ? Qt::AlignHCenter
                    : align == QLatin1String("left") ? Qt::AlignLeft | Qt::AlignAbsolute
                                                     : Qt::AlignRight | Qt::AlignAbsolute;
        // Only "top" aligns to the top; any other value centres vertically. The defaults' valign
        // applies when the item has none.
        flags |= valign == QLatin1String("top") ? Qt::AlignTop : Qt::AlignVCenter;
        if (item.value(QStringLiteral("wrap")).toBool(true))
            flags |= Qt::TextWordWrap;
        // Save and restore keep this item's direction, font and pen from reaching the next item.
        m_painter.save();
        m_painter.setLayoutDirection(item.value(QStringLiteral("rtl")).toBool() ? Qt::RightToLeft : Qt::LeftToRight);
        m_painter.setFont(fontOf(item, m_defaults));
        m_painter.setPen(
            QColor(item.value(QStringLiteral("color")).toString(m_defaults.value(QStringLiteral("color")).toString())));
        m_painter.drawText(rect, flags, text);
        m_painter.restore();
    }

    // Held by reference, so the QPainter must outlive the LetterPainter.
    QPainter &m_painter;
    QJsonObject m_defaults;
    double m_scale;
};

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3)
        return 2;
    QFile layoutFile(args.at(1));
    if (!layoutFile.open(QIODevice::ReadOnly))
        return 1;
    // Invalid JSON yields an empty object, so every band and height below reads as empty or zero.
    const QJsonObject layout = QJsonDocument::fromJson(layoutFile.readAll()).object();
    const int lines = args.size() > 3 ? args.at(3).toInt() : 1000;
    QJsonObject bands;
    // Bands are keyed by type, so a later band of the same type replaces an earlier one.
    for (const QJsonValue &band : layout.value(QStringLiteral("bands")).toArray())
        bands.insert(band.toObject().value(QStringLiteral("type")).toString(), band);
    const QJsonObject header = bands.value(QStringLiteral("pageHeader")).toObject();
    const QJsonObject row = bands.value(QStringLiteral("masterData")).toObject();
    const QJsonObject footer = bands.value(QStringLiteral("pageFooter")).toObject();

    QPdfWriter pdf(args.at(2));
    const QJsonArray margins = layout.value(QStringLiteral("page")).toObject().value(QStringLiteral("margins")).toArray();
    pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                  QMarginsF(margins.at(0).toDouble(), margins.at(1).toDouble(),
                                            margins.at(2).toDouble(), margins.at(3).toDouble()),
                                  QPageLayout::Millimeter));
    const double dotsPerMm = pdf.resolution() / 25.4;
    // The paint device's height, converted from dots back to millimetres, the same unit as the
    // band heights.
    const double pageHeight = pdf.height() / dotsPerMm;
    const double headerHeight = header.value(QStringLiteral("height")).toDouble();
    const double rowHeight = row.value(QStringLiteral("height")).toDouble();
    const double footerHeight = footer.value(QStringLiteral("height")).toDouble();
    // The page height left after the header and footer, divided by the row height and truncated.
    // For example, 190 mm with a 20 mm header, a 10 mm footer and 17 mm rows gives int(160 / 17) =
    // 9.
    const int perPage = int((pageHeight - headerHeight - footerHeight) / rowHeight);

    QPainter painter(&pdf);
    LetterPainter letter(painter, layout.value(QStringLiteral("defaults")).toObject(), dotsPerMm);
    for (int first = 1; first <= lines; first += perPage) {
        // A new page is started only from the second page on, since the writer starts with one
        // page open.
        if (first > 1)
            pdf.newPage();
        letter.band(header, 0, first);
        for (int line = first; line < first + perPage && line <= lines; ++line)
            letter.band(row, headerHeight + (line - first) * rowHeight, line);
        letter.band(footer, pageHeight - footerHeight, first);
    }
    return 0;
}
