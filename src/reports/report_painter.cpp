/*
 * Draws prepared pages with a QPainter, scaling millimetre rectangles by pixelsPerMm, and reports
 * memos whose fitted text is cut. paint draws one page. paintAll opens the painter on a paged
 * device, starts a device page before each page after the first, and shares one FittedTextCache
 * across pages. overflowingTexts finds the same cut memos without drawing anything. writePdf
 * paints through paintAll into memory and writes the file only if painting succeeded.
 */
#include "reports/report_painter.h"

#include "reports/fitted_text.h"

#include "data/services/support_log.h"
#include "data/services/whole_file.h"

#include <QBuffer>
#include <QFileInfo>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

namespace vajh {

namespace {

// Names the memo and quotes what of its text the page shows, which is its beginning.
QString overflowDescription(const PreparedItem &item, const FittedText &fitted)
{
    constexpr int kLongestQuote = 80;
    const QString printed = fitted.printedText();
    // A 200-character text of which 120 characters print is quoted by its first 80 characters plus
    // "…", with "(120 of 200 characters)".
    const QString quote = printed.size() > kLongestQuote ? printed.left(kLongestQuote) + QStringLiteral("…") : printed;
    return QStringLiteral("%1 does not fit its box and is cut: it prints \"%2\" (%3 of %4 characters)")
        .arg(item.name, quote, QString::number(printed.size()), QString::number(item.text.size()));
}

QString onPage(int index)
{
    // index is 0-based, so index 0 gives "page 1: ".
    return QStringLiteral("page %1: ").arg(index + 1);
}

} // namespace

void ReportPainter::paint(QPainter &painter, const PreparedPage &page, qreal pixelsPerMm, QStringList *overflowing,
                          FittedTextCache *fittings)
{
    FittedTextCache ownFittings;
    // Without a cache from the caller, fittings last only for this call.
    FittedTextCache &cache = fittings ? *fittings : ownFittings;
    const auto toDevice = [pixelsPerMm](const QRectF &mm) {
        return QRectF(mm.x() * pixelsPerMm, mm.y() * pixelsPerMm, mm.width() * pixelsPerMm,
                      mm.height() * pixelsPerMm);
    };
    const auto penFor = [pixelsPerMm](const ReportStyle &style) {
        QPen pen(style.frameColor);
        // The pen is at least 0.5 device units wide, so lines of very small width still show. Flat
        // caps end lines exactly at their endpoints.
        pen.setWidthF(qMax<qreal>(0.5, style.frameWidth * pixelsPerMm));
        pen.setCapStyle(Qt::FlatCap);
        return pen;
    };

    // save and restore keep this method's render hints, pen and brush from leaking to the caller's
    // painter.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    for (const PreparedItem &item : page.items) {
        const QRectF rect = toDevice(item.rect);
        const ReportStyle &style = item.style;
        // Invisible items draw no fill, frame or text, and are never reported as overflowing.
        if (!style.visible)
            continue;
        switch (item.kind) {
        case ReportItem::Kind::Line:
            painter.setPen(penFor(style));
            // A line runs from its rect's top left to its bottom right, so a zero-height rect
            // gives a horizontal line.
            painter.drawLine(rect.topLeft(), rect.bottomRight());
            break;
        case ReportItem::Kind::Shape:
        case ReportItem::Kind::Memo:
            // Fill comes first, then the frame, then the text, so the frame sits over the fill and
            // the text over both.
            if (style.fill.isValid())
                painter.fillRect(rect, style.fill);
            if (style.frameWidth > 0) {
                painter.setPen(penFor(style));
                painter.setBrush(Qt::NoBrush);
                painter.drawRect(rect);
            }
            if (item.kind == ReportItem::Kind::Memo && !item.text.isEmpty()) {
                // Fitting uses the item's size in millimetres, while drawing uses the device rect.
                // Cached fittings therefore do not depend on the resolution.
                const FittedText &text = cache.fitted(item.text, style, item.rect.size());
                text.draw(painter, rect, pixelsPerMm);
                if (!text.fits() && overflowing)
                    overflowing->append(overflowDescription(item, text));
            }
            break;
        }
    }
    painter.restore();
}

