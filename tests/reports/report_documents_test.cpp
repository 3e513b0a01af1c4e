// The five documents over store data: what each prints, page by page.
#include "data/services/amount.h"
#include "data/services/data_error.h"
#include "reports/report_documents.h"
#include "reports/report_layout.h"
#include "requests/amount_in_words.h"
#include "support/test_store.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace vajh;
namespace D = ReportDocuments;

namespace {

const QString kHeader = QStringLiteral("( نام دستگاه : 1301 اداره کل )");
const QString kDate = QStringLiteral("یکشنبه : 22 آذر 1405");

// Loads the named built-in template and lays the data out on it. The override folder is an empty
// temporary folder, so no working-folder copy can replace the built-in template. Being static, the
// folder is created once and lives for the whole test run.
PreparedReport prepare(const char *name, const ReportData &data)
{
    static QTemporaryDir noOverrides;
    return ReportLayout::prepare(ReportTemplate::load(QString::fromLatin1(name), noOverrides.path()), data);
}

// Inserts the single masolin row that the letter reads for the fiscal year, the account, bank and
// branch, and the five signature texts temp1 to temp5.
void addFixedInfo(test::TestStore &store, int year)
{
    store.insert(QStringLiteral("masolin"),
                 {{QStringLiteral("sal"), year}, {QStringLiteral("sh_hesab"), QStringLiteral("4001")},
                  {QStringLiteral("name_bank"), QStringLiteral("ملی")}, {QStringLiteral("shobe"), QStringLiteral("مرکزی")},
                  {QStringLiteral("temp1"), QStringLiteral("ذيحساب یک")}, {QStringLiteral("temp2"), QStringLiteral("اقدام دو")},
                  {QStringLiteral("temp3"), QStringLiteral("معاون سه")}, {QStringLiteral("temp4"), QStringLiteral("رئیس چهار")},
                  {QStringLiteral("temp5"), QStringLiteral("مسئول پنج")}});
}

// Adds one line of request `number` to the 1396 request table. Index i gives project code 5000+i
// and title "طرح i", so index 19 yields "5019". The amount may be a null QVariant.
void addLine(test::TestStore &store, int number, int index, const QVariant &amount)
{
    store.insert(QStringLiteral("darkhast_vajh_1396"),
                 {{QStringLiteral("Cod_manb"), 3}, {QStringLiteral("onvan_manb"), QStringLiteral("الزامات")},
                  {QStringLiteral("cod_tarh"), QString::number(5000 + index)},
                  {QStringLiteral("onvan_tarh"), QStringLiteral("طرح %1").arg(index)},
                  {QStringLiteral("sh_darkhast"), number}, {QStringLiteral("tarikh"), QStringLiteral("96/02/20")},
                  {QStringLiteral("sh_hesab"), QStringLiteral("4001")}, {QStringLiteral("name_bank"), QStringLiteral("ملی")},
                  {QStringLiteral("shobe"), QStringLiteral("مرکزی")}, {QStringLiteral("mablagh_darkhasti"), amount}});
}

// Adds one list_tarh row. Its source title is built from the source code, the project number is
// stored as text, and tik is the mark that storeAbsorptionProjects(true, …) selects on.
void addProject(test::TestStore &store, int source, const QString &number, qlonglong absorbed, int tik)
{
    store.insert(QStringLiteral("list_tarh"),
                 {{QStringLiteral("Cod_manb"), source}, {QStringLiteral("onvan_manb"), QStringLiteral("منبع %1").arg(source)},
                  {QStringLiteral("cod_tarh"), number}, {QStringLiteral("onvan_tarh"), QStringLiteral("طرح ") + number},
                  {QStringLiteral("jazb"), absorbed}, {QStringLiteral("tik"), tik}});
}

} // namespace

