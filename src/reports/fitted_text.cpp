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
// Codes and figures are set this small, if need be, rather than lose a digit.
constexpr qreal kWholeFloorPt = 2;
// A blank the layout never breaks a line at (a plain blank is always a break, whatever follows it).
constexpr char16_t kNoBreakSpace = 0x00A0;

// A bracket parted from its words by a blank, as "( نام دستگاه : … )", stays on their line: no
// line starts with the closing bracket alone or ends with the opening one. The text keeps its length.
void joinBracketsToTheirWords(QString &text)
{
    for (qsizetype at = 1; at + 1 < text.size(); ++at) {
        if (text.at(at) != u' ')
            continue;
        const QChar before = text.at(at - 1);
        const QChar after = text.at(at + 1);
        const bool closing = (after == u')' || after == u']') && !before.isSpace();
        const bool opening = (before == u'(' || before == u'[') && !after.isSpace();
        if (closing || opening)
            text[at] = QChar(kNoBreakSpace);
    }
}

QString forLayout(const QString &plain)
{
    QString text = plain;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    joinBracketsToTheirWords(text);
    return text;
}

// The characters of a set line that its box shows, from the line's start: all of them, or those up
// to where the box's edge cuts it. `shift` moves the line within the room; the box shows
// [visibleLeft, visibleRight] of the room.
QString printedPartOf(const QTextLine &line, const QString &text, qreal shift, qreal visibleLeft, qreal visibleRight,
                      bool rightToLeft)
{
    const QRectF glyphs = line.naturalTextRect().translated(shift, 0);
    const QString part = text.mid(line.textStart(), line.textLength());
    if (glyphs.left() >= visibleLeft - kSlackPx && glyphs.right() <= visibleRight + kSlackPx)
        return part;
    const qreal cut = (rightToLeft ? visibleLeft : visibleRight) - shift;
    const int count = line.xToCursor(cut, QTextLine::CursorOnCharacter) - line.textStart();
    return part.left(qBound(0, count, int(part.size())));
}

// Whether a plain text is one paragraph: a text document starts a new one at each of these.
bool isOneParagraph(QStringView text)
{
    for (const QChar ch : text)
        if (ch == u'\n' || ch == u'\r' || ch == QChar::ParagraphSeparator || ch == QChar(0xfdd0) || ch == QChar(0xfdd1))
            return false;
    return true;
}

// A length as a text document keeps it: in 64ths of a pixel.
qreal asDocumentLength(qreal value)
{
    return qRound(value * 64) / 64.0;
}

} // namespace

// One paragraph of plain text, set line by line as a text document with no margins sets its only
// block: the same breaks, line places, height and ideal width, so the fitting and the page are
// those of the document. Unlike the document's, this layout keeps its glyphs, and a text is shaped
// once for each size tried instead of once more for every drawing.
class FittedText::PlainParagraph
{
public:
    PlainParagraph(const QString &text, const QTextOption &option) : m_layout(text)
    {
        m_layout.setTextOption(option);
        m_layout.setCacheEnabled(true);
    }

    void setAt(const QFont &font, qreal width)
    {
        m_layout.setFont(font);
        qreal y = 0;
        qreal bottom = 0;
        m_widest = 0;
        m_layout.beginLayout();
        for (QTextLine line = m_layout.createLine(); line.isValid(); line = m_layout.createLine()) {
            line.setLeadingIncluded(true);
            line.setLineWidth(width);
            // A line that cannot be broken within the width is given the width it needs.
            if (asDocumentLength(line.naturalTextWidth()) > asDocumentLength(width))
                line.setLineWidth(qMax(line.naturalTextWidth(), width));
            line.setPosition(QPointF(0, y));
            bottom = y + asDocumentLength(line.height());
            y += asDocumentLength(qCeil(line.ascent() + line.descent() + line.leading()));
            m_widest = qMax(m_widest, asDocumentLength(line.x() + line.naturalTextWidth()));
        }
        m_layout.endLayout();
        m_height = qMax(y, bottom);
        // Of several lines, one too wide for the box starts at the box's start edge like the others:
        // a right-to-left line ends past the box's left edge. (A text of one line is moved as a
        // whole when drawn, as a document's is.)
        if (m_layout.lineCount() > 1 && m_layout.textOption().textDirection() == Qt::RightToLeft) {
            for (int index = 0; index < m_layout.lineCount(); ++index) {
                QTextLine line = m_layout.lineAt(index);
                if (line.naturalTextWidth() > width)
                    line.setPosition(QPointF(width - line.naturalTextWidth(), line.y()));
            }
        }
    }

    qreal idealWidth() const { return m_widest; }
    qreal height() const { return m_height; }
    int lineCount() const { return m_layout.lineCount(); }
    const QTextLayout &layout() const { return m_layout; }

    void draw(QPainter &painter, const QColor &color) const
    {
        painter.setPen(color);
        m_layout.draw(&painter, QPointF(0, 0));
    }

private:
    QTextLayout m_layout;
    qreal m_widest = 0;
    qreal m_height = 0;
};

