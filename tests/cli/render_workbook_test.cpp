/*
 * Renders each list document and the request letter as an xlsx workbook from a store filled with
 * edge-case amounts. It then reads the workbook back through WorkbookReader and checks every cell
 * against rows queried straight from the same SQLite store. Expected describes one cell by its
 * type, its text and its number format; expectedBody builds the body rows in each document's order
 * and adds its group and total rows. initTestCase gets the print date once from the tool's today
 * verb, because the heading rows carry it. The refusal rows check that failing renders write no
 * file.
 */
#include "support/workbook_reader.h"
#include "support/tool_runner.h"

#include <QDir>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtTest>

using namespace vajh::test;

namespace {

const QStringList kDay{"VAJH_NOW=2017-05-10T10:00:00"};
const QString kHeader = QStringLiteral("( نام دستگاه : 1301 Schools )");

// What a cell must hold; Missing stands for an empty cell, written or not.
struct Expected
{
    // The default of Missing lets a default-built Expected, or a value() past the end of a row,
    // match an empty cell. The format is compared only for numbers.
    WorkbookCell::Type type = WorkbookCell::Type::Missing;
    QString value;
    QString format = QStringLiteral("General");
};
using ExpectedRow = QVector<Expected>;

Expected text(const QString &value)
{
    return {WorkbookCell::Type::Text, value};
}

Expected number(const QVariant &value)
{
    // A null stored value expects an empty cell, not a zero. QVariant::toString gives the digits
    // that are compared with the cell's stored value.
    return value.isNull() ? Expected{} : Expected{WorkbookCell::Type::Number, value.toString()};
}

Expected none()
{
    return {};
}

// Inserts a comma every three digits counting from the right, keeping the minus sign out of the
// count. "-1000000000000000" has 16 digits, so commas go in at 13, 10, 7, 4 and 1, giving
// "-1,000,000,000,000,000". The at > 0 test stops a comma from landing in front.
QString grouped(QString digits)
{
    const bool negative = digits.startsWith('-');
    if (negative)
        digits.remove(0, 1);
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, ',');
    return negative ? '-' + digits : digits;
}

// An amount of the store as a workbook keeps it: a number shown "#,##0" while it has at most 15
// digits (all a spreadsheet holds exactly), its digits as text beyond.
Expected amount(const QString &digits)
{
    // The minus sign is not counted as a digit, so -5 counts one digit. 999999999999999 has 15
    // digits and stays a Number; 1000000000000000 has 16 and becomes the text
    // "1,000,000,000,000,000".
    const qsizetype count = digits.size() - (digits.startsWith('-') ? 1 : 0);
    if (count <= 15)
        return {WorkbookCell::Type::Number, digits, QStringLiteral("#,##0")};
    return text(grouped(digits));
}

Expected amountOf(const QVariant &stored)
{
    // A null amount, such as the project with no jazb, expects an empty cell.
    return stored.isNull() ? none() : amount(stored.toString());
}

// The sum of stored amounts in digits, exact past 64 bits.
QString sumOf(const QVector<QVariant> &amounts)
{
    // The 128-bit accumulator cannot overflow on sums of 64-bit values. A null amount adds 0,
    // because toLongLong gives 0 for it.
    __extension__ __int128 total = 0;
    for (const QVariant &value : amounts)
        total += value.toLongLong();
    const bool negative = total < 0;
    QString digits;
    // Digits are peeled from the low end. For a negative total the remainder is negative, so the
    // digit is negated instead of the total, which could overflow at the minimum value. Example:
    // -15 gives 5, then 1, so "15" becomes "-15". The do-while loop makes a total of 0 give "0".
    do {
        const int digit = int(total % 10);
        digits.prepend(QChar('0' + (negative ? -digit : digit)));
        total /= 10;
    } while (total != 0);
    return negative ? '-' + digits : digits;
}

QVector<QVariantList> storeRows(const QString &store, const QString &sql)
{
    QVector<QVariantList> rows;
    {
        // A named connection keeps clear of any default one. The inner scope destroys db and query
        // before removeDatabase, which would otherwise find the connection still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("expected"));
        db.setDatabaseName(store);
        // qFatal aborts the whole test run, because without the store's rows no comparison is
        // possible.
        if (!db.open())
            qFatal("cannot open %s", qPrintable(store));
        QSqlQuery query(db);
        if (!query.exec(sql))
            qFatal("%s", qPrintable(sql));
        while (query.next()) {
            QVariantList row;
            for (int column = 0; column < query.record().count(); ++column)
                row.append(query.value(column));
            rows.append(row);
        }
    }
    // Removing the connection lets the next call add the same name again.
    QSqlDatabase::removeDatabase(QStringLiteral("expected"));
    return rows;
}

