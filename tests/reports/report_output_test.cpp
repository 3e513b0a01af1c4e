// Drawing prepared reports: PDF text, physical alignment under a right-to-left application, preview.
#include "reports/report_documents.h"
#include "requests/amount_in_words.h"
#include "reports/report_painter.h"
#include "ui/reports/report_preview.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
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
    void nothingOverflowsUnderStress_data();
    void nothingOverflowsUnderStress();
    void theStressedLetterDrawsWhole();
    void rightToLeftTextsKeepTheirBeginning_data();
    void rightToLeftTextsKeepTheirBeginning();
    void codesAndFiguresPrintWhole_data();
    void codesAndFiguresPrintWhole();
    void overflowIsReported();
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

// pdftotext gives presentation forms and direction marks; compare the letters. A face may draw
// Arabic and Persian yeh and kaf with one glyph, which the text layer then names one way.
QString normalised(const QString &text)
{
    static const QRegularExpression marks(QStringLiteral("[\\x{202A}-\\x{202E}]"));
    return text.normalized(QString::NormalizationForm_KC)
        .remove(marks)
        .replace(QChar(0x064A), QChar(0x06CC))
        .replace(QChar(0x0643), QChar(0x06A9))
        .simplified();
}

// Values as long as a store lets them be: eighteen-digit amounts (which cancel to a total of
// 953,777,777,777, the longest realistic words), a 250-character source title, a long agency name
// and branch.
const QString kLongHeader = QStringLiteral("( نام دستگاه : 1301 اداره کل نوسازی، توسعه و تجهیز مدارس استان خوزستان )");
const QString kLargest = QStringLiteral("999999999999999999");

QString longSourceTitle()
{
    const QString words = QStringLiteral("ساماندهی و بهسازی فضاهای آموزشی و پرورشی مدارس مناطق محروم و روستایی استان "
                                         "به همراه تجهیز کارگاه ها و آزمایشگاه های هنرستان های فنی و حرفه ای ");
    return (words + words + words).left(250);
}

ReportData stressData(const QString &document)
{
    ReportTable rows;
    rows.columns = {QStringLiteral("ID"), QStringLiteral("Cod_manb"), QStringLiteral("onvan_manb"), QStringLiteral("cod_tarh"),
                    QStringLiteral("onvan_tarh"), QStringLiteral("sh_darkhast"), QStringLiteral("tarikh"),
                    QStringLiteral("sh_hesab"), QStringLiteral("name_bank"), QStringLiteral("shobe"),
                    QStringLiteral("mablagh_darkhasti"), QStringLiteral("jazb")};
    const QStringList amounts = {kLargest, kLargest, QStringLiteral("-999999999999999999"),
                                 QStringLiteral("-999999046222222222")};
    for (int i = 0; i < 12; ++i) {
        const QString amount = i < amounts.size() ? amounts[i] : QString();
        rows.rows.append({i + 1, 2147483647, longSourceTitle(), QStringLiteral("13010012345%1").arg(i, 2, 10, QLatin1Char('0')),
                          QStringLiteral("احداث مدرسه دوازده کلاسه شهید بهشتی ناحیه یک شهرستان شماره %1").arg(i + 1),
                          2147483647 - i, QStringLiteral("96/02/20"), QStringLiteral("4001012345678901"),
                          QStringLiteral("کشاورزی"), QStringLiteral("شعبه مرکزی خیابان امام خمینی شمالی اهواز کد 1234"),
                          amount, i == 0 ? QStringLiteral("899999999999999999") : QStringLiteral("12345678901")});
    }
    const QString date = QStringLiteral("چهارشنبه : 22 شهریور 1405");
    namespace D = ReportDocuments;
    if (document == QLatin1String(D::kLetter)) {
        ReportTable fixed;
        fixed.columns = {QStringLiteral("sal"), QStringLiteral("temp1"), QStringLiteral("temp2"), QStringLiteral("temp3"),
                         QStringLiteral("temp4"), QStringLiteral("temp5")};
        const QString name = QStringLiteral("محمدرضا عبدالهی نژاد");
        fixed.rows.append({1405, name, name, name, name, name});
        return D::letter(rows, fixed, kLongHeader);
    }
    if (document == QLatin1String(D::kSources))
        return D::sourcesList(rows, kLongHeader, date);
    if (document == QLatin1String(D::kProjects))
        return D::projectsList(rows, kLongHeader, date);
    if (document == QLatin1String(D::kRequests))
        return D::requestsList(rows, kLongHeader, date);
    return D::absorption(rows, kLongHeader, date);
}

