// Laying reports out into pages: pagination, repeated bands, sums, groups and text resolution.
#include "data/services/data_error.h"
#include "reports/report_layout.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace vajh;

// Checks how ReportLayout splits rows into pages with the fixture template, resolves texts and
// sums, and lays out groups. It also checks loading, overriding and rejection of templates.
class ReportLayoutTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void pagination_data();
    void pagination();
    void repeatedBandsAndPageNumbers();
    void pageSumsAddUpToTheTotal();
    void textsAndFormats();
    void groups();
    void emptyReport();
    void builtInTemplatesLoad_data();
    void builtInTemplatesLoad();
    void workingFolderOverridesBuiltIn();
    void malformedTemplatesAreRefused_data();
    void malformedTemplatesAreRefused();
};

namespace {

// A4 portrait, margins 10 mm: 277 mm of bands. The first page holds 22 rows (title 17, header 20,
// footer 20), later pages 23.
const char *kFixture = R"({
  "unit": "mm", "fontUnit": "pt",
  "page": {"size": "A4", "orientation": "portrait", "margins": [10, 10, 10, 10]},
  "bands": [
    {"type": "reportTitle", "height": 17, "items": [{"memo": "Title", "rect": [0, 0, 190, 10], "text": "T"}]},
    {"type": "pageHeader", "height": 20, "items": [
      {"memo": "Page", "rect": [0, 0, 40, 10], "text": "[(<Page>)] / [TotalPages]"},
      {"memo": "Standing", "rect": [40, 0, 40, 10], "text": "[rows.\"name\"]"}]},
    {"type": "masterData", "height": 10, "dataset": "rows", "items": [
      {"memo": "Line", "rect": [0, 0, 20, 10], "text": "[Line]"},
      {"memo": "Amount", "rect": [20, 0, 40, 10], "text": "[rows.\"amount\"]", "format": "#,"},
      {"memo": "Year", "rect": [60, 0, 40, 10], "text": "[other.\"sal\"]"},
      {"line": "Rule", "rect": [100, 0, 0, 10]}]},
    {"type": "pageFooter", "height": 20, "items": [
      {"memo": "PageSum", "rect": [0, 0, 40, 10], "text": "[SUM(<rows.\"amount\">)]", "format": "###,###,###"}]},
    {"type": "reportSummary", "height": 15, "items": [
      {"memo": "Total", "rect": [0, 0, 40, 10], "text": "[SUM(<rows.\"amount\">)]", "format": "#,"},
      {"memo": "Filled", "rect": [40, 0, 40, 10], "text": "designed"},
      {"memo": "Unknown", "rect": [80, 0, 40, 10], "text": "x [Nonsense()] y"}]}
  ]})";

// The fixture with a group on "grp" and a group footer of 10 mm.
QByteArray groupedFixture()
{
    // Inserts a zero-height group header on "grp" before the master band and a 10 mm group footer
    // before the page footer. The replacements match kFixture's text exactly, so changing its
    // spacing would leave the fixture ungrouped.
    QByteArray json(kFixture);
    json.replace(R"({"type": "masterData")",
                 R"({"type": "groupHeader", "height": 0, "groupBy": "grp", "items": []},
                    {"type": "masterData")");
    json.replace(R"({"type": "pageFooter")",
                 R"({"type": "groupFooter", "height": 10, "items": [
                      {"memo": "GroupSum", "rect": [0, 0, 40, 10], "text": "[SUM(<rows.\"amount\">)]", "format": "#,"}]},
                    {"type": "pageFooter")");
    return json;
}

// By default, amount i is (i+1)×1000 and every row is in group 1. The "other" table has two rows,
// so the Year memo shows which row a non-master table is read from.
ReportData rows(int count, const std::function<QVariant(int)> &amount = [](int i) { return QVariant(qlonglong(i + 1) * 1000); },
                const std::function<QVariant(int)> &group = [](int) { return QVariant(1); })
{
    ReportTable table;
    table.columns = {QStringLiteral("name"), QStringLiteral("amount"), QStringLiteral("grp")};
    for (int i = 0; i < count; ++i)
        table.rows.append({QStringLiteral("r%1").arg(i + 1), amount(i), group(i)});
    ReportTable other;
    other.columns = {QStringLiteral("sal")};
    other.rows = {{1396}, {1397}};
    ReportData data;
    data.tables.insert(QStringLiteral("rows"), table);
    data.tables.insert(QStringLiteral("other"), other);
    return data;
}

// Gives the expected row indices of a page, for example range(0, 21) for rows 0 to 20.
QVector<int> range(int from, int to) // [from, to)
{
    QVector<int> result;
    for (int i = from; i < to; ++i)
        result.append(i);
    return result;
}

} // namespace