// Checks each printed document (letter, source, project and request lists, absorption) against
// store rows, page by page, and checks the names of saved copies.
class ReportDocumentsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void letterOverSeveralPages();
    void letterOfAnEmptyRequest();
    void letterNeedsAFiscalYearTable();
    void lists();
    void requestList();
    // The _data slot feeds the slot below it with one row per case of amounts and expected
    // outcomes.
    void totalsBeyondWhatPrintsAreRefused_data();
    void totalsBeyondWhatPrintsAreRefused();
    void valuesInTheSentenceStayText();
    void absorptionGroupedBySource();
    void absorptionOfMarkedProjects();
    void absorptionSumsPrintWhole();
    // The _data slot supplies the document, the request number, the files already present and the
    // file name copyPath must return.
    void copiesKeepEveryPreview_data();
    void copiesKeepEveryPreview();
};

// Twenty lines of request 1234 with amounts (i+1) million, except index 4, which is null. The
// total is 210,000,000 less 5,000,000, which gives 205,000,000.
void ReportDocumentsTest::letterOverSeveralPages()
{
    test::TestStore store;
    addFixedInfo(store, 1396);
    qlonglong total = 0;
    for (int i = 0; i < 20; ++i) {
        // One empty amount, which counts 0.
        const QVariant amount = i == 4 ? QVariant() : QVariant(qlonglong(i + 1) * 1000000);
        total += amount.toLongLong();
        addLine(store, 1234, i, amount);
    }
    // Request 7's line must not appear, so storeRequestLines has to filter by request number and
    // not only by year.
    addLine(store, 7, 99, qlonglong(5)); // another request: not printed

    const PreparedReport report = prepare(D::kLetter, D::letter(D::storeRequestLines(1396, 1234), D::storeFixedInfo(), kHeader));
    // 277 mm of bands less the 62.3 mm header and the 55.2 mm footer leave nine lines of 7.5 mm.
    QCOMPARE(report.pageCount(), 3);
    QCOMPARE(report.pages[0].rows.size(), 9);
    QCOMPARE(report.pages[1].rows.size(), 9);
    QCOMPARE(report.pages[2].rows.size(), 2);

    qlonglong pageTotals = 0;
    for (int p = 0; p < 3; ++p) {
        const PreparedPage &page = report.pages[p];
        // The whole letter text and the totals and signatures repeat on every page.
        QCOMPARE(page.text(QStringLiteral("Memo37")), QStringLiteral("205,000,000"));
        QCOMPARE(page.text(QStringLiteral("Memo39")), AmountInWords(total));
        QCOMPARE(page.text(QStringLiteral("Memo32")), kHeader);
        QCOMPARE(page.text(QStringLiteral("Memo6")), QStringLiteral("1,234")); // request number, grouped
        QCOMPARE(page.text(QStringLiteral("Memo4")), QStringLiteral("96/02/20"));
        // The request sentence reads as one paragraph with the values in it.
        const QString sentence = page.text(QStringLiteral("Memo9"));
        QVERIFY(sentence.contains(QStringLiteral(">205,000,000<")));
        QVERIFY(sentence.contains(QLatin1Char('>') + AmountInWords(total) + QLatin1Char('<')));
        QVERIFY(sentence.contains(QStringLiteral(">1396<")));
        QVERIFY(sentence.contains(QStringLiteral(">4001 - ملی مرکزی<")));
        QVERIFY(sentence.contains(QStringLiteral(">الزامات<")));
        // Memo19 is the current page number and Memo21 the page count, here 3.
        QCOMPARE(page.text(QStringLiteral("Memo19")), QString::number(p + 1));
        QCOMPARE(page.text(QStringLiteral("Memo21")), QStringLiteral("3"));
        QCOMPARE(page.text(QStringLiteral("Memo64")), QStringLiteral("اقدام دو")); // temp2 under the first caption
        QCOMPARE(page.text(QStringLiteral("Memo73")), QStringLiteral("معاون سه"));
        // Each page's "جمع" adds only that page's lines, in both columns.
        qlonglong expected = 0;
        for (int row : page.rows)
            expected += row == 4 ? 0 : qlonglong(row + 1) * 1000000;
        QCOMPARE(page.text(QStringLiteral("Memo61")).remove(QLatin1Char(',')).toLongLong(), expected);
        QCOMPARE(page.text(QStringLiteral("Memo62")), page.text(QStringLiteral("Memo61")));
        pageTotals += expected;
    }
    // The page sums together must equal the grand total: no line is counted twice or lost between
    // pages.
    QCOMPARE(pageTotals, total);
    QCOMPARE(report.pages[0].text(QStringLiteral("Memo61")), QStringLiteral("40,000,000"));
    // Running line numbers and the line cells.
    QStringList numbers = report.texts(QStringLiteral("Memo50"));
    QCOMPARE(numbers.size(), 20);
    QCOMPARE(numbers.first(), QStringLiteral("1"));
    QCOMPARE(numbers.last(), QStringLiteral("20"));
    // Row 4 of page 1 is the null amount. Its cell prints empty rather than "0".
    QCOMPARE(report.pages[0].texts(QStringLiteral("Memo53"))[4], QString()); // empty amount prints nothing
    // Row 1 is index 1, with an amount of 2 million, grouped with commas.
    QCOMPARE(report.pages[0].texts(QStringLiteral("Memo55"))[1], QStringLiteral("2,000,000"));
    // The last line of the last page is index 19, whose project code is 5019.
    QCOMPARE(report.pages[2].texts(QStringLiteral("Memo51")).last(), QStringLiteral("5019"));
}

