// Drawing prepared reports: PDF text, physical alignment under a right-to-left application, preview.
#include "reports/report_documents.h"
#include "reports/report_painter.h"
#include "reports/report_preview.h"

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace vajh;
namespace D = ReportDocuments;

class ReportOutputTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void persianTextSurvivesInThePdf();
    void alignmentIsPhysical();
    void unwritablePdfLeavesNothing();
    void previewNavigatesAndZooms();
    void previewSearchesAndSaves();
    void documentPreviews_data();
    void documentPreviews();
};

namespace {

QTemporaryDir *noOverrides()
{
    static QTemporaryDir dir;
    return &dir;
}

const QString kHeader = QStringLiteral("( نام دستگاه : 1301 اداره کل نوسازی مدارس )");

PreparedReport letter(int lines)
{
    ReportTable rows;
    rows.columns = {QStringLiteral("cod_tarh"), QStringLiteral("onvan_tarh"), QStringLiteral("sh_darkhast"),
                    QStringLiteral("tarikh"), QStringLiteral("onvan_manb"), QStringLiteral("mablagh_darkhasti")};
    for (int i = 0; i < lines; ++i)
        rows.rows.append({QString::number(1301000 + i), QStringLiteral("احداث مدرسه شماره %1").arg(i + 1), 1234,
                          QStringLiteral("96/02/20"), QStringLiteral("ساماندهی گلزار شهدا"), qlonglong(2500000)});
    ReportTable fixed;
    fixed.columns = {QStringLiteral("sal"), QStringLiteral("temp1")};
    fixed.rows.append({1396, QStringLiteral("علی احمدی")});
    return ReportLayout::prepare(ReportTemplate::load(QStringLiteral("letter"), noOverrides()->path()),
                                 D::letter(rows, fixed, kHeader));
}

// pdftotext gives presentation forms and direction marks; compare the letters.
QString normalised(const QString &text)
{
    static const QRegularExpression marks(QStringLiteral("[\\x{202A}-\\x{202E}]"));
    return text.normalized(QString::NormalizationForm_KC).remove(marks).simplified();
}

} // namespace

void ReportOutputTest::initTestCase()
{
    // Windows of the program run right to left; drawing must not mirror the templates' sides.
    qApp->setLayoutDirection(Qt::RightToLeft);
}

void ReportOutputTest::persianTextSurvivesInThePdf()
{
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty())
        QSKIP("pdftotext is not installed");
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("letter.pdf"));
    const PreparedReport report = letter(12);
    QVERIFY(ReportPainter::writePdf(report, pdf));
    QProcess process;
    process.start(pdftotext, {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    QVERIFY(process.waitForFinished());
    const QString raw = QString::fromUtf8(process.readAllStandardOutput());
    QCOMPARE(raw.count(QLatin1Char('\f')), 2); // two pages
    const QString text = normalised(raw);
    const QStringList expected = {
        report.pages[0].text(QStringLiteral("Memo1")), report.pages[0].text(QStringLiteral("Memo2")),
        report.pages[0].text(QStringLiteral("Memo39")), QStringLiteral("اداره کل نوسازی مدارس"),
        QStringLiteral("احداث مدرسه شماره 12"), QStringLiteral("ساماندهی گلزار شهدا"), QStringLiteral("1,234"),
        QStringLiteral("30,000,000"), QStringLiteral("علی احمدی")};
    for (const QString &phrase : expected) {
        QVERIFY(!phrase.isEmpty());
        QVERIFY2(text.contains(normalised(phrase)), qPrintable(phrase));
    }
}

void ReportOutputTest::alignmentIsPhysical()
{
    ReportTable sources;
    sources.columns = {QStringLiteral("Cod_manb"), QStringLiteral("onvan_manb")};
    sources.rows.append({1, QStringLiteral("استانی")});
    const PreparedReport report = ReportLayout::prepare(
        ReportTemplate::load(QStringLiteral("sources"), noOverrides()->path()), D::sourcesList(sources, kHeader, QStringLiteral("1405")));
    const qreal scale = 8; // pixels per millimetre
    QImage image(qCeil(report.pageSize.width() * scale), qCeil(report.pageSize.height() * scale), QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        ReportPainter::paint(painter, report.pages.first(), scale);
    }
    auto ink = [&](const QString &name, qreal from, qreal to) { // share of the memo's width, 0 = left
        for (const PreparedItem &item : report.pages.first().items) {
            if (item.name != name)
                continue;
            const QRect r(qRound(item.rect.x() * scale), qRound(item.rect.y() * scale), qRound(item.rect.width() * scale),
                          qRound(item.rect.height() * scale));
            int dark = 0;
            for (int y = r.top() + r.height() / 5; y < r.bottom() - r.height() / 5; ++y) // clear of frames
                for (int x = r.left() + int(r.width() * from); x < r.left() + int(r.width() * to); ++x)
                    if (qGray(image.pixel(x, y)) < 160)
                        ++dark;
            return dark;
        }
        return -1;
    };
    // The date and the row's title are right-aligned: ink on the right, none on the left.
    QVERIFY(ink(QStringLiteral("Memo7"), 0.8, 1.0) > 0);
    QCOMPARE(ink(QStringLiteral("Memo7"), 0.0, 0.5), 0);
    QVERIFY(ink(QStringLiteral("Memo24"), 0.9, 1.0) > 0);
    QCOMPARE(ink(QStringLiteral("Memo24"), 0.0, 0.5), 0);
    // The centred code leaves both ends clear.
    QVERIFY(ink(QStringLiteral("Memo23"), 0.4, 0.6) > 0);
    QCOMPARE(ink(QStringLiteral("Memo23"), 0.0, 0.2), 0);
    // The grey strip behind the column titles is filled.
    for (const PreparedItem &item : report.pages.first().items)
        if (item.name == QLatin1String("Shape4"))
            QCOMPARE(image.pixelColor(QPointF(item.rect.left() + 2, item.rect.top() + 1).toPoint() * scale).name(),
                     QStringLiteral("#f2f2f2"));
}

void ReportOutputTest::unwritablePdfLeavesNothing()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("missing/folder/letter.pdf"));
    QString error;
    QVERIFY(!ReportPainter::writePdf(letter(1), path, &error));
    QVERIFY(error.contains(QStringLiteral("letter.pdf")));
    QVERIFY(!QFile::exists(path));
    QVERIFY(!QFile::exists(path + QStringLiteral(".part")));
}

