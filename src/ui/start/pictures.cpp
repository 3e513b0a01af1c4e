/*
 * Draws the program's pictures with QPainter at run time: the start window's title band, the main
 * menu's banner, a globe icon and six menu button pictures. Each picture starts from a transparent
 * pixmap made by blank and is painted antialiased, with shapes placed relative to the requested
 * size. The title band writes the application title through drawEnlargedCaption, which scales one
 * line to fit. The banner uses drawCaption, which wraps the text at a fixed pixel size.
 */
#include "ui/start/pictures.h"

#include "ui/application_title.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace vajh::Pictures {
namespace {

// A new QPixmap's contents are undefined, so it is cleared to transparent; the corners left
// outside rounded shapes stay see-through.
QPixmap blank(const QSize &size)
{
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// Bold application font at a fixed pixel size, centred in `rect`; text too long for one line wraps
// onto more lines rather than shrinking.
void drawCaption(QPainter &painter, const QRect &rect, const QString &text, int pixelSize, const QColor &colour)
{
    QFont font = QApplication::font();
    font.setPixelSize(pixelSize);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(colour);
    painter.drawText(rect, Qt::AlignCenter | Qt::TextWordWrap, text);
}

// The start window's caption: one line in the face its labels use, enlarged towards `pixelSize`
// (less when the line would not fit) and thickened by a second pass half a pixel along. The window
// then shows without first finding and loading a bold face of another size.
void drawEnlargedCaption(QPainter &painter, const QRect &rect, const QString &text, int pixelSize, const QColor &colour)
{
    const QFont font = QApplication::font();
    const QFontMetricsF metrics(font);
    const qreal width = metrics.horizontalAdvance(text);
    // Empty text has zero width; returning here avoids dividing by zero in the scale below.
    if (width <= 0)
        return;
    // The smaller of the two factors wins. Example: a 12 px font with pixelSize 16 gives 1.333; a
    // 240 px rect with 200 px of text gives 240 * 0.96 / 200 = 1.152. The scale is therefore
    // 1.152, keeping the line within 96% of the rect.
    const qreal scale = std::min(qreal(pixelSize) / QFontInfo(font).pixelSize(), rect.width() * 0.96 / width);
    // The line's rectangle is centred on the origin, so scaling about the translated centre keeps
    // the text centred.
    const QRectF line(-width / 2, -metrics.height() / 2, width, metrics.height());
    painter.save();
    painter.setFont(font);
    painter.setPen(colour);
    // Translating before scaling makes the scale act around the rect's centre rather than the
    // pixmap's corner.
    painter.translate(QRectF(rect).center());
    painter.scale(scale, scale);
    painter.drawText(line, Qt::AlignCenter, text);
    // The shift is divided by the scale so it stays 0.6 device pixels whatever the enlargement; at
    // scale 1.2 it is 0.5 units.
    painter.translate(0.6 / scale, 0);
    painter.drawText(line, Qt::AlignCenter, text);
    // Restores the font, pen and transform, so the caller's painter is left as it was.
    painter.restore();
}

} // namespace

QPixmap titlePicture(const QSize &size)
{
    QPixmap pixmap = blank(size);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0, QColor(24, 86, 160));
    sky.setColorAt(1, QColor(92, 160, 230));
    painter.setBrush(sky);
    painter.setPen(Qt::NoPen);
    // The corners outside the rounding stay transparent from blank.
    painter.drawRoundedRect(QRectF(0, 0, size.width(), size.height()), 10, 10);
    // A stack of coins on the left and a document on the right.
    painter.setBrush(QColor(240, 196, 60));
    // Four coins, each 9 px above the last; for a 90 px high band their tops are at 60, 51, 42 and
    // 33.
    for (int i = 0; i < 4; ++i)
        painter.drawEllipse(QRectF(18, size.height() - 30 - i * 9, 44, 14));
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(size.width() - 58, 14, 36, 46));
    painter.setPen(QPen(QColor(24, 86, 160), 2));
    for (int i = 0; i < 4; ++i)
        painter.drawLine(QPointF(size.width() - 52, 24 + i * 9), QPointF(size.width() - 28, 24 + i * 9));
    // The caption runs from x 70 to width - 66, clear of the coins, which end at 62, and of the
    // document, which starts at width - 58.
    drawEnlargedCaption(painter, QRect(70, 0, size.width() - 136, size.height()), applicationTitle(), 16, Qt::white);
    return pixmap;
}