// Request 8 has no lines (only request 7 exists), yet the letter still yields one page. The
// figures and grouped fields print empty, while the total in words still prints for zero.
void ReportDocumentsTest::letterOfAnEmptyRequest()
{
    test::TestStore store;
    addFixedInfo(store, 1396);
    addLine(store, 7, 1, qlonglong(5));
    const PreparedReport report = prepare(D::kLetter, D::letter(D::storeRequestLines(1396, 8), D::storeFixedInfo(), kHeader));
    QCOMPARE(report.pageCount(), 1);
    const PreparedPage &page = report.pages.first();
    QVERIFY(page.rows.isEmpty());
    QCOMPARE(page.text(QStringLiteral("Memo37")), QString());
    QCOMPARE(page.text(QStringLiteral("Memo39")), QStringLiteral("صفر"));
    QCOMPARE(page.text(QStringLiteral("Memo61")), QString());
    QCOMPARE(page.text(QStringLiteral("Memo62")), QString());
    QCOMPARE(page.text(QStringLiteral("Memo6")), QString());
    QCOMPARE(page.text(QStringLiteral("Memo66")), QStringLiteral("ذيحساب یک")); // signatures still print
}

// An empty store has no masolin row, so the fiscal year reads as 0. There is no request table for
// either year, so both calls throw DataError.
void ReportDocumentsTest::letterNeedsAFiscalYearTable()
{
    test::TestStore store;
    QCOMPARE(D::storeFiscalYear(), 0);
    QVERIFY_THROWS_EXCEPTION(DataError, D::storeRequestLines(1999, 1));
    QVERIFY_THROWS_EXCEPTION(DataError, D::storeRequestLines(1450, 1)); // plausible, but no table
}