QStringList ReportPainter::overflowingTexts(const PreparedReport &report)
{
    FittedTextCache fittings;
    QStringList result;
    for (int index = 0; index < report.pageCount(); ++index) {
        for (const PreparedItem &item : report.pages[index].items) {
            // These are the same conditions under which paint draws a memo's text, so both report
            // the same memos.
            if (item.kind != ReportItem::Kind::Memo || !item.style.visible || item.text.isEmpty())
                continue;
            const FittedText &fitted = fittings.fitted(item.text, item.style, item.rect.size());
            if (!fitted.fits())
                result.append(onPage(index) + overflowDescription(item, fitted));
        }
    }
    return result;
}

bool ReportPainter::paintAll(const PreparedReport &report, QPagedPaintDevice &device, QStringList *overflowing)
{
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    // Dots per inch divided by 25.4 millimetres per inch: at writePdf's 1200 dpi this is about
    // 47.24 units per millimetre.
    const qreal pixelsPerMm = device.logicalDpiX() / 25.4;
    FittedTextCache fittings;
    for (int index = 0; index < report.pageCount(); ++index) {
        // begin already opened the first page, so a new one is started only before each later
        // page.
        if (index > 0)
            device.newPage();
        QStringList pageOverflowing;
        // Overflows are collected per page, then prefixed with their page number.
        paint(painter, report.pages[index], pixelsPerMm, overflowing ? &pageOverflowing : nullptr, &fittings);
        for (const QString &overflow : std::as_const(pageOverflowing))
            overflowing->append(onPage(index) + overflow);
    }
    return painter.end();
}

QPageLayout ReportPainter::pageLayout(const PreparedReport &report)
{
    // pageSize is already oriented, but QPageSize takes portrait dimensions: a landscape 297×210
    // becomes 210×297.
    const QSizeF portrait =
        report.orientation == QPageLayout::Landscape ? report.pageSize.transposed() : report.pageSize;
    // Margins are zero because ReportLayout already placed every item rect inside the template's
    // margins.
    return QPageLayout(QPageSize(portrait, QPageSize::Millimeter), report.orientation, QMarginsF(0, 0, 0, 0));
}

bool ReportPainter::writePdf(const PreparedReport &report, const QString &path, QString *error)
{
    // The PDF writer does not report a file it could not write (a full disk gives a cut document
    // and success): the document is made in memory, then written whole or not at all.
    QBuffer document;
    document.open(QIODevice::WriteOnly);
    bool painted = false;
    {
        // The writer lives only inside this block, so it is gone before the buffer's bytes are
        // read below.
        QPdfWriter writer(&document);
        writer.setResolution(1200);
        writer.setCreator(QStringLiteral("vajh"));
        writer.setTitle(report.name);
        writer.setPageLayout(pageLayout(report));
        QStringList overflowing;
        painted = paintAll(report, writer, &overflowing);
        // Cut texts are only logged as warnings; the PDF is still written.
        for (const QString &overflow : std::as_const(overflowing))
            qWarning("%s: %s", qPrintable(QFileInfo(path).fileName()), qPrintable(overflow));
    }
    // This Persian reason stands when painting failed; WholeFile::write may replace it with its
    // own reason.
    QString reason = QStringLiteral("صفحه‌ها کشیده نشد.");
    if (painted && WholeFile::write(path, document.data(), &reason)) {
        SupportLog::fileWritten(path);
        return true;
    }
    SupportLog::fileNotWritten(path, reason);
    if (error)
        *error = QStringLiteral("فایل \"%1\" نوشته نشد: %2").arg(QFileInfo(path).fileName(), reason);
    return false;
}

} // namespace vajh
