#include "reports/fitted_text.h"

#include "reports/font_choice.h"

#include <QAbstractTextDocumentLayout>
#include <QGuiApplication>
#include <QPainter>
#include <QTextBlock>
#include <QTextLayout>
#include <QTextCursor>
#include <QTextDocument>

namespace vajh {
namespace {

constexpr qreal kReferencePxPerMm = 20;
constexpr qreal kMmPerPoint = 25.4 / 72;
constexpr qreal kSideGapMm = 0.5; // keeps text off the frame, as designers expect
constexpr qreal kSlackPx = 0.5;   // rounding of glyph advances
// A text set on one line needs this many ems of height: the faces keep their letters within the
// em, while their line spacing leaves room for stacked marks that a one-line box need not hold.
constexpr qreal kOneLineEms = 1.1;

QString forLayout(const QString &plain)
{
    QString text = plain;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return text;
}

} // namespace

FittedText::FittedText(const QString &text, const ReportStyle &style, const QSizeF &boxMm)
    : m_document(std::make_unique<QTextDocument>()), m_style(style),
      m_room(qMax<qreal>(0, boxMm.width() - 2 * kSideGapMm) * kReferencePxPerMm, boxMm.height() * kReferencePxPerMm)
{
    m_document->setDocumentMargin(0);
    m_document->setUndoRedoEnabled(false);
    QTextOption option(Qt::Alignment(style.alignment & Qt::AlignHorizontal_Mask) | Qt::AlignAbsolute);
    option.setTextDirection(style.rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    option.setWrapMode(style.wordWrap ? QTextOption::WordWrap : QTextOption::NoWrap);
    m_document->setDefaultTextOption(option);
    m_document->setTextWidth(m_room.width());
    const qreal designed = style.fontSize / kMmPerPoint;
    m_designedPointSize = designed;
    if (style.richText) {
        m_document->setHtml(text);
        collectSizedRuns();
    } else {
        // The font first: the document lays its text out as it is set, and once is enough.
        m_document->setDefaultFont(fontAt(designed));
        m_document->setPlainText(forLayout(text));
    }

    const qreal floor = qMin(designed, kReadableFloorPt);
    if (setAt(designed) || !setAt(floor))
        return;
    // Fits at the floor but not at the designed size: the largest size that fits, to a tenth of a point.
    qreal fitting = floor;
    qreal failing = designed;
    while (failing - fitting > 0.1) {
        const qreal middle = (fitting + failing) / 2;
        (setAt(middle) ? fitting : failing) = middle;
    }
    setAt(fitting);
}

FittedText::~FittedText() = default;

QFont FittedText::fontAt(qreal pointSize) const
{
    QFont font = persianFont(m_style.fontFamilies, 10, m_style.bold);
    font.setPixelSize(qMax(1, qRound(pointSize * kMmPerPoint * kReferencePxPerMm)));
    return font;
}

bool FittedText::setAt(qreal pointSize)
{
    const QFont font = fontAt(pointSize);
    if (font != m_document->defaultFont() || !m_sizedRuns.isEmpty())
        m_document->setDefaultFont(font); // lays the text out again
    // Runs of rich text with a size of their own shrink with the rest.
    const qreal factor = pointSize / m_designedPointSize;
    for (const SizedRun &run : m_sizedRuns) {
        QTextCursor cursor(m_document.get());
        cursor.setPosition(run.position);
        cursor.setPosition(run.position + run.length, QTextCursor::KeepAnchor);
        QTextCharFormat format = run.format;
        format.clearProperty(QTextFormat::FontPointSize);
        format.setProperty(QTextFormat::FontPixelSize,
                           qMax(1, qRound(run.pointSize * factor * kMmPerPoint * kReferencePxPerMm)));
        cursor.setCharFormat(format);
    }
    m_pointSize = pointSize;
    const QSizeF used(m_document->idealWidth(), neededHeight());
    m_fits = used.width() <= m_room.width() + kSlackPx && used.height() <= m_room.height() + kSlackPx;
    return m_fits;
}

void FittedText::collectSizedRuns()
{
    for (QTextBlock block = m_document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            if (fragment.isValid() && format.hasProperty(QTextFormat::FontPointSize))
                m_sizedRuns.append({fragment.position(), fragment.length(), format, format.fontPointSize()});
        }
    }
}

qreal FittedText::neededHeight() const
{
    const qreal height = m_document->size().height(); // lays the text out
    int lines = 0;
    for (QTextBlock block = m_document->begin(); block.isValid(); block = block.next())
        lines += block.layout() ? block.layout()->lineCount() : 0;
    if (lines > 1)
        return height;
    return m_pointSize * kMmPerPoint * kReferencePxPerMm * kOneLineEms;
}

void FittedText::draw(QPainter &painter, const QRectF &boxDevice, qreal pixelsPerMm) const
{
    const qreal scale = pixelsPerMm / kReferencePxPerMm;
    const qreal height = m_document->size().height() * scale;
    qreal top = boxDevice.top();
    if (m_style.alignment & Qt::AlignVCenter)
        top += (boxDevice.height() - height) / 2;
    else if (m_style.alignment & Qt::AlignBottom)
        top += boxDevice.height() - height;

    painter.save();
    painter.setClipRect(boxDevice, Qt::IntersectClip);
    painter.translate(boxDevice.left() + kSideGapMm * pixelsPerMm, top);
    painter.scale(scale, scale);
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette.setColor(QPalette::Text, m_style.color);
    m_document->documentLayout()->draw(&painter, context);
    painter.restore();
}

qreal FittedText::heightAtStyleSize(const QString &text, const ReportStyle &style, qreal boxWidthMm)
{
    ReportStyle unshrunk = style;
    unshrunk.wordWrap = true;
    FittedText fitted(text, unshrunk, QSizeF(boxWidthMm, 0));
    fitted.setAt(style.fontSize / kMmPerPoint);
    return fitted.neededHeight() / kReferencePxPerMm;
}

const FittedText &FittedTextCache::fitted(const QString &text, const ReportStyle &style, const QSizeF &boxMm)
{
    constexpr int kMostKept = 2048;
    const FittingKey key{text, style.fontFamilies, style.fontSize, style.bold, style.rightToLeft, style.wordWrap,
                         style.richText, int(style.alignment), style.color.rgba(), boxMm};
    if (const auto found = m_fittings.constFind(key); found != m_fittings.cend())
        return **found;
    if (m_fittings.size() >= kMostKept)
        m_fittings.clear();
    return **m_fittings.insert(key, std::make_shared<const FittedText>(text, style, boxMm));
}

bool FittedText::canMeasure()
{
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
}

} // namespace vajh