// A word of a PDF page as pdftotext -bbox reads it: each Persian letter its own word, a run of
// digits whole; its box in millimetres from the paper's top left, its text normalised.
struct PdfWord
{
    QString text;
    QRectF mm;
};

QVector<PdfWord> pdfWords(const QString &pdf, int page)
{
    QProcess process;
    process.start(QStandardPaths::findExecutable(QStringLiteral("pdftotext")),
                  {QStringLiteral("-bbox"), QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                   QString::number(page), pdf, QStringLiteral("-")});
    if (!process.waitForFinished())
        return {};
    const QString html = QString::fromUtf8(process.readAllStandardOutput());
    QVector<PdfWord> words;
    static const QRegularExpression wordPattern(QStringLiteral(
        "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    const qreal mmPerPoint = 25.4 / 72;
    for (auto it = wordPattern.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        words.append({normalised(m.captured(5)), QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()) * mmPerPoint,
                                                        QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()) * mmPerPoint)});
    }
    return words;
}

// The words whose middle lies in a box (millimetres from the paper's top left), right to left, then
// top to bottom by line.
QVector<PdfWord> wordsIn(const QVector<PdfWord> &words, const QRectF &box)
{
    QVector<PdfWord> inside;
    for (const PdfWord &word : words)
        if (box.contains(word.mm.center()))
            inside.append(word);
    std::sort(inside.begin(), inside.end(), [](const PdfWord &a, const PdfWord &b) {
        if (qAbs(a.mm.center().y() - b.mm.center().y()) > 1.5)
            return a.mm.center().y() < b.mm.center().y();
        return a.mm.center().x() > b.mm.center().x();
    });
    return inside;
}

// A letter of one line in which only the texts given print: its project title, one signatory
// (temp1 to temp5) and the header.
PreparedReport letterOf(const QString &title, const QString &signatory, const QString &name, const QString &header)
{
    ReportTable lines;
    lines.columns = {QStringLiteral("onvan_tarh")};
    lines.rows.append({title});
    ReportTable fixed;
    fixed.columns = {QStringLiteral("sal"), signatory};
    fixed.rows.append({1405, name});
    return ReportLayout::prepare(ReportTemplate::load(QStringLiteral("letter"), noOverrides()->path()),
                                 D::letter(lines, fixed, header));
}

// `rows` projects or request lines of the longest number and the largest amount.
ReportData largestFigures(const QString &document, int rows)
{
    ReportTable table;
    table.columns = {QStringLiteral("Cod_manb"), QStringLiteral("onvan_manb"), QStringLiteral("cod_tarh"), QStringLiteral("onvan_tarh"),
                     QStringLiteral("jazb"), QStringLiteral("mablagh_darkhasti")};
    for (int i = 0; i < rows; ++i)
        table.rows.append({1, QStringLiteral("استانی"), QStringLiteral("12345678901234567890"), QStringLiteral("طرح"), kLargest, kLargest});
    if (document == QLatin1String(D::kLetter))
        return D::letter(table, {}, kHeader);
    if (document == QLatin1String(D::kProjects))
        return D::projectsList(table, kHeader, QString());
    return D::absorption(table, kHeader, QString());
}