void ReportDocumentsTest::lists()
{
    test::TestStore store;
    // Sources are inserted out of order (16, 2, 9, 1). The list must come out sorted by numeric
    // code: 1, 2, 9, 16, not "1, 16, 2, 9".
    for (int code : {16, 2, 9, 1})
        store.insert(QStringLiteral("list_manb"),
                     {{QStringLiteral("Cod_manb"), code}, {QStringLiteral("onvan_manb"), QStringLiteral("منبع %1").arg(code)}});
    addProject(store, 2, QStringLiteral("120"), 0, 0);
    addProject(store, 1, QStringLiteral("12"), 0, 0);
    addProject(store, 1, QStringLiteral("112"), 0, 0);

    const PreparedReport sources = prepare(D::kSources, D::sourcesList(D::storeSources(), kHeader, kDate));
    QCOMPARE(sources.texts(QStringLiteral("Memo23")), (QStringList{"1", "2", "9", "16"}));
    QCOMPARE(sources.texts(QStringLiteral("Memo24")).last(), QStringLiteral("منبع 16"));
    QCOMPARE(sources.pages.first().text(QStringLiteral("Memo1")), kHeader);
    QCOMPARE(sources.pages.last().text(QStringLiteral("Memo7")), kDate);
    QCOMPARE(sources.pages.first().text(QStringLiteral("Memo20")), QStringLiteral("1"));

    // Project numbers are text and sort as text.
    const PreparedReport projects = prepare(D::kProjects, D::projectsList(D::storeProjects(), kHeader, kDate));
    // As text, "112" < "12" < "120". The Memo8 source column follows the same row order.
    QCOMPARE(projects.texts(QStringLiteral("Memo23")), (QStringList{"112", "12", "120"}));
    QCOMPARE(projects.texts(QStringLiteral("Memo8")), (QStringList{"منبع 1", "منبع 1", "منبع 2"}));
}

void ReportDocumentsTest::absorptionGroupedBySource()
{
    test::TestStore store;
    // Source 1 sums to 1000 + 0, source 2 to 1500 + 2500 = 4000, and source 5 to 40 × 100 = 4000.
    // The grand total is 9000, and the 44 rows run onto a second page.
    addProject(store, 2, QStringLiteral("30"), 1500, 1);
    addProject(store, 1, QStringLiteral("10"), 1000, 1);
    addProject(store, 2, QStringLiteral("20"), 2500, 0);
    addProject(store, 1, QStringLiteral("40"), 0, 1);
    for (int i = 0; i < 40; ++i) // a third source long enough to run over a page
        addProject(store, 5, QStringLiteral("5%1").arg(i, 2, 10, QLatin1Char('0')), 100, 1);

    // The first argument false keeps unmarked projects, such as project 20 with tik 0. The second
    // argument true selects grouping by source.
    const PreparedReport grouped =
        prepare(D::kAbsorptionGrouped, D::absorption(D::storeAbsorptionProjects(false, true), kHeader, kDate));
    QCOMPARE(grouped.pageCount(), 2);
    QCOMPARE(grouped.texts(QStringLiteral("Memo12")), (QStringList{"1,000", "4,000", "4,000"}));
    QCOMPARE(grouped.pages.last().text(QStringLiteral("Memo14")), QStringLiteral("9,000"));
    // Project 10 prints 1,000 and project 40's zero prints empty. Then come source 2's two
    // projects.
    QCOMPARE(grouped.texts(QStringLiteral("Memo10")).mid(0, 4), (QStringList{"1,000", "", "1,500", "2,500"}));

    const PreparedReport plain = prepare(D::kAbsorption, D::absorption(D::storeAbsorptionProjects(false, false), kHeader, kDate));
    // Without grouping there are no group sums. The rows sort by project number: 10, 20, 30, 40.
    QVERIFY(plain.texts(QStringLiteral("Memo12")).isEmpty());
    QCOMPARE(plain.texts(QStringLiteral("Memo23")).mid(0, 4), (QStringList{"10", "20", "30", "40"}));
    QCOMPARE(plain.pages.last().text(QStringLiteral("Memo14")), QStringLiteral("9,000"));
}