FittedText::FittedText(const QString &text, const ReportStyle &style, const QSizeF &boxMm)
    : m_style(style),
      m_room(qMax<qreal>(0, boxMm.width() - 2 * kSideGapMm) * kReferencePxPerMm, boxMm.height() * kReferencePxPerMm)
{
    QTextOption option(Qt::Alignment(style.alignment & Qt::AlignHorizontal_Mask) | Qt::AlignAbsolute);
    option.setTextDirection(style.rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    option.setWrapMode(style.wordWrap ? QTextOption::WordWrap : QTextOption::NoWrap);
    const qreal designed = style.fontSize / kMmPerPoint;
    m_designedPointSize = designed;
    const QString plain = style.richText ? QString() : forLayout(text);
    if (!style.richText && isOneParagraph(plain)) {
        m_plain = std::make_unique<PlainParagraph>(plain, option);
    } else {
        m_document = std::make_unique<QTextDocument>();
        m_document->setDocumentMargin(0);
        m_document->setUndoRedoEnabled(false);
        m_document->setDefaultTextOption(option);
        m_document->setTextWidth(m_room.width());
        if (style.richText) {
            m_document->setHtml(text);
            collectSizedRuns();
        } else {
            // The font first: the document lays its text out as it is set, and once is enough.
            m_document->setDefaultFont(fontAt(designed));
            m_document->setPlainText(plain);
        }
    }

    const qreal floor = qMin(designed, kReadableFloorPt);
    if (setAt(designed))
        return;
    if (setAt(floor)) {
        setLargestFitting(floor, designed);
        return;
    }
    // A code or a figure is never cut: below the floor rather than without a digit.
    const qreal wholeFloor = qMin(floor, kWholeFloorPt);
    if (!style.whole)
        return;
    if (setAt(wholeFloor))
        setLargestFitting(wholeFloor, floor);
    else
        setAt(floor);
}

void FittedText::setLargestFitting(qreal fitting, qreal failing)
{
    while (failing - fitting > 0.1) {
        const qreal middle = (fitting + failing) / 2;
        (setAt(middle) ? fitting : failing) = middle;
    }
    setAt(fitting);
}

int FittedText::lineCount() const
{
    if (m_plain)
        return m_plain->lineCount();
    int lines = 0;
    for (QTextBlock block = m_document->begin(); block.isValid(); block = block.next())
        lines += block.layout() ? block.layout()->lineCount() : 0;
    return lines;
}

qreal FittedText::idealWidth() const
{
    return m_plain ? m_plain->idealWidth() : m_document->idealWidth();
}

qreal FittedText::startShift() const
{
    if (m_fits || !m_style.rightToLeft || lineCount() != 1)
        return 0;
    return qMin<qreal>(0, m_room.width() - idealWidth());
}

QString FittedText::printedText() const
{
    const qreal gap = kSideGapMm * kReferencePxPerMm;
    const qreal shift = startShift();
    const bool oneLine = lineCount() == 1;
    QString printed;
    const auto addLines = [&](const QTextLayout &layout, const QString &text, qreal top) {
        for (int index = 0; index < layout.lineCount(); ++index) {
            const QTextLine line = layout.lineAt(index);
            if (!oneLine && top + line.y() + line.height() > m_room.height() + kSlackPx)
                return false; // this line and the ones after it are below the box
            printed += printedPartOf(line, text, shift, -gap, m_room.width() + gap, m_style.rightToLeft);
        }
        return true;
    };
    if (m_plain) {
        addLines(m_plain->layout(), m_plain->layout().text(), 0);
    } else {
        for (QTextBlock block = m_document->begin(); block.isValid(); block = block.next()) {
            const qreal top = m_document->documentLayout()->blockBoundingRect(block).top();
            if (!block.layout() || !addLines(*block.layout(), block.text(), top))
                break;
            if (block.next().isValid())
                printed += QLatin1Char('\n');
        }
    }
    return printed;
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
    m_pointSize = pointSize;
    if (m_plain) {
        m_plain->setAt(font, m_room.width());
        m_fits = m_plain->idealWidth() <= m_room.width() + kSlackPx && neededHeight() <= m_room.height() + kSlackPx;
        return m_fits;
    }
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

qreal FittedText::setHeight() const
{
    return m_plain ? m_plain->height() : m_document->size().height(); // the document lays the text out
}

qreal FittedText::neededHeight() const
{
    const qreal height = setHeight();
    if (lineCount() > 1)
        return height;
    return m_pointSize * kMmPerPoint * kReferencePxPerMm * kOneLineEms;
}

void FittedText::draw(QPainter &painter, const QRectF &boxDevice, qreal pixelsPerMm) const
{
    const qreal scale = pixelsPerMm / kReferencePxPerMm;
    const qreal height = setHeight() * scale;
    qreal top = boxDevice.top();
    // Lines that do not all fit start at the top, so that it is their end that the box cuts.
    const bool cutBelow = !m_fits && lineCount() > 1 && height > boxDevice.height();
    if (!cutBelow && (m_style.alignment & Qt::AlignVCenter))
        top += (boxDevice.height() - height) / 2;
    else if (!cutBelow && (m_style.alignment & Qt::AlignBottom))
        top += boxDevice.height() - height;

    painter.save();
    painter.setClipRect(boxDevice, Qt::IntersectClip);
    painter.translate(boxDevice.left() + kSideGapMm * pixelsPerMm + startShift() * scale, top);
    painter.scale(scale, scale);
    if (m_plain) {
        m_plain->draw(painter, m_style.color);
    } else {
        QAbstractTextDocumentLayout::PaintContext context;
        context.palette.setColor(QPalette::Text, m_style.color);
        m_document->documentLayout()->draw(&painter, context);
    }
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
                         style.richText, style.whole, int(style.alignment), style.color.rgba(), boxMm};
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