// Sources, projects under three sources (amounts of 0, none, 15, 16 and 18 digits, negative) and
// two requests, one of whose totals passes fifteen digits.
void fillStore(const QTemporaryDir &dir)
{
    QCOMPARE(runTool(dir.path(), {"init"}, kDay).exitCode, 0);
    // Source 2 has a null title, which becomes an empty cell, and source 12's title carries
    // quotes, a colon and a slash. The project amounts are 0, null, 999999999999999,
    // 1000000000000000, -5 and 999999999999999999. Requests 7 and 9 exist, but request 8 does not.
    execStatements(
        dir.filePath("kelbor.db"),
        {
            "INSERT INTO masolin (sal, temp1) VALUES (1396, 'x')",
            "INSERT INTO agencies (code, name) VALUES ('1301', 'Schools')",
            "INSERT INTO list_manb (Cod_manb, onvan_manb) VALUES (3, 'منبع سوم')",
            "INSERT INTO list_manb (Cod_manb, onvan_manb) VALUES (1, 'اعتبارات عمراني')",
            "INSERT INTO list_manb (Cod_manb, onvan_manb) VALUES (12, 'منبع \"ويژه\" ی: 1/2')",
            "INSERT INTO list_manb (Cod_manb, onvan_manb) VALUES (2, NULL)",
            "INSERT INTO list_tarh (Cod_manb, onvan_manb, cod_tarh, onvan_tarh, jazb, tik) VALUES "
            "(1, 'اعتبارات عمراني', '0013030010001', 'لوله‌کشی آب', 0, 1),"
            "(1, 'اعتبارات عمراني', '0013030010002', 'مدرسه', NULL, 1),"
            "(2, 'منبع دوم', '0013030010003', 'پل', 999999999999999, 1),"
            "(1, 'اعتبارات عمراني', '0013030010004', 'جاده', 1000000000000000, 1),"
            "(2, 'منبع دوم', '0013030010005', 'سد', -5, 0),"
            "(3, 'منبع سوم', '0013030010006', 'درمانگاه', 999999999999999999, 1)",
            "INSERT INTO darkhast_vajh_1396 (sh_darkhast, tarikh, Cod_manb, onvan_manb, cod_tarh, onvan_tarh, "
            "mablagh_darkhasti) VALUES "
            "(7, '96/02/20', 1, 'اعتبارات عمراني', '0013030010001', 'لوله‌کشی آب', "
            "999999999999999),"
            "(7, '96/02/20', 1, 'اعتبارات عمراني', '0013030010004', 'جاده', 1),"
            "(7, '96/02/20', 1, 'اعتبارات عمراني', '0013030010002', 'مدرسه', 0),"
            "(9, '96/02/21', 2, 'منبع دوم', '0013030010003', 'پل', 250000)",
        });
}