void ReportDocumentsTest::absorptionOfMarkedProjects()
{
    test::TestStore store;
    addProject(store, 2, QStringLiteral("30"), 1500, 1);
    addProject(store, 2, QStringLiteral("20"), 2500, 0);
    // With only marked projects, project 20 (tik 0) drops out. That leaves project 30 and a total
    // of 1,500.
    PreparedReport report = prepare(D::kAbsorption, D::absorption(D::storeAbsorptionProjects(true, false), kHeader, kDate));
    QCOMPARE(report.texts(QStringLiteral("Memo23")), QStringList{"30"});
    QCOMPARE(report.pages.last().text(QStringLiteral("Memo14")), QStringLiteral("1,500"));

    // Nothing marked: no rows, and the total prints nothing.
    store.scalar(QStringLiteral("UPDATE list_tarh SET tik = 0"));
    // With nothing marked, the report is still one page, and its zero total prints empty.
    report = prepare(D::kAbsorption, D::absorption(D::storeAbsorptionProjects(true, false), kHeader, kDate));
    QCOMPARE(report.pageCount(), 1);
    QVERIFY(report.pages.first().rows.isEmpty());
    QCOMPARE(report.pages.first().text(QStringLiteral("Memo14")), QString());
}

// Sums of eighteen-digit amounts print whole, however many digits they reach.
void ReportDocumentsTest::absorptionSumsPrintWhole()
{
    test::TestStore store;
    // kMaxAmount is the 18-digit largest amount, as the figures below show. Two make
    // 1,999,999,999,999,999,998 in source 1. Ten make 9,999,999,999,999,999,990 in source 2, and
    // all twelve make 11,999,999,999,999,999,988. The last two exceed the signed 64-bit maximum of
    // about 9.22 × 10^18, so these sums must be added without wrapping.
    addProject(store, 1, QStringLiteral("10"), kMaxAmount, 1);
    addProject(store, 1, QStringLiteral("11"), kMaxAmount, 1);
    for (int i = 0; i < 10; ++i)
        addProject(store, 2, QStringLiteral("2%1").arg(i), kMaxAmount, 1);
    const PreparedReport grouped =
        prepare(D::kAbsorptionGrouped, D::absorption(D::storeAbsorptionProjects(false, true), kHeader, kDate));
    QCOMPARE(grouped.texts(QStringLiteral("Memo12")),
             (QStringList{"1,999,999,999,999,999,998", "9,999,999,999,999,999,990"}));
    QCOMPARE(grouped.pages.last().text(QStringLiteral("Memo14")), QStringLiteral("11,999,999,999,999,999,988"));
}

void ReportDocumentsTest::requestList()
{
    test::TestStore store;
    addFixedInfo(store, 1396);
    addLine(store, 12, 1, qlonglong(5));
    addLine(store, 3, 2, qlonglong(5));
    addLine(store, 3, 3, qlonglong(7)); // the same header: one row
    addLine(store, 12, 4, qlonglong(5));
    store.scalar(QStringLiteral("UPDATE darkhast_vajh_1396 SET tarikh = '96/03/01' WHERE cod_tarh = '5004'"));

    const ReportTable requests = D::storeRequests(1396);
    const PreparedReport report = prepare(D::kRequests, D::requestsList(requests, kHeader, kDate));
    // One row per distinct header, by number; a request whose lines disagree is listed for each.
    QCOMPARE(report.texts(QStringLiteral("Memo23")), (QStringList{"3", "12", "12"}));
    QCOMPARE(report.texts(QStringLiteral("Memo24")), (QStringList{"96/02/20", "96/02/20", "96/03/01"}));
    QCOMPARE(report.texts(QStringLiteral("Memo8")), (QStringList{"3", "3", "3"}));
    QCOMPARE(report.texts(QStringLiteral("Memo10")).first(), QStringLiteral("الزامات"));
    QCOMPARE(report.pages.first().text(QStringLiteral("Memo18")), QStringLiteral("لیست درخواست ها"));
    QCOMPARE(report.pages.first().text(QStringLiteral("Memo1")), kHeader);
    QCOMPARE(report.pages.last().text(QStringLiteral("Memo7")), kDate);

    // A year without requests lists nothing; a year without a table is refused.
    store.scalar(QStringLiteral("DELETE FROM darkhast_vajh_1396"));
    QVERIFY(prepare(D::kRequests, D::requestsList(D::storeRequests(1396), kHeader, kDate)).pages.first().rows.isEmpty());
    QVERIFY_THROWS_EXCEPTION(DataError, D::storeRequests(1450));
}