// Lengths of the list templates, given in 1/96 inch, as millimetres from the paper's left edge.
qreal pxFromPaper(qreal px)
{
    return 10 + px * 25.4 / 96;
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
    // It opens with the whole width of the letter's landscape page in view, the date and number too.
    auto *area = preview.findChild<QScrollArea *>(QStringLiteral("PageArea"));
    const QWidget *page = preview.findChild<QWidget *>(QStringLiteral("PageView"));
    QVERIFY2(page->width() <= area->viewport()->width() && page->width() >= area->viewport()->width() - 40,
             qPrintable(QStringLiteral("page %1 px in %2 px").arg(page->width()).arg(area->viewport()->width())));
    QVERIFY(preview.zoom() < 1.0);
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
    preview.setZoom(1);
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
    QVERIFY(preview.findChild<QLabel *>(QStringLiteral("StatusLabel"))->text().contains(QDir::toNativeSeparators(pdf)));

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
    printer.setFullPage(true);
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
    QTest::newRow("requests") << "requests" << false << false << false;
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
    const ReportPreview::Runner lookAtPreview = [&](ReportPreview &preview) {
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

        // Every document is a list of rows: "ذخیره اکسل" saves it as a workbook beside its PDF copy.
        auto *workbook = preview.findChild<QPushButton *>(QStringLiteral("WorkbookButton"));
        QVERIFY(workbook);
        QCOMPARE(workbook->text(), QStringLiteral("ذخیره اکسل"));
        QVERIFY(workbook->isEnabled());
        workbook->click();
        const QString xlsx = dir.filePath(document + QStringLiteral(".xlsx"));
        QFile saved(xlsx);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.read(2), QByteArray("PK"));
        QVERIFY(preview.findChild<QLabel *>(QStringLiteral("StatusLabel"))
                    ->text()
                    .contains(QDir::toNativeSeparators(xlsx)));
        // A kept report opened in its place is not the document the workbook is made of.
        if (open) {
            QVERIFY(preview.openPrepared(dir.filePath(document + QStringLiteral(".vjr"))));
            QVERIFY(!workbook->isEnabled());
        }
    };
    ReportPreview::runDocument(document, ReportData{}, pdf, nullptr, lookAtPreview);
    QVERIFY(ran);
    QVERIFY(QFile::exists(pdf));
}

void ReportOutputTest::nothingOverflowsUnderStress_data()
{
    QTest::addColumn<QString>("document");
    for (const char *document : {D::kSources, D::kProjects, D::kLetter, D::kAbsorption, D::kAbsorptionGrouped, D::kRequests})
        QTest::newRow(document) << QString::fromLatin1(document);
}

void ReportOutputTest::nothingOverflowsUnderStress()
{
    QFETCH(QString, document);
    const PreparedReport report =
        ReportLayout::prepare(ReportTemplate::load(document, noOverrides()->path()), stressData(document));
    const QStringList overflowing = ReportPainter::overflowingTexts(report);
    QVERIFY2(overflowing.isEmpty(), qPrintable(overflowing.join(QLatin1Char('\n'))));
    // Bands stay on their page, and no text box runs into another (the header text beside the heading).
    for (const PreparedPage &page : report.pages) {
        QVector<const PreparedItem *> memos;
        for (const PreparedItem &item : page.items) {
            QVERIFY2(item.rect.bottom() <= report.pageSize.height() - 9.9, qPrintable(item.name));
            if (item.kind == ReportItem::Kind::Memo && item.style.visible && !item.text.isEmpty())
                memos.append(&item);
        }
        for (const PreparedItem *a : memos)
            for (const PreparedItem *b : memos) {
                const QRectF shared = a->rect.intersected(b->rect);
                QVERIFY2(a == b || shared.width() < 0.3 || shared.height() < 0.3,
                         qPrintable(a->name + QLatin1Char('/') + b->name));
            }
    }
}