void ReportLayoutTest::pagination_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<int>>("rowsPerPage");
    // 22 rows fill the first page's 220 mm, so the 15 mm summary moves on. 44 rows leave 237 − 220
    // = 17 mm on page two, enough for the summary. 45 rows leave 7 mm, which is not.
    QTest::newRow("none") << 0 << QList<int>{0};
    QTest::newRow("one page with summary") << 20 << QList<int>{20};
    QTest::newRow("summary moves on") << 22 << QList<int>{22, 0};
    QTest::newRow("one row over") << 23 << QList<int>{22, 1};
    QTest::newRow("summary does not fit the last gap") << 45 << QList<int>{22, 23, 0};
    QTest::newRow("summary fits the last gap") << 44 << QList<int>{22, 22};
    QTest::newRow("three pages") << 50 << QList<int>{22, 23, 5};
}

void ReportLayoutTest::pagination()
{
    QFETCH(int, count);
    QFETCH(QList<int>, rowsPerPage);
    const PreparedReport report = ReportLayout::prepare(ReportTemplate::fromJson(kFixture, QStringLiteral("t")), rows(count));
    QList<int> actual;
    int next = 0;
    // Checks that the page row indices run on from the previous page with no gap or repeat.
    for (const PreparedPage &page : report.pages) {
        actual.append(int(page.rows.size()));
        QCOMPARE(page.rows, range(next, next + int(page.rows.size()))); // rows in order, none lost
        next += int(page.rows.size());
        // Nothing runs into the page footer or off the paper.
        for (const PreparedItem &item : page.items)
            QVERIFY2(item.rect.bottom() <= 287.001, qPrintable(item.name));
    }
    QCOMPARE(actual, rowsPerPage);
    // The summary, and with it Total, appears once, on the last page only.
    QCOMPARE(report.pages.last().texts(QStringLiteral("Total")).size(), 1);
}

void ReportLayoutTest::repeatedBandsAndPageNumbers()
{
    // 50 rows give 22, 23 and 5 rows. Page N therefore resolves "[(<Page>)] / [TotalPages]" to "N
    // / 3".
    const PreparedReport report = ReportLayout::prepare(ReportTemplate::fromJson(kFixture, QStringLiteral("t")), rows(50));
    QCOMPARE(report.pageCount(), 3);
    for (int i = 0; i < 3; ++i) {
        const PreparedPage &page = report.pages[i];
        QCOMPARE(page.texts(QStringLiteral("Title")).size(), i == 0 ? 1 : 0);
        QCOMPARE(page.text(QStringLiteral("Page")), QStringLiteral("%1 / 3").arg(i + 1));
        QCOMPARE(page.texts(QStringLiteral("PageSum")).size(), 1);
        // The header reads the row the page starts with.
        QCOMPARE(page.text(QStringLiteral("Standing")), QStringLiteral("r%1").arg(page.rows.first() + 1));
    }
    // The title comes first, the header under it; the footer sits at the foot of the page.
    const PreparedPage &first = report.pages.first();
    auto rectOf = [](const PreparedPage &page, const QString &name) {
        for (const PreparedItem &item : page.items)
            if (item.name == name)
                return item.rect;
        return QRectF();
    };
    // The title sits at the 10 mm top margin and the header follows it at 10 + 17 = 27. Later
    // pages have no title, so their header is at 10. The footer starts at 287 − 20 = 267.
    QCOMPARE(rectOf(first, QStringLiteral("Title")).top(), 10.0);
    QCOMPARE(rectOf(first, QStringLiteral("Page")).top(), 27.0);
    QCOMPARE(rectOf(report.pages[1], QStringLiteral("Page")).top(), 10.0);
    QCOMPARE(rectOf(report.pages[1], QStringLiteral("PageSum")).top(), 267.0);
    // On page 2 the first master band starts below the 20 mm header, at 30. The line's x of 100
    // shifts by the 10 mm left margin to 110.
    QCOMPARE(rectOf(report.pages[1], QStringLiteral("Rule")), QRectF(110, 30, 0, 10));
    // Running line numbers go on across pages.
    QCOMPARE(report.pages[1].texts(QStringLiteral("Line")).first(), QStringLiteral("23"));
    QCOMPARE(report.pages[2].texts(QStringLiteral("Line")).last(), QStringLiteral("50"));
}