void ReportDocumentsTest::totalsBeyondWhatPrintsAreRefused_data()
{
    QTest::addColumn<QStringList>("amounts");
    QTest::addColumn<bool>("totalPrints");
    QTest::addColumn<bool>("letterPrints");
    // 999,999,999,999,999,999 is the largest 18-digit value. These cases show that a single line
    // of 19 digits is refused, while a sum that reaches 19 digits is not.
    const QString largest = QStringLiteral("999999999999999999");
    QTest::newRow("fifteen digits in words") << QStringList{"999999999999999"} << true << true;
    // Past the words' reach the letter prints the figures and words saying the number is too large.
    QTest::newRow("sixteen digits: beyond the words") << QStringList{"999999999999999", "1"} << true << true;
    QTest::newRow("eighteen digits") << QStringList{largest} << true << true;
    QTest::newRow("nineteen digits in one line") << QStringList{"1000000000000000000"} << false << false;
    // largest + 1 = 1,000,000,000,000,000,000. That is 19 digits, yet it is accepted, because the
    // limit applies to each line and to the 64-bit range of the sum.
    QTest::newRow("a sum past eighteen digits") << QStringList{largest, "1"} << true << true;
    // Ten such lines pass the 64-bit limit: a wrapping sum would print a negative total.
    QTest::newRow("a sum past 64 bits") << QStringList(10, largest) << false << false;
    // Eighteen-digit lines that cancel out leave a total the letter prints in words.
    QTest::newRow("large lines, printable total")
        << QStringList{largest, largest, QStringLiteral("-999999999999999999"), QStringLiteral("-999999046222222222")}
        << true << true;
}

void ReportDocumentsTest::totalsBeyondWhatPrintsAreRefused()
{
    QFETCH(QStringList, amounts);
    QFETCH(bool, totalPrints);
    QFETCH(bool, letterPrints);
    ReportTable lines;
    lines.columns = {QStringLiteral("mablagh_darkhasti")};
    for (const QString &amount : amounts)
        lines.rows.append({amount});
    // The letter is built with an empty fixed-info table, so it must not need a masolin row to lay
    // out.
    ReportTable fixed;
    // When the total is meant to print, requestTotal must simply not throw. Its result is checked
    // through the letter below.
    if (totalPrints)
        D::requestTotal(lines);
    else
        QVERIFY_THROWS_EXCEPTION(DataError, D::requestTotal(lines));
    // A refused total must also refuse the letter, before any layout happens.
    if (!letterPrints) {
        QVERIFY_THROWS_EXCEPTION(DataError, D::letter(lines, fixed, kHeader));
        return;
    }
    const ReportData data = D::letter(lines, fixed, kHeader);
    const PreparedReport report = prepare(D::kLetter, data);
    QString total = data.memos.value(QStringLiteral("Memo37"));
    total.remove(QLatin1Char(','));
    // Parsing the printed figures back must give the number the words were made from. This shows
    // that Memo37 and Memo39 share one total.
    QCOMPARE(AmountInWords(total.toLongLong()), data.memos.value(QStringLiteral("Memo39")));
    // Each page sum is the sum of its lines, added without overflow.
    QCOMPARE(report.pageCount(), 1);
    // The cases that reach this line have at most four lines, so they fit on one page. The page
    // sum must then equal the grand total digit for digit.
    QCOMPARE(report.pages.first().text(QStringLiteral("Memo61")).remove(QLatin1Char(',')), total);
}