void ReportOutputTest::previewNavigatesAndZooms()
{
    ReportPreview preview(letter(20), ReportPreview::Print | ReportPreview::Zoom | ReportPreview::Navigate);
    preview.show();
    QCOMPARE(preview.zoom(), 1.0);
    QCOMPARE(preview.currentPage(), 0);
    auto *first = preview.findChild<QPushButton *>(QStringLiteral("FirstPage"));
    auto *prior = preview.findChild<QPushButton *>(QStringLiteral("PriorPage"));
    auto *next = preview.findChild<QPushButton *>(QStringLiteral("NextPage"));
    auto *last = preview.findChild<QPushButton *>(QStringLiteral("LastPage"));
    auto *label = preview.findChild<QLabel *>(QStringLiteral("PageLabel"));
    QVERIFY(first && prior && next && last && label);
    QVERIFY(preview.findChild<QPushButton *>(QStringLiteral("PrintButton")));
    QVERIFY(!preview.findChild<QWidget *>(QStringLiteral("SearchBox"))); // only where the document offers it
    QVERIFY(!prior->isEnabled());
    QCOMPARE(label->text(), QStringLiteral("1 از 3"));
    QTest::mouseClick(next, Qt::LeftButton);
    QCOMPARE(preview.currentPage(), 1);
    QTest::mouseClick(last, Qt::LeftButton);
    QCOMPARE(preview.currentPage(), 2);
    QVERIFY(!next->isEnabled());
    QTest::keyClick(&preview, Qt::Key_PageUp);
    QCOMPARE(preview.currentPage(), 1);
    QTest::mouseClick(first, Qt::LeftButton);
    QCOMPARE(preview.currentPage(), 0);

    auto *zoom = preview.findChild<QComboBox *>(QStringLiteral("ZoomBox"));
    QVERIFY(zoom);
    QCOMPARE(zoom->currentText(), QStringLiteral("100 %"));
    QWidget *view = preview.findChild<QWidget *>(QStringLiteral("PageView"));
    const int width100 = view->width();
    // A4 landscape at the screen's resolution.
    QCOMPARE(width100, qCeil(297 * view->logicalDpiX() / 25.4));
    preview.setZoom(2);
    QCOMPARE(view->width(), qCeil(297 * 2 * view->logicalDpiX() / 25.4));
}