// The rows under the column headers, read from the store in the document's order, with the group
// and total rows the document prints.
QVector<ExpectedRow> expectedBody(const QString &document, const QString &store)
{
    QVector<ExpectedRow> body;
    if (document == "sources") {
        for (const QVariantList &row : storeRows(store, "SELECT Cod_manb, onvan_manb FROM list_manb ORDER BY Cod_manb"))
            body.append({number(row[0]), row[1].isNull() ? none() : text(row[1].toString())});
    } else if (document == "projects") {
        // The source title comes from the project row's own onvan_manb, not from list_manb.
        for (const QVariantList &row :
             storeRows(store, "SELECT cod_tarh, onvan_tarh, onvan_manb FROM list_tarh ORDER BY cod_tarh"))
            body.append({text(row[0].toString()), text(row[1].toString()), text(row[2].toString())});
    } else if (document == "requests") {
        // DISTINCT folds request 7's three lines into one row per request.
        for (const QVariantList &row : storeRows(store, "SELECT DISTINCT sh_darkhast, tarikh, Cod_manb, onvan_manb "
                                                        "FROM darkhast_vajh_1396 ORDER BY sh_darkhast"))
            body.append({number(row[0]), text(row[1].toString()), number(row[2]), text(row[3].toString())});
    } else if (document == "absorption" || document == "absorption-grouped") {
        const bool groups = document == "absorption-grouped";
        // Neither query filters on tik, so the unmarked project with -5 is expected in both
        // absorption documents.
        const auto rows =
            storeRows(store, groups ? "SELECT cod_tarh, onvan_tarh, onvan_manb, jazb, Cod_manb FROM list_tarh "
                                      "ORDER BY Cod_manb, cod_tarh"
                                    : "SELECT cod_tarh, onvan_tarh, onvan_manb, jazb, Cod_manb FROM list_tarh "
                                      "ORDER BY cod_tarh");
        QVector<QVariant> all;
        QVector<QVariant> group;
        for (int index = 0; index < rows.size(); ++index) {
            const QVariantList &row = rows[index];
            body.append({text(row[0].toString()), text(row[1].toString()), text(row[2].toString()), amountOf(row[3])});
            all.append(row[3]);
            group.append(row[3]);
            // A group ends at the last row or where the next row's Cod_manb differs. Sorted by
            // source, the totals follow the third, fifth and sixth projects. Source 1's total is 0
            // + 0 + 1000000000000000, which is 16 digits and so becomes text; source 2's is
            // 999999999999999 - 5, which stays a number.
            if (groups && (index + 1 == rows.size() || rows[index + 1][4] != row[4])) {
                body.append({none(), none(), text("جمع منبع :"), amount(sumOf(group))});
                group.clear();
            }
        }
        // The grand-total label differs between the grouped and the plain document; its first cell
        // is empty, like each group row's.
        body.append({none(), none(), text(groups ? ": جمع کل" : ": جمع"), amount(sumOf(all))});
    } else if (document == "letter") {
        // Only request 7 is rendered, and its lines are compared in ID order.
        const auto rows = storeRows(store, "SELECT cod_tarh, onvan_tarh, mablagh_darkhasti FROM darkhast_vajh_1396 "
                                           "WHERE sh_darkhast = 7 ORDER BY ID");
        QVector<QVariant> all;
        for (int index = 0; index < rows.size(); ++index) {
            const QVariantList &row = rows[index];
            // Each line has its 1-based row number, then the amount in both the fourth and the
            // sixth column, with empty cells between.
            body.append({number(index + 1), text(row[0].toString()), text(row[1].toString()), amountOf(row[2]), none(),
                         amountOf(row[2]), none()});
            all.append(row[2]);
        }
        // 999999999999999 + 1 + 0 = 1000000000000000 has 16 digits, so both totals are expected as
        // grouped text.
        body.append({none(), none(), text("جمع"), amount(sumOf(all)), none(), amount(sumOf(all)), none()});
    }
    return body;
}

} // namespace