// What the letter prints, read back from the PDF: the words whole, every figure on one line and
// within its column.
void ReportOutputTest::theStressedLetterDrawsWhole()
{
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty())
        QSKIP("pdftotext is not installed");
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("letter.pdf"));
    const PreparedReport report = ReportLayout::prepare(ReportTemplate::load(QStringLiteral("letter"), noOverrides()->path()),
                                                        stressData(QStringLiteral("letter")));
    QVERIFY(ReportPainter::writePdf(report, pdf));
    const QVector<PdfWord> words = pdfWords(pdf, 1);
    QVERIFY(!words.isEmpty());
    const auto find = [&](const QString &text) {
        QVector<PdfWord> found;
        for (const PdfWord &word : words)
            if (word.text == text)
                found.append(word);
        return found;
    };
    // The total in figures is one word: never wrapped at a comma.
    QCOMPARE(find(QStringLiteral("953,777,777,777")).size(), 3); // the sentence and both page sums
    // The total in words is printed to its last word.
    QProcess process;
    process.start(pdftotext, {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    QVERIFY(process.waitForFinished());
    const QString text = normalised(QString::fromUtf8(process.readAllStandardOutput()));
    QVERIFY(text.contains(normalised(AmountInWords(953777777777))));
    // Each amount lies within its column ("مبلغ" 101.7-133.6 mm, "مبلغ خالص پرداختي" 38.3-78.5 mm, from
    // the band's left edge 10 mm in).
    const QVector<PdfWord> largest = find(QStringLiteral("999,999,999,999,999,999"));
    QCOMPARE(largest.size(), 4); // two lines, two columns
    for (const PdfWord &word : largest) {
        const bool inAmount = word.mm.left() >= 111.7 && word.mm.right() <= 143.6;
        const bool inNet = word.mm.left() >= 48.3 && word.mm.right() <= 88.5;
        QVERIFY2(inAmount || inNet, qPrintable(QStringLiteral("%1-%2").arg(word.mm.left()).arg(word.mm.right())));
    }
}

// Read back from the PDF: a right-to-left text starts at its box's right edge, the paragraph's
// direction being the letter's whatever letter the text starts with; it wraps or shrinks to fit, and
// where it cannot, only its end is cut. No line holds a bracket alone.
void ReportOutputTest::rightToLeftTextsKeepTheirBeginning_data()
{
    QTest::addColumn<QString>("memo");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("cut");
    const QString title = QStringLiteral("احداث ساختمان آموزشی دوازده کلاسه شهید بهشتی ناحیه یک شهرستان اهواز به همراه "
                                         "سالن ورزشی چندمنظوره و نمازخانه همراه با محوطه سازی");
    QTest::newRow("a project title far wider than its column") << "Memo52" << title << true;
    QTest::newRow("a signatory of 62 characters")
        << "Memo66" << QStringLiteral("سید محمدرضا عبدالهی نژاد دهکردی اصفهانی کارشناس ارشد امور مالی") << false;
    QTest::newRow("a signatory starting with Latin letters") << "Memo64" << QStringLiteral("Dr. Karimi محمدرضا کریمی") << false;
    QTest::newRow("the demo agency's header") << "Memo32" << QStringLiteral("( نام دستگاه : 2143 اداره کل نوسازی مدارس استان )")
                                              << false;
    QTest::newRow("a header with a Latin name")
        << "Memo32" << QStringLiteral("( نام دستگاه : 9999 ABC Engineering اداره کل نوسازی، توسعه و تجهیز مدارس استان خوزستان )")
        << false;
}

void ReportOutputTest::rightToLeftTextsKeepTheirBeginning()
{
    QFETCH(QString, memo);
    QFETCH(QString, text);
    QFETCH(bool, cut);
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext is not installed");
    const QHash<QString, QString> signatories{{QStringLiteral("Memo64"), QStringLiteral("temp2")},
                                              {QStringLiteral("Memo66"), QStringLiteral("temp1")}};
    const PreparedReport report = letterOf(memo == QLatin1String("Memo52") ? text : QString(),
                                           signatories.value(memo, QStringLiteral("temp1")), signatories.contains(memo) ? text : QString(),
                                           memo == QLatin1String("Memo32") ? text : QString());
    QRectF box;
    for (const PreparedItem &item : report.pages.first().items)
        if (item.name == memo)
            box = item.rect;
    QVERIFY(!box.isNull());
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("letter.pdf"));
    QVERIFY(ReportPainter::writePdf(report, pdf));
    // The box's lines, and what a cut text would print beyond the box's edges.
    const QVector<PdfWord> words = wordsIn(pdfWords(pdf, 1), box.adjusted(cut ? -60 : -8, 0, 8, 0));
    QVERIFY(!words.isEmpty());
    constexpr qreal kSlack = 0.3;
    for (const PdfWord &word : words)
        QVERIFY2(word.mm.right() <= box.right() + kSlack, qPrintable(word.text));
    const bool beyondLeft = std::any_of(words.cbegin(), words.cend(),
                                        [&](const PdfWord &word) { return word.mm.left() < box.left() - kSlack; });
    QCOMPARE(beyondLeft, cut);

    // The text's first word stands at the right of its first line: the first letter of a Persian
    // word, or a Latin word right of every Persian letter (a Latin run reads left to right inside).
    static const QRegularExpression bracketsAndBlanks(QStringLiteral("^[()\\[\\] ]+"));
    const QString firstWord = QString(text).remove(bracketsAndBlanks).section(QLatin1Char(' '), 0, 0);
    const bool latin = firstWord.at(0).script() == QChar::Script_Latin;
    const auto first = std::find_if(words.cbegin(), words.cend(), [&](const PdfWord &word) {
        return latin ? word.text == firstWord : !QString(word.text).remove(bracketsAndBlanks).isEmpty();
    });
    QVERIFY(first != words.cend());
    if (latin) {
        for (const PdfWord &word : words)
            if (qAbs(word.mm.center().y() - first->mm.center().y()) <= 1.5 && word.text.at(0).script() != QChar::Script_Latin)
                QVERIFY2(word.mm.center().x() < first->mm.center().x(), qPrintable(word.text));
    } else {
        QVERIFY2(firstWord.startsWith(first->text.left(1)), qPrintable(first->text));
    }
    if (cut) {
        QVERIFY(first->mm.right() > box.right() - 1.5); // from the right edge, inside the box's gap
        const QStringList overflowing = ReportPainter::overflowingTexts(report);
        QCOMPARE(overflowing.size(), 1);
        QVERIFY2(overflowing.first().contains(memo + QStringLiteral(" does not fit its box and is cut: it prints \"")
                                              + text.left(30)),
                 qPrintable(overflowing.first()));
    } else {
        QVERIFY2(ReportPainter::overflowingTexts(report).isEmpty(), qPrintable(ReportPainter::overflowingTexts(report).join('\n')));
    }
    // The last line is more than a bracket.
    const qreal lastLine = words.last().mm.center().y();
    QStringList lastWords;
    for (const PdfWord &word : words)
        if (qAbs(word.mm.center().y() - lastLine) <= 1.5)
            lastWords.append(word.text);
    QVERIFY2(lastWords.size() > 1, qPrintable(lastWords.join(QLatin1Char(' '))));
}

