#pragma once

#include "reports/report_template.h"

#include <QHash>
#include <QSizeF>
#include <QTextCharFormat>
#include <QVector>

#include <memory>

class QPainter;
class QTextDocument;

namespace vajh {

// The smallest size a text is set at to make it fit its box. Figure columns are made wide enough
// for eighteen digits with their separators at this size.
inline constexpr qreal kReadableFloorPt = 8;

// How a memo's text is set in its box. A text is set at its style's size; when it does not fit
// (texts that do not wrap: one line within the width; wrapped texts: within the box's height, no
// word wider than the box) it is set smaller, down to the readable floor and never below it, except
// codes and figures (style "whole"), which are set smaller still rather than lose a digit.
// A text that does not fit even so keeps its beginning: it starts at its box's start edge (the
// right one for a right-to-left text) and its first line at the top, and is cut at its end.
// Texts are laid out at one reference resolution and drawn scaled, so preview, printer and PDF
// break every line alike and a text that fits one of them fits all.
class FittedText
{
public:
    FittedText(const QString &text, const ReportStyle &style, const QSizeF &boxMm);
    ~FittedText();
    FittedText(const FittedText &) = delete;
    FittedText &operator=(const FittedText &) = delete;

    bool fits() const { return m_fits; }
    qreal pointSize() const { return m_pointSize; }
    // The part of the text that lies inside its box: all of it when it fits, its beginning when it
    // is cut.
    QString printedText() const;
    // Draws into the box, given in device pixels, at `pixelsPerMm` device pixels per millimetre.
    void draw(QPainter &painter, const QRectF &boxDevice, qreal pixelsPerMm) const;

    // The height in millimetres a wrapped text needs at its style's size in a box that wide, for
    // bands that grow with their texts.
    static qreal heightAtStyleSize(const QString &text, const ReportStyle &style, qreal boxWidthMm);
    // Whether texts can be measured here: fonts need a GUI application.
    static bool canMeasure();

private:
    class PlainParagraph;

    QFont fontAt(qreal pointSize) const;
    bool setAt(qreal pointSize);
    // The largest size between `fitting` (which fits) and `failing` (which does not), to a tenth of
    // a point; the text is left set at it.
    void setLargestFitting(qreal fitting, qreal failing);
    int lineCount() const;
    qreal idealWidth() const; // reference pixels
    // How far a text set on one line, wider than its box, moves so that it starts at the box's
    // start edge: a right-to-left text ends to the left of the box, not the right.
    qreal startShift() const;
    qreal neededHeight() const; // reference pixels
    qreal setHeight() const;    // reference pixels, of the lines as set
    void collectSizedRuns();

    // A run of rich text with a font size of its own, in points at the designed size.
    struct SizedRun
    {
        int position = 0;
        int length = 0;
        QTextCharFormat format;
        qreal pointSize = 0;
    };

    // Rich text and texts of several paragraphs are set by a text document; a plain paragraph, by
    // far the most common text, by a layout of its own that sets it exactly as a document would.
    std::unique_ptr<QTextDocument> m_document;
    std::unique_ptr<PlainParagraph> m_plain;
    ReportStyle m_style;
    QSizeF m_room; // reference pixels inside the box's side gaps
    QVector<SizedRun> m_sizedRuns;
    qreal m_designedPointSize = 0;
    qreal m_pointSize = 0;
    bool m_fits = false;
};

// Fittings kept for one drawing of a report: documents repeat their headings, footers and fixed
// texts on every page, and each is fitted once however often it is drawn or checked. Bounded, since
// a long report's row texts are each seen only once.
class FittedTextCache
{
public:
    const FittedText &fitted(const QString &text, const ReportStyle &style, const QSizeF &boxMm);

private:
    // Everything a fitting depends on.
    struct FittingKey
    {
        QString text;
        QStringList fontFamilies;
        qreal fontSize;
        bool bold, rightToLeft, wordWrap, richText, whole;
        int alignment;
        QRgb color;
        QSizeF boxMm;

        bool operator==(const FittingKey &) const = default;
        friend size_t qHash(const FittingKey &key, size_t seed = 0)
        {
            return qHashMulti(seed, key.text, key.fontSize, key.boxMm.width(), key.boxMm.height(), key.alignment);
        }
    };
    QHash<FittingKey, std::shared_ptr<const FittedText>> m_fittings;
};

} // namespace vajh