void ReportLayoutTest::pageSumsAddUpToTheTotal()
{
    // Amounts 1000..50000; one of them empty and one not a whole number: both count 0.
    const auto amount = [](int i) -> QVariant {
        if (i == 3)
            return QString();
        if (i == 30)
            return QStringLiteral("12x");
        return qlonglong(i + 1) * 1000;
    };
    const PreparedReport report =
        ReportLayout::prepare(ReportTemplate::fromJson(kFixture, QStringLiteral("t")), rows(50, amount));
    qlonglong all = 0;
    for (const PreparedPage &page : report.pages) {
        qlonglong expected = 0;
        for (int row : page.rows)
            expected += (row == 3 || row == 30) ? 0 : qlonglong(row + 1) * 1000;
        QCOMPARE(page.text(QStringLiteral("PageSum")).remove(QLatin1Char(',')).toLongLong(), expected);
        all += expected;
    }
    // 1000 + … + 50000 = 1,275,000, less the empty row 3 (4000) and the non-numeric row 30
    // (31000).
    QCOMPARE(all, 1275000 - 4000 - 31000);
    QCOMPARE(report.pages.last().text(QStringLiteral("Total")), QStringLiteral("1,240,000"));
    // The "###,###,###" format groups like "#,", giving "249,000".
    QCOMPARE(report.pages[0].text(QStringLiteral("PageSum")), QStringLiteral("249,000")); // 1..22 thousand less 4
}

void ReportLayoutTest::textsAndFormats()
{
    // Rows 0 and 2 hold 1,234,567 and row 1 holds 0. Their total is 2,469,134.
    ReportData data = rows(3, [](int i) { return i == 1 ? QVariant(qlonglong(0)) : QVariant(qlonglong(1234567)); });
    // A memo supplied in data.memos replaces the designed text "designed" and is not scanned for
    // fields.
    data.memos.insert(QStringLiteral("Filled"), QStringLiteral("[Page] as typed"));
    const PreparedReport report = ReportLayout::prepare(ReportTemplate::fromJson(kFixture, QStringLiteral("t")), data);
    const PreparedPage &page = report.pages.first();
    // Under "#," a zero amount prints empty rather than "0".
    QCOMPARE(page.texts(QStringLiteral("Amount")), (QStringList{QStringLiteral("1,234,567"), QString(), QStringLiteral("1,234,567")}));
    // Tables other than the master are read from their first row.
    QCOMPARE(page.texts(QStringLiteral("Year")), (QStringList{QStringLiteral("1396"), QStringLiteral("1396"), QStringLiteral("1396")}));
    // A text filled by name is printed as it stands.
    QCOMPARE(page.text(QStringLiteral("Filled")), QStringLiteral("[Page] as typed"));
    // An unknown function is left in the text unchanged rather than refused.
    QCOMPARE(page.text(QStringLiteral("Unknown")), QStringLiteral("x [Nonsense()] y"));
    QCOMPARE(page.text(QStringLiteral("Total")), QStringLiteral("2,469,134"));
}

void ReportLayoutTest::groups()
{
    // Groups of 10, 20 and 25 rows; the grouped layout also moves group footers whole.
    const auto group = [](int i) { return QVariant(i < 10 ? 7 : i < 30 ? 3 : 9); };
    const PreparedReport report = ReportLayout::prepare(ReportTemplate::fromJson(groupedFixture(), QStringLiteral("t")),
                                                        rows(55, [](int) { return QVariant(qlonglong(100)); }, group));
    QCOMPARE(report.texts(QStringLiteral("GroupSum")), (QStringList{QStringLiteral("1,000"), QStringLiteral("2,000"), QStringLiteral("2,500")}));
    QCOMPARE(report.pages.last().text(QStringLiteral("Total")), QStringLiteral("5,500"));
    int rowsSeen = 0;
    for (const PreparedPage &page : report.pages)
        rowsSeen += int(page.rows.size());
    QCOMPARE(rowsSeen, 55);
    // Page 1: 22 slots; rows 0-9, footer, rows 10-20 (11 rows) = 22 bands.
    QCOMPARE(report.pages.first().rows, range(0, 21));
}

void ReportLayoutTest::emptyReport()
{
    // With no rows there is one page. No group footer prints, and the header's field reads from no
    // row and so prints empty.
    const PreparedReport report = ReportLayout::prepare(ReportTemplate::fromJson(groupedFixture(), QStringLiteral("t")), rows(0));
    QCOMPARE(report.pageCount(), 1);
    const PreparedPage &page = report.pages.first();
    QCOMPARE(page.text(QStringLiteral("Total")), QString()); // "#," prints nothing for zero
    QCOMPARE(page.text(QStringLiteral("PageSum")), QString());
    QCOMPARE(page.text(QStringLiteral("Standing")), QString());
    QVERIFY(page.texts(QStringLiteral("GroupSum")).isEmpty());
}