void ReportOutputTest::previewSearchesAndSaves()
{
    QTemporaryDir dir;
    ReportPreview preview(letter(20), ReportPreview::Print | ReportPreview::Navigate | ReportPreview::Search);
    QVERIFY(preview.findChild<QWidget *>(QStringLiteral("SearchBox")));
    QVERIFY(preview.find(QStringLiteral("احداث مدرسه شماره 15")));
    QCOMPARE(preview.currentPage(), 1);
    QVERIFY(preview.find(QStringLiteral("گلزار شهدا"))); // on every page: a repeated search goes on
    QCOMPARE(preview.currentPage(), 2);
    QVERIFY(!preview.find(QStringLiteral("نیست")));
    QCOMPARE(preview.currentPage(), 2);

    const QString pdf = dir.filePath(QStringLiteral("letter-1234.pdf"));
    QVERIFY(preview.savePdf(pdf));
    QCOMPARE(preview.pdfPath(), pdf);
    QVERIFY(preview.findChild<QLabel *>(QStringLiteral("StatusLabel"))->text().contains(pdf));

    // Beside the PDF the prepared report is kept, and a later preview opens it again as it was.
    ReportPreview later(letter(1), ReportPreview::Open | ReportPreview::Navigate);
    later.savePdf(dir.filePath(QStringLiteral("letter-7.pdf")));
    QCOMPARE(later.savedReports().size(), 2);
    QVERIFY(later.savedReports().contains(dir.filePath(QStringLiteral("letter-1234.vjr"))));
    QVERIFY(later.openPrepared(dir.filePath(QStringLiteral("letter-1234.vjr"))));
    QCOMPARE(later.report().pageCount(), 3);
    QCOMPARE(later.currentPage(), 0);
    for (int p = 0; p < 3; ++p) {
        const PreparedPage &kept = later.report().pages[p];
        const PreparedPage &original = preview.report().pages[p];
        QCOMPARE(kept.rows, original.rows);
        QCOMPARE(kept.items.size(), original.items.size());
        for (int i = 0; i < kept.items.size(); ++i) {
            QCOMPARE(kept.items[i].text, original.items[i].text);
            QCOMPARE(kept.items[i].rect, original.items[i].rect);
            QCOMPARE(kept.items[i].style.alignment, original.items[i].style.alignment);
            QCOMPARE(kept.items[i].style.fill, original.items[i].style.fill);
        }
    }
    QFile damaged(dir.filePath(QStringLiteral("damaged.vjr")));
    QVERIFY(damaged.open(QIODevice::WriteOnly));
    damaged.write("{\"version\": 1, \"pages\": [");
    damaged.close();
    QVERIFY(!later.openPrepared(damaged.fileName()));
    QCOMPARE(later.report().pageCount(), 3); // what was shown stays
    QVERIFY(later.findChild<QLabel *>(QStringLiteral("StatusLabel"))->text().contains(QStringLiteral("damaged.vjr")));

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("printed.pdf")));
    QVERIFY(preview.printTo(printer));
    QFile printed(dir.filePath(QStringLiteral("printed.pdf")));
    QVERIFY(printed.open(QIODevice::ReadOnly));
    QVERIFY(printed.read(5) == "%PDF-");
}

void ReportOutputTest::documentPreviews_data()
{
    QTest::addColumn<QString>("document");
    QTest::addColumn<bool>("search");
    QTest::addColumn<bool>("tools");
    QTest::addColumn<bool>("open");
    QTest::newRow("sources") << "sources" << false << false << false;
    QTest::newRow("projects") << "projects" << false << true << false;
    QTest::newRow("letter") << "letter" << true << false << true;
    QTest::newRow("absorption") << "absorption" << true << false << true;
    QTest::newRow("absorption-grouped") << "absorption-grouped" << true << false << true;
}

void ReportOutputTest::documentPreviews()
{
    QFETCH(QString, document);
    QFETCH(bool, search);
    QFETCH(bool, tools);
    QFETCH(bool, open);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(document + QStringLiteral(".pdf"));
    bool ran = false;
    ReportPreview::setRunHook([&](ReportPreview &preview) {
        ran = true;
        QCOMPARE(preview.report().name, document);
        QCOMPARE(preview.zoom(), 1.0);
        QCOMPARE(preview.currentPage(), 0);
        QVERIFY(preview.findChild<QPushButton *>(QStringLiteral("PrintButton")));
        QVERIFY(preview.findChild<QPushButton *>(QStringLiteral("NextPage")));
        QCOMPARE(preview.findChild<QWidget *>(QStringLiteral("SearchBox")) != nullptr, search);
        QCOMPARE(preview.findChild<QWidget *>(QStringLiteral("ToolsButton")) != nullptr, tools);
        QCOMPARE(preview.findChild<QWidget *>(QStringLiteral("OpenButton")) != nullptr, open);
        QCOMPARE(preview.pdfPath(), pdf);
    });
    ReportPreview::runDocument(document, ReportData{}, pdf);
    ReportPreview::setRunHook({});
    QVERIFY(ran);
    QVERIFY(QFile::exists(pdf));
}

QTEST_MAIN(ReportOutputTest)
#include "report_output_test.moc"