// vajh-tool render --format xlsx: every list document as a right-to-left workbook, read back from
// its XML cell by cell and compared with the store.
class RenderWorkbookTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // WorkbookReader's checks are run only where unzip is found; otherwise every test is
        // skipped.
        if (QStandardPaths::findExecutable("unzip").isEmpty())
            QSKIP("unzip is not installed");
        QTemporaryDir dir;
        // The date is the first line of the today verb's output under the same fixed clock, so it
        // matches what render prints.
        m_printDate = runTool(dir.path(), {"today"}, kDay).out.section('\n', 0, 0).trimmed();
        QVERIFY(!m_printDate.isEmpty());
    }

    void everyCellFromTheStore_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QVector<ExpectedRow>>("heading");
        QTest::addColumn<ExpectedRow>("columns");
        // Three heading rows: the agency header, the title, and the date label beside m_printDate.
        // The lambda reads the member, so the rows are built after initTestCase has set it.
        const auto dated = [this](const QString &title) {
            return QVector<ExpectedRow>{{text(kHeader)}, {text(title)}, {text(": تاريخ"), text(m_printDate)}};
        };
        QTest::newRow("sources") << QStringList{"sources"} << "ليست منابع اعتباري" << dated("ليست منابع اعتباري")
                                 << ExpectedRow{text("كد منبع"), text("عنوان منبع")};
        QTest::newRow("projects") << QStringList{"projects"} << "لیست طرح ها" << dated("لیست طرح ها")
                                  << ExpectedRow{text("شماره طرح"), text("عنوان طرح"), text("منبع اعتباري")};
        QTest::newRow("requests") << QStringList{"requests"} << "لیست درخواست ها" << dated("لیست درخواست ها")
                                  << ExpectedRow{text("شماره درخواست"), text("تاریخ"), text("کد منبع"),
                                                 text("عنوان منبع")};
        const ExpectedRow absorptionColumns{text("شماره طرح"), text("عنوان طرح"), text("منبع اعتباري"),
                                            text("مبلغ جذب")};
        QTest::newRow("absorption") << QStringList{"absorption"} << "جذب ارسالی به خزانه"
                                    << dated("جذب ارسالی به خزانه") << absorptionColumns;
        QTest::newRow("absorption-grouped") << QStringList{"absorption-grouped"} << "جذب ارسالی به خزانه"
                                            << dated("جذب ارسالی به خزانه") << absorptionColumns;
        // The letter has five heading rows and no print date; its request number is an amount
        // cell.
        QTest::newRow("letter: the request's lines")
            << QStringList{"letter", "--number", "7"} << "درخواست وجه از خزانه معين"
            << QVector<ExpectedRow>{{text(kHeader)},
                                    {text("درخواست وجه از خزانه معين")},
                                    {text("استان خوزستان")},
                                    {text("شماره درخواست وجه :"), amount("7")},
                                    {text("تاريخ :"), text("96/02/20")}}
            << ExpectedRow{text("رديف"),        text("شماره طرح"),         text("عنوان طرح"), text("مبلغ"),
                           text("مسلسل خزانه"), text("مبلغ خالص پرداختي"), text("توضيحات")};
    }

    void everyCellFromTheStore()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, title);
        QFETCH(QVector<ExpectedRow>, heading);
        QFETCH(ExpectedRow, columns);
        QTemporaryDir dir;
        fillStore(dir);
        const auto run = runTool(dir.path(),
                                 QStringList{"render"} + args
                                     + QStringList{"--agency", "1301", "--format", "xlsx", "--out", "doc.xlsx"},
                                 kDay);
        QCOMPARE(run.err, QString());
        QCOMPARE(run.exitCode, 0);

        WorkbookReader book;
        QString error;
        QVERIFY2(book.open(dir.filePath("doc.xlsx"), &error), qPrintable(error));
        QVERIFY(book.rightToLeft);
        QCOMPARE(book.sheetName, title);

        QVector<ExpectedRow> expected = heading;
        expected.append(columns);
        const QVector<ExpectedRow> body = expectedBody(args.first(), dir.filePath("kelbor.db"));
        expected += body;
        QCOMPARE(book.rowCount(), int(expected.size()));
        // The column headers stay in view above the rows.
        QCOMPARE(book.frozenPanes, QStringList{QStringLiteral("A%1").arg(heading.size() + 2)});
        for (int row = 0; row < expected.size(); ++row) {
            // One column past the last header is also checked, and it must be empty.
            for (int column = 0; column < columns.size() + 1; ++column) {
                const Expected want = expected[row].value(column);
                const WorkbookCell cell = book.cell(row, column);
                const QString where =
                    QStringLiteral("row %1, column %2: %3").arg(row + 1).arg(column + 1).arg(book.rowText(row));
                // An expected empty cell accepts both a cell absent from the XML and a blank cell
                // that is written.
                if (want.type == WorkbookCell::Type::Missing) {
                    QVERIFY2(cell.type == WorkbookCell::Type::Missing || cell.type == WorkbookCell::Type::Blank,
                             qPrintable(where));
                    continue;
                }
                QVERIFY2(cell.type == want.type, qPrintable(where));
                QVERIFY2(cell.value == want.value, qPrintable(where + " holds " + cell.value + ", not " + want.value));
                if (want.type == WorkbookCell::Type::Number)
                    QVERIFY2(cell.numberFormat == want.format, qPrintable(where + " is shown as " + cell.numberFormat));
            }
        }
        // The printed count leaves out rows whose first cell is empty, which are the group and
        // total rows. absorption-grouped has 10 body rows but prints "doc.xlsx: 6 row(s)".
        QCOMPARE(run.out, QStringLiteral("doc.xlsx: %1 row(s)\n")
                              .arg(std::count_if(body.cbegin(), body.cend(), [](const ExpectedRow &row) {
                                  return row.value(0).type != WorkbookCell::Type::Missing;
                              })));
    }

    void refusals_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown format") << QStringList{"render", "sources", "--format", "xls", "--out", "x.xlsx"} << 2
                                        << "unknown format";
        QTest::newRow("missing folder") << QStringList{"render", "sources", "--format",
                                                       "xlsx",   "--out",   "no/such/x.xlsx"}
                                        << 1 << "نوشته نشد";
        // fillStore has requests 7 and 9 only, so request 8 has no lines to render.
        QTest::newRow("letter without lines")
            << QStringList{"render", "letter", "--number", "8", "--format", "xlsx", "--out", "x.xlsx"} << 1
            << "has no lines";
    }

    void refusals()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        QTemporaryDir dir;
        fillStore(dir);
        const auto run = runTool(dir.path(), args, kDay);
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        // No refusal may leave a workbook behind.
        QVERIFY(!QFile::exists(dir.filePath("x.xlsx")));
    }

private:
    QString m_printDate;
};

QTEST_GUILESS_MAIN(RenderWorkbookTest)
#include "render_workbook_test.moc"