void ReportLayoutTest::builtInTemplatesLoad_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<bool>("grouped");
    QTest::newRow("sources") << "sources" << false << false;
    QTest::newRow("projects") << "projects" << false << false;
    // Only the letter is landscape, and only absorption-grouped has a group footer.
    QTest::newRow("letter") << "letter" << true << false;
    QTest::newRow("absorption") << "absorption" << false << false;
    QTest::newRow("absorption-grouped") << "absorption-grouped" << false << true;
}

void ReportLayoutTest::builtInTemplatesLoad()
{
    QFETCH(QString, name);
    QFETCH(bool, landscape);
    QFETCH(bool, grouped);
    QTemporaryDir empty;
    const ReportTemplate report = ReportTemplate::load(name, empty.path());
    QCOMPARE(report.orientation == QPageLayout::Landscape, landscape);
    QCOMPARE(report.band(ReportBand::Type::GroupFooter) != nullptr, grouped);
    // A4 in millimetres, with width and height swapped for landscape.
    QCOMPARE(report.pageSizeMm(), landscape ? QSizeF(297, 210) : QSizeF(210, 297));
    // Every item lies within the band's width.
    const qreal width = report.pageSizeMm().width() - report.margins.left() - report.margins.right();
    for (const ReportBand &band : report.bands)
        for (const ReportItem &item : band.items)
            QVERIFY2(item.rect.right() <= width + 0.01 && item.rect.bottom() <= band.height + 0.01, qPrintable(item.name));
}

void ReportLayoutTest::workingFolderOverridesBuiltIn()
{
    QTemporaryDir folder;
    QFile builtIn(QStringLiteral(":/reports/letter.json"));
    QVERIFY(builtIn.open(QIODevice::ReadOnly));
    const QString province = QString::fromUtf8("\u0627\u0633\u062a\u0627\u0646 \u0641\u0627\u0631\u0633");
    // Loading from the still-empty folder gives the built-in letter's page-header text, which is
    // the text to be swapped.
    const QString khuzestan = ReportTemplate::load(QStringLiteral("letter"), folder.path())
                                  .band(ReportBand::Type::PageHeader)->items[1].text;
    QByteArray json = builtIn.readAll();
    // Confirms the text appears literally as UTF-8 in the resource, so the byte-wise replace
    // changes it.
    QVERIFY(json.contains(khuzestan.toUtf8()));
    json.replace(khuzestan.toUtf8(), province.toUtf8());
    // The edited copy takes the built-in template's file name in the folder, which load then
    // prefers over the resource.
    QFile local(QDir(folder.path()).filePath(QStringLiteral("letter.json")));
    QVERIFY(local.open(QIODevice::WriteOnly));
    local.write(json);
    local.close();
    QCOMPARE(ReportTemplate::load(QStringLiteral("letter"), folder.path()).band(ReportBand::Type::PageHeader)->items[1].text,
             province);
}

void ReportLayoutTest::malformedTemplatesAreRefused_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::newRow("not json") << QByteArray("{ bands: ");
    // Each case must throw DataError. In turn they cover JSON that does not parse, a template
    // without a masterData band, an unknown band type, a format outside those the fixture uses, a
    // rect of three numbers and a colour that does not parse.
    QTest::newRow("no master data") << QByteArray(R"({"bands": [{"type": "pageHeader", "height": 5}]})");
    QTest::newRow("unknown band") << QByteArray(R"({"bands": [{"type": "masterData", "dataset": "a", "height": 5}, {"type": "side", "height": 5}]})");
    QTest::newRow("unknown format") << QByteArray(R"({"bands": [{"type": "masterData", "dataset": "a", "height": 5, "items": [{"memo": "m", "rect": [0,0,1,1], "format": "0.00"}]}]})");
    QTest::newRow("bad rect") << QByteArray(R"({"bands": [{"type": "masterData", "dataset": "a", "height": 5, "items": [{"memo": "m", "rect": [0,0,1]}]}]})");
    QTest::newRow("bad colour") << QByteArray(R"({"bands": [{"type": "masterData", "dataset": "a", "height": 5, "items": [{"memo": "m", "rect": [0,0,1,1], "color": "nocolour"}]}]})");
}

void ReportLayoutTest::malformedTemplatesAreRefused()
{
    QFETCH(QByteArray, json);
    QVERIFY_THROWS_EXCEPTION(DataError, ReportTemplate::fromJson(json, QStringLiteral("x.json")));
}

QTEST_GUILESS_MAIN(ReportLayoutTest)
#include "report_layout_test.moc"
