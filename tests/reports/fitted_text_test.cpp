// Setting memo texts: a plain paragraph is set by a layout of its own, and must come out exactly as
// the same paragraph set by a text document (the way rich text is set): same size chosen, same fit,
// same pixels.
#include "reports/fitted_text.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QtTest>

using namespace vajh;

namespace {

constexpr qreal kPixelsPerMm = 6;

// The same text as rich text: one paragraph of the text document, its blanks kept.
QString asRichText(const QString &plain)
{
    return QStringLiteral("<span style=\"white-space:pre-wrap\">%1</span>").arg(plain.toHtmlEscaped());
}

QImage drawn(const FittedText &text, const QSizeF &boxMm)
{
    QImage image((boxMm * kPixelsPerMm).toSize() + QSize(1, 1), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    text.draw(painter, QRectF(QPointF(0, 0), boxMm * kPixelsPerMm), kPixelsPerMm);
    return image;
}

} // namespace

class FittedTextTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void plainParagraphIsSetAsADocumentSetsIt_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QSizeF>("boxMm");
        QTest::addColumn<bool>("wordWrap");
        QTest::addColumn<int>("alignment");
        QTest::addColumn<bool>("rightToLeft");
        const QString title = QStringLiteral("احداث و تکمیل ساختمان اداری و تجهیز مرکز آموزشی شهرستان");
        const int rightMiddle = Qt::AlignRight | Qt::AlignVCenter;
        const int centreTop = Qt::AlignHCenter | Qt::AlignTop;
        QTest::newRow("fits on one line") << title << QSizeF(120, 7) << false << rightMiddle << true;
        QTest::newRow("shrunk onto one line") << title << QSizeF(70, 7) << false << rightMiddle << true;
        QTest::newRow("cut at the floor") << title + title << QSizeF(40, 7) << false << rightMiddle << true;
        QTest::newRow("wrapped onto lines") << title << QSizeF(40, 30) << true << centreTop << true;
        QTest::newRow("wrapped and shrunk") << title + QStringLiteral(" ") + title << QSizeF(40, 12) << true << rightMiddle << true;
        QTest::newRow("one word wider than the box") << QStringLiteral("کلمه‌ای‌بسیاربلندبدون‌فاصله‌که‌جانمی‌شود")
                                                     << QSizeF(20, 12) << true << rightMiddle << true;
        QTest::newRow("figures, left to right") << QStringLiteral("999,999,999,999,999,999") << QSizeF(30, 6.5) << false
                                                << int(Qt::AlignLeft | Qt::AlignBottom) << false;
        QTest::newRow("mixed scripts, tabs and blanks") << QStringLiteral("\tProject 12  عنوان  فارسی\tend ")
                                                        << QSizeF(60, 14) << true << centreTop << true;
        QTest::newRow("empty") << QString() << QSizeF(30, 6.5) << true << rightMiddle << true;
        QTest::newRow("line separator") << QStringLiteral("سطر اول") + QChar(QChar::LineSeparator) + QStringLiteral("سطر دوم")
                                        << QSizeF(30, 16) << true << rightMiddle << true;
    }

    void plainParagraphIsSetAsADocumentSetsIt()
    {
        QFETCH(QString, text);
        QFETCH(QSizeF, boxMm);
        QFETCH(bool, wordWrap);
        QFETCH(int, alignment);
        QFETCH(bool, rightToLeft);
        ReportStyle style;
        style.fontFamilies = {QStringLiteral("B Nazanin")};
        style.fontSize = 5;
        style.wordWrap = wordWrap;
        style.alignment = Qt::Alignment(alignment);
        style.rightToLeft = rightToLeft;
        ReportStyle rich = style;
        rich.richText = true;

        const FittedText plainSet(text, style, boxMm);
        const FittedText documentSet(asRichText(text), rich, boxMm);
        QCOMPARE(plainSet.pointSize(), documentSet.pointSize());
        QCOMPARE(plainSet.fits(), documentSet.fits());
        QCOMPARE(FittedText::heightAtStyleSize(text, style, boxMm.width()),
                 FittedText::heightAtStyleSize(asRichText(text), rich, boxMm.width()));
        QCOMPARE(drawn(plainSet, boxMm), drawn(documentSet, boxMm));
    }
};

QTEST_MAIN(FittedTextTest)
#include "fitted_text_test.moc"
