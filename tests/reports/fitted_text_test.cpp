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

ReportStyle styleOf(bool wordWrap, int alignment, bool rightToLeft)
{
    ReportStyle style;
    style.fontFamilies = {QStringLiteral("B Nazanin")};
    style.fontSize = 5;
    style.wordWrap = wordWrap;
    style.alignment = Qt::Alignment(alignment);
    style.rightToLeft = rightToLeft;
    return style;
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
        const ReportStyle style = styleOf(wordWrap, alignment, rightToLeft);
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

    // A right-to-left text that cannot fit keeps its beginning: each line starts at the box's right
    // edge, a word wider than the box included, and the first lines are the ones that print.
    void aCutTextKeepsItsBeginning_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QSizeF>("boxMm");
        QTest::addColumn<bool>("wordWrap");
        QTest::addColumn<bool>("tooTall");
        const QString word = QStringLiteral("کلمه‌ای‌بسیاربلندبدون‌فاصله‌که‌جانمی‌شود");
        QTest::newRow("one line") << QStringLiteral("احداث ساختمان آموزشی ").repeated(6) << QSizeF(40, 7) << false << false;
        QTest::newRow("a long word after a short one") << QStringLiteral("طرح ") + word << QSizeF(20, 12) << true << false;
        QTest::newRow("more lines than the box holds") << QStringLiteral("احداث ساختمان آموزشی ").repeated(12) << QSizeF(30, 9)
                                                       << true << true;
    }

    void aCutTextKeepsItsBeginning()
    {
        QFETCH(QString, text);
        QFETCH(QSizeF, boxMm);
        QFETCH(bool, wordWrap);
        QFETCH(bool, tooTall);
        const FittedText fitted(text, styleOf(wordWrap, Qt::AlignRight | Qt::AlignVCenter, true), boxMm);
        QVERIFY(!fitted.fits());
        const QString printed = fitted.printedText();
        QVERIFY(!printed.isEmpty() && printed.size() < text.size());
        QVERIFY2(text.startsWith(printed), qPrintable(printed));
        // Ink reaches the box's right edge, within its side gap, in the top and bottom rows of pixels
        // that hold text.
        const QImage image = drawn(fitted, boxMm);
        QList<int> inkedRows;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < 128) {
                    inkedRows.append(y);
                    break;
                }
        QVERIFY(!inkedRows.isEmpty());
        const int rightmostInk = [&] {
            int rightmost = 0;
            for (int y : inkedRows)
                for (int x = image.width() - 1; x > rightmost; --x)
                    if (qGray(image.pixel(x, y)) < 128)
                        rightmost = x;
            return rightmost;
        }();
        QVERIFY2(rightmostInk >= image.width() - 1 - int(kPixelsPerMm), qPrintable(QString::number(rightmostInk)));
        if (tooTall)
            // From the top, not centred: the first line prints. Its ink starts within 1.5 mm of the
            // box's top (Windows' font engine sets the same face some 0.2 mm lower than Linux's).
            QVERIFY2(inkedRows.first() <= int(1.5 * kPixelsPerMm), qPrintable(QString::number(inkedRows.first())));
    }
};

QTEST_MAIN(FittedTextTest)
#include "fitted_text_test.moc"