void ReportDocumentsTest::valuesInTheSentenceStayText()
{
    ReportTable lines;
    lines.columns = {QStringLiteral("onvan_manb"), QStringLiteral("mablagh_darkhasti")};
    // The source title carries markup, an ampersand and a [Page] field, which would be rendered or
    // resolved if inserted raw.
    lines.rows.append({QStringLiteral("<b>منبع</b> & [Page]"), qlonglong(5)});
    const PreparedReport report = prepare(D::kLetter, D::letter(lines, {}, QStringLiteral("<i>[Page]</i>")));
    const QString sentence = report.pages.first().text(QStringLiteral("Memo9"));
    // Inside the rich-text sentence the title is escaped into entities, and [Page] stays as typed
    // rather than becoming a page number.
    QVERIFY(sentence.contains(QStringLiteral("&lt;b&gt;منبع&lt;/b&gt; &amp; [Page]")));
    // The header memo is printed as passed, with neither markup nor field resolved.
    QCOMPARE(report.pages.first().text(QStringLiteral("Memo32")), QStringLiteral("<i>[Page]</i>"));
}

void ReportDocumentsTest::copiesKeepEveryPreview_data()
{
    QTest::addColumn<QString>("document");
    QTest::addColumn<int>("number");
    QTest::addColumn<QStringList>("kept"); // copies already in the folder
    QTest::addColumn<QString>("name");
    // 2026-12-12 14:35:07 is 1405/09/21.
    QTest::newRow("letter") << "letter" << 37 << QStringList() << "letter-37-1405-09-21-143507.pdf";
    // Number 0 leaves the number out of the name.
    QTest::newRow("list: no number") << "sources" << 0 << QStringList() << "sources-1405-09-21-143507.pdf";
    QTest::newRow("same second: PDF kept") << "letter" << 37 << QStringList{"letter-37-1405-09-21-143507.pdf"}
                                           << "letter-37-1405-09-21-143507-2.pdf";
    // A kept file with the same stem blocks the name whatever its extension (.vjr here, .xlsx
    // below). The next free suffix, -2 or -3, is then used.
    QTest::newRow("same second: prepared report kept") << "sources" << 0 << QStringList{"sources-1405-09-21-143507.vjr"}
                                                       << "sources-1405-09-21-143507-2.pdf";
    QTest::newRow("same second: workbook and second copy kept")
        << "sources" << 0 << QStringList{"sources-1405-09-21-143507.xlsx", "sources-1405-09-21-143507-2.pdf"}
        << "sources-1405-09-21-143507-3.pdf";
    // Only the same document and number clash, so request 38 gets the plain name.
    QTest::newRow("another request's copy") << "letter" << 38 << QStringList{"letter-37-1405-09-21-143507.pdf"}
                                            << "letter-38-1405-09-21-143507.pdf";
}

void ReportDocumentsTest::copiesKeepEveryPreview()
{
    QFETCH(QString, document);
    QFETCH(int, number);
    QFETCH(QStringList, kept);
    QFETCH(QString, name);
    test::TestStore store;
    const QDir folder(QDir(store.folder()).filePath(QStringLiteral("documents")));
    // The copies folder is the "documents" folder under the open store's folder. The test creates
    // it and the kept files (empty) before asking for a path.
    QCOMPARE(D::copiesFolder(), folder.path());
    QVERIFY(QDir().mkpath(folder.path()));
    for (const QString &copy : kept) {
        QFile file(folder.filePath(copy));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    // A fixed time keeps the expected names stable. Its converted date is given in the data
    // comment.
    const QDateTime now(QDate(2026, 12, 12), QTime(14, 35, 7));
    QCOMPARE(D::copyPath(document, number, now), folder.filePath(name));
}

QTEST_GUILESS_MAIN(ReportDocumentsTest)
#include "report_documents_test.moc"