// Codes and figures print whole within their columns, read back from the PDF: a 20-character
// project number, eighteen-digit amounts and sums beyond them.
void ReportOutputTest::codesAndFiguresPrintWhole_data()
{
    QTest::addColumn<QString>("document");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("figure");
    QTest::addColumn<int>("count"); // how often the figure prints within the column
    QTest::addColumn<qreal>("left"); // the column, in millimetres from the paper's left edge
    QTest::addColumn<qreal>("right");
    const QString number = QStringLiteral("12345678901234567890");
    const QString largest = QStringLiteral("999,999,999,999,999,999");
    const QString twoLargest = QStringLiteral("1,999,999,999,999,999,998");
    QTest::newRow("projects: number") << "projects" << 1 << number << 1 << pxFromPaper(567) << pxFromPaper(697.93);
    QTest::newRow("absorption: number") << "absorption" << 1 << number << 1 << pxFromPaper(567) << pxFromPaper(697.93);
    QTest::newRow("absorption: amount and total") << "absorption" << 1 << largest << 2 << pxFromPaper(6.28) << pxFromPaper(185);
    QTest::newRow("absorption: total of 19 digits") << "absorption" << 2 << twoLargest << 1 << pxFromPaper(6.28) << pxFromPaper(185);
    QTest::newRow("grouped: sums of 20 digits") << "absorption-grouped" << 11 << QStringLiteral("10,999,999,999,999,999,989") << 2
                                               << pxFromPaper(6.28) << pxFromPaper(185);
    QTest::newRow("letter: number") << "letter" << 1 << number << 1 << 245.0 << 275.0;
    QTest::newRow("letter: amount and page sum") << "letter" << 1 << largest << 2 << 111.7 << 143.6;
    QTest::newRow("letter: net amount and page sum") << "letter" << 1 << largest << 2 << 48.3 << 88.5;
    QTest::newRow("letter: page sum of 19 digits") << "letter" << 2 << twoLargest << 1 << 111.7 << 143.6;
}