QPixmap bannerPicture(const QSize &size)
{
    QPixmap pixmap = blank(size);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient band(0, 0, size.width(), 0);
    band.setColorAt(0, QColor(16, 64, 128));
    band.setColorAt(1, QColor(60, 157, 255));
    painter.fillRect(pixmap.rect(), band);
    painter.setPen(QPen(QColor(255, 255, 255, 60), 10));
    // Stripes at 45 degrees every 60 px. Starting at -height makes the first stripe end at the
    // top-left corner; for a 96 px banner it runs from (-96, 96) to (0, 0).
    for (int x = -size.height(); x < size.width(); x += 60)
        painter.drawLine(x, size.height(), x + size.height(), 0);
    drawCaption(painter, pixmap.rect(), applicationTitle(), 20, Qt::white);
    return pixmap;
}

QPixmap networkIcon(int side)
{
    QPixmap pixmap = blank(QSize(side, side));
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF globe(2, 2, side - 4, side - 4);
    painter.setBrush(QColor(60, 157, 255));
    painter.setPen(QPen(QColor(16, 64, 128), 2));
    painter.drawEllipse(globe);
    painter.setBrush(Qt::NoBrush);
    // The same circle narrowed by a quarter side on each side draws a meridian across the globe.
    painter.drawEllipse(globe.adjusted(side / 4.0, 0, -side / 4.0, 0));
    painter.drawLine(globe.left(), globe.center().y(), globe.right(), globe.center().y());
    return pixmap;
}

// Coordinates are fractions of `side`, so the picture scales with it; any `which` outside 0 to 4
// falls to the default and draws the send arrow.
QPixmap menuPicture(int which, int side)
{
    QPixmap pixmap = blank(QSize(side, side));
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::white, 3));
    // A translucent white fill lets the button colour show through each shape.
    painter.setBrush(QColor(255, 255, 255, 70));
    const qreal s = side;
    switch (which) {
    case 0: // a card with lines: fixed information
        painter.drawRoundedRect(QRectF(s * 0.15, s * 0.2, s * 0.7, s * 0.6), 6, 6);
        for (int i = 0; i < 3; ++i)
            painter.drawLine(QPointF(s * 0.3, s * (0.37 + i * 0.13)), QPointF(s * 0.7, s * (0.37 + i * 0.13)));
        break;
    case 1: // coins: credit sources
        for (int i = 0; i < 3; ++i)
            painter.drawEllipse(QRectF(s * 0.25, s * (0.55 - i * 0.15), s * 0.5, s * 0.2));
        break;
    case 2: // a folder: projects
        painter.drawRoundedRect(QRectF(s * 0.15, s * 0.3, s * 0.7, s * 0.5), 5, 5);
        painter.drawLine(QPointF(s * 0.15, s * 0.3), QPointF(s * 0.4, s * 0.2));
        break;
    case 3: // bars: absorption
        for (int i = 0; i < 3; ++i)
            painter.drawRect(QRectF(s * (0.2 + i * 0.22), s * (0.6 - i * 0.15), s * 0.15, s * (0.2 + i * 0.15)));
        break;
    case 4: { // a banknote: fund request
        painter.drawRoundedRect(QRectF(s * 0.12, s * 0.3, s * 0.76, s * 0.42), 5, 5);
        painter.drawEllipse(QPointF(s * 0.5, s * 0.51), s * 0.1, s * 0.1);
        break;
    }
    default: { // an arrow leaving a tray: send to the treasury
        QPainterPath arrow;
        arrow.moveTo(s * 0.5, s * 0.15);
        arrow.lineTo(s * 0.75, s * 0.42);
        arrow.lineTo(s * 0.58, s * 0.42);
        arrow.lineTo(s * 0.58, s * 0.65);
        arrow.lineTo(s * 0.42, s * 0.65);
        arrow.lineTo(s * 0.42, s * 0.42);
        arrow.lineTo(s * 0.25, s * 0.42);
        // Closing the subpath joins the last point back to the tip, so the outline and fill form
        // one arrow.
        arrow.closeSubpath();
        painter.drawPath(arrow);
        painter.drawLine(QPointF(s * 0.2, s * 0.8), QPointF(s * 0.8, s * 0.8));
        break;
    }
    }
    return pixmap;
}

} // namespace vajh::Pictures
