#include "reports/report_painter.h"

#include "reports/font_choice.h"

#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QTextOption>

namespace vajh {

namespace {

// The font a style asks for, by family with the free fallbacks, at `pixelSize` device pixels.
QFont fontFor(const ReportStyle &style, int pixelSize)
{
    QFont font = persianFont(style.fontFamilies, 10, style.bold);
    font.setPixelSize(qMax(1, pixelSize));
    return font;
}

} // namespace

void ReportPainter::paint(QPainter &painter, const PreparedPage &page, qreal pixelsPerMm)
{
    const auto toDevice = [pixelsPerMm](const QRectF &mm) {
        return QRectF(mm.x() * pixelsPerMm, mm.y() * pixelsPerMm, mm.width() * pixelsPerMm,
                      mm.height() * pixelsPerMm);
    };
    const auto penFor = [pixelsPerMm](const ReportStyle &style) {
        QPen pen(style.frameColor);
        pen.setWidthF(qMax<qreal>(0.5, style.frameWidth * pixelsPerMm));
        pen.setCapStyle(Qt::FlatCap);
        return pen;
    };

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    for (const PreparedItem &item : page.items) {
        const QRectF rect = toDevice(item.rect);
        const ReportStyle &style = item.style;
        switch (item.kind) {
        case ReportItem::Kind::Line:
            painter.setPen(penFor(style));
            painter.drawLine(rect.topLeft(), rect.bottomRight());
            break;
        case ReportItem::Kind::Shape:
        case ReportItem::Kind::Memo:
            if (style.fill.isValid())
                painter.fillRect(rect, style.fill);
            if (style.frameWidth > 0) {
                painter.setPen(penFor(style));
                painter.setBrush(Qt::NoBrush);
                painter.drawRect(rect);
            }
            if (item.kind == ReportItem::Kind::Memo && !item.text.isEmpty()) {
                painter.save();
                painter.setClipRect(rect);
                // The free fallback fonts run wider than the designed ones: a one-line text that
                // would be cut is set smaller instead, down to a limit.
                QFont font = fontFor(style, qRound(style.fontSize * pixelsPerMm));
                if (!style.wordWrap) {
                    const qreal room = rect.width() - pixelsPerMm;
                    const qreal needed = QFontMetricsF(font, painter.device()).horizontalAdvance(item.text);
                    if (needed > room && room > 0)
                        font.setPixelSize(qMax(1, int(font.pixelSize() * qMax(0.6, room / needed))));
                }
                painter.setFont(font);
                painter.setPen(style.color);
                QTextOption option(style.alignment | Qt::AlignAbsolute);
                option.setTextDirection(style.rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
                option.setWrapMode(style.wordWrap ? QTextOption::WordWrap : QTextOption::NoWrap);
                // A small inner gap keeps text off the frame, as designers expect.
                const qreal gap = 0.5 * pixelsPerMm;
                painter.drawText(rect.adjusted(gap, 0, -gap, 0), item.text, option);
                painter.restore();
            }
            break;
        }
    }
    painter.restore();
}

bool ReportPainter::paintAll(const PreparedReport &report, QPagedPaintDevice &device)
{
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    const qreal pixelsPerMm = device.logicalDpiX() / 25.4;
    for (int index = 0; index < report.pageCount(); ++index) {
        if (index > 0)
            device.newPage();
        paint(painter, report.pages[index], pixelsPerMm);
    }
    return painter.end();
}

QPageLayout ReportPainter::pageLayout(const PreparedReport &report)
{
    const QSizeF portrait =
        report.orientation == QPageLayout::Landscape ? report.pageSize.transposed() : report.pageSize;
    return QPageLayout(QPageSize(portrait, QPageSize::Millimeter), report.orientation, QMarginsF(0, 0, 0, 0));
}

bool ReportPainter::writePdf(const PreparedReport &report, const QString &path, QString *error)
{
    // Written to a side file first, so a failed run leaves no half-written document behind.
    const QString partial = path + QStringLiteral(".part");
    bool written = false;
    {
        QPdfWriter writer(partial);
        writer.setResolution(1200);
        writer.setCreator(QStringLiteral("vajh"));
        writer.setTitle(report.name);
        writer.setPageLayout(pageLayout(report));
        written = paintAll(report, writer);
    }
    if (written) {
        QFile::remove(path);
        written = QFile::rename(partial, path);
    }
    if (!written) {
        QFile::remove(partial);
        if (error)
            *error = QStringLiteral("فایل \"%1\" نوشته نشد").arg(QFileInfo(path).fileName());
        return false;
    }
    return true;
}

} // namespace vajh