void ReportOutputTest::codesAndFiguresPrintWhole()
{
    QFETCH(QString, document);
    QFETCH(int, rows);
    QFETCH(QString, figure);
    QFETCH(int, count);
    QFETCH(qreal, left);
    QFETCH(qreal, right);
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext is not installed");
    const PreparedReport report =
        ReportLayout::prepare(ReportTemplate::load(document, noOverrides()->path()), largestFigures(document, rows));
    QVERIFY2(ReportPainter::overflowingTexts(report).isEmpty(), qPrintable(ReportPainter::overflowingTexts(report).join('\n')));
    QTemporaryDir dir;
    const QString pdf = dir.filePath(document + QStringLiteral(".pdf"));
    QVERIFY(ReportPainter::writePdf(report, pdf));
    int inColumn = 0;
    for (int page = 1; page <= report.pageCount(); ++page) {
        for (const PdfWord &word : pdfWords(pdf, page)) {
            if (word.text != figure || word.mm.right() < left || word.mm.left() > right)
                continue;
            QVERIFY2(word.mm.left() >= left && word.mm.right() <= right,
                     qPrintable(QStringLiteral("%1-%2").arg(word.mm.left()).arg(word.mm.right())));
            ++inColumn;
        }
    }
    QCOMPARE(inColumn, count);
}

void ReportOutputTest::overflowIsReported()
{
    PreparedReport report = letter(1);
    PreparedItem *title = nullptr;
    PreparedItem *number = nullptr;
    for (PreparedItem &item : report.pages.first().items) {
        if (item.name == QLatin1String("Memo52"))
            title = &item;
        if (item.name == QLatin1String("Memo51"))
            number = &item;
    }
    QVERIFY(title && number);
    QVERIFY(ReportPainter::overflowingTexts(report).isEmpty());
    // A code far wider than its column is set smaller rather than cut: not reported.
    number->text = QString(60, QLatin1Char('9'));
    QVERIFY(ReportPainter::overflowingTexts(report).isEmpty());
    // A title far wider than its column even at the smallest readable size.
    title->text = QStringLiteral("احداث ساختمان آموزشی و اداری ").repeated(4).left(100);
    const QStringList overflowing = ReportPainter::overflowingTexts(report);
    QCOMPARE(overflowing.size(), 1);
    QVERIFY(overflowing.first().contains(QStringLiteral("Memo52")));
    QVERIFY2(overflowing.first().contains(QStringLiteral("prints \"احداث ساختمان آموزشی")), qPrintable(overflowing.first()));
    QVERIFY2(overflowing.first().contains(QStringLiteral("of 100 characters")), qPrintable(overflowing.first()));
    QStringList drawn;
    QImage image(100, 100, QImage::Format_RGB32);
    QPainter painter(&image);
    ReportPainter::paint(painter, report.pages.first(), 1, &drawn);
    QCOMPARE(drawn.size(), 1);

    // Painting a whole document fits each repeated text once; the same text in a box wide enough
    // for it must not take the narrow box's fitting, and each page is named as it is checked.
    PreparedPage widened = report.pages.first();
    for (PreparedItem &item : widened.items)
        if (item.name == QLatin1String("Memo52"))
            item.rect.setWidth(250);
    report.pages = {report.pages.first(), widened, report.pages.first()};
    const QStringList expected = ReportPainter::overflowingTexts(report);
    QCOMPARE(expected.size(), 2);
    QVERIFY(expected.at(0).startsWith(QStringLiteral("page 1: ")));
    QVERIFY(expected.at(1).startsWith(QStringLiteral("page 3: ")));
    QTemporaryDir folder;
    QPdfWriter writer(folder.filePath(QStringLiteral("letter.pdf")));
    QStringList painted;
    QVERIFY(ReportPainter::paintAll(report, writer, &painted));
    QCOMPARE(painted, expected);
}

QTEST_MAIN(ReportOutputTest)
#include "report_output_test.moc"
