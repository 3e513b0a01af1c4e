// Writing a document's sheet as an Excel workbook: amounts never rounded, whole or not at all.
#include "data/services/clock.h"
#include "data/services/support_log.h"
#include "reports/workbook_file.h"
#include "support/workbook_reader.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using namespace vajh;
using vajh::test::WorkbookCell;
using vajh::test::WorkbookReader;

namespace {

// Builds a text cell by setting only its kind and text; every other field keeps its default.
SheetCell textCell(const QString &text)
{
    SheetCell cell;
    cell.kind = SheetCell::Kind::Text;
    cell.text = text;
    return cell;
}

// A sheet of one column: its header and one row holding `cell`.
ReportSheet oneCell(const SheetCell &cell)
{
    // A sheet of exactly two rows. The first is a Columns row holding the header and the second is
    // a Data row holding the cell, so the cell under test always sits at row 1, column 0, which is
    // where amountsKeepEveryDigit reads it back.
    ReportSheet sheet;
    sheet.name = QStringLiteral("absorption");
    // The reader reports this title, not the `name` field, as the workbook's sheet name, as
    // amountsKeepEveryDigit checks.
    sheet.title = QStringLiteral("جذب ارسالی به خزانه");
    sheet.columnCount = 1;
    sheet.rows = {{SheetRow::Kind::Columns, {textCell(QStringLiteral("مبلغ جذب"))}}, {SheetRow::Kind::Data, {cell}}};
    return sheet;
}

// Reads a whole file. A missing or unopenable file gives an empty array, so a later comparison
// fails instead of the test stopping early.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class WorkbookFileTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Without an unzip executable on the search path, QSKIP in initTestCase skips every test
        // of this class instead of running it.
        if (QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty())
            QSKIP("unzip is not installed");
    }

    // A spreadsheet keeps fifteen significant digits: up to fifteen an amount is a number, beyond it
    // is its digits as text, never a rounded number.
    void amountsKeepEveryDigit_data()
    {
        // `digits` is the amount's text as the cell receives it. `asNumber` says whether the
        // reader must find a numeric cell, and `stored` is the value read back from the file.
        QTest::addColumn<QString>("digits");
        QTest::addColumn<bool>("asNumber");
        QTest::addColumn<QString>("stored");
        QTest::newRow("zero") << "0" << true << "0";
        // Fifteen nines is the largest amount that still stores as a number; the sign does not
        // count as a digit.
        QTest::newRow("15 digits") << "999999999999999" << true << "999999999999999";
        QTest::newRow("15 digits, negative") << "-999999999999999" << true << "-999999999999999";
        // From sixteen digits on, the amount is stored as text with thousands commas, so
        // 1000000000000000 becomes "1,000,000,000,000,000" and no digit is lost.
        QTest::newRow("16 digits") << "1000000000000000" << false << "1,000,000,000,000,000";
        QTest::newRow("16 digits, negative") << "-1000000000000001" << false << "-1,000,000,000,000,001";
        QTest::newRow("18 digits") << "999999999999999999" << false << "999,999,999,999,999,999";
        // Twenty-one digits is also past the qint64 range, so this row checks that the digits pass
        // through as text without any integer conversion.
        QTest::newRow("a sum of 21 digits") << "123456789012345678901" << false << "123,456,789,012,345,678,901";
    }

    void amountsKeepEveryDigit()
    {
        QFETCH(QString, digits);
        QFETCH(bool, asNumber);
        QFETCH(QString, stored);
        QTemporaryDir dir;
        SheetCell amount;
        amount.kind = SheetCell::Kind::Amount;
        amount.text = digits;
        const QString path = dir.filePath(QStringLiteral("a.xlsx"));
        QString error;
        // The write gets a fixed time so that every row is repeatable. On failure it returns false
        // and fills `error`, which QVERIFY2 prints.
        QVERIFY2(WorkbookFile::write(oneCell(amount), path, QDateTime(QDate(2017, 5, 10), QTime(10, 0)), &error),
                 qPrintable(error));
        WorkbookReader book;
        QVERIFY2(book.open(path, &error), qPrintable(error));
        QVERIFY(book.rightToLeft);
        QCOMPARE(book.sheetName, QStringLiteral("جذب ارسالی به خزانه"));
        // Row 0 holds the header, so the amount is at row 1, column 0.
        const WorkbookCell cell = book.cell(1, 0);
        QCOMPARE(cell.type, asNumber ? WorkbookCell::Type::Number : WorkbookCell::Type::Text);
        QCOMPARE(cell.value, stored);
        // The number format is checked only for numeric cells. "#,##0" shows thousands separators
        // and no decimals, matching the commas in the text form.
        if (asNumber)
            QCOMPARE(cell.numberFormat, QStringLiteral("#,##0"));
    }

    // A workbook the library refuses half way (a text longer than a cell holds) is not put in place:
    // the earlier workbook stays, nothing is left beside it or in the temporary folder, and the
    // support log names both outcomes.
    void failedWorkbookLeavesTheOldOne()
    {
        QTemporaryDir dir;
        QTemporaryDir temporary;
        QTemporaryDir logFolder;
        // TMPDIR is pointed at an empty folder of the test's own, so that after the refused write
        // the test can show nothing was left there; the old value is kept so it can be put back.
        const QByteArray savedTemp = qgetenv("TMPDIR");
        qputenv("TMPDIR", temporary.path().toLocal8Bit());
        Clock clock;
        // A fixed clock makes the log's timestamp known in advance: 2017-05-10 10:00:00, checked
        // at the end.
        clock.setFixed(QDateTime(QDate(2017, 5, 10), QTime(10, 0)));
        SupportLog::start(logFolder.path(), clock);

        const QString path = dir.filePath(QStringLiteral("absorption.xlsx"));
        QString error;
        QVERIFY2(WorkbookFile::write(oneCell(textCell(QStringLiteral("جاده"))), path, clock.now(), &error),
                 qPrintable(error));
        const QByteArray written = contents(path);
        // An xlsx workbook is a zip archive, and a zip file starts with the bytes "PK".
        QVERIFY(written.startsWith("PK"));

        const bool refused =
            !WorkbookFile::write(oneCell(textCell(QString(40000, QChar(0x0628)))), path, clock.now(), &error);
        // The log is stopped and TMPDIR restored before any check. A failing QVERIFY returns from
        // the function, and it would otherwise leave both changed for the rest of the run.
        SupportLog::stop();
        qputenv("TMPDIR", savedTemp);
        QVERIFY(refused);
        QVERIFY2(error.contains(QStringLiteral("نوشته نشد")) && error.contains(QStringLiteral("absorption.xlsx")),
                 qPrintable(error));
        // The first workbook must still be there byte for byte, not merely some workbook.
        QCOMPARE(contents(path), written);
        // QDir::Hidden is included so that a leftover dot-file beside the workbook would also make
        // the list differ.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("absorption.xlsx")});
        QCOMPARE(QDir(temporary.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList());

        const QString log = QString::fromUtf8(contents(QDir(logFolder.path()).filePath(QStringLiteral("vajh.log"))));
        QVERIFY2(log.contains(QStringLiteral("2017-05-10 10:00:00")), qPrintable(log));
        QVERIFY2(log.contains(QStringLiteral("file written: ") + path), qPrintable(log));
        QVERIFY2(log.contains(QStringLiteral("file not written: ") + path), qPrintable(log));
    }
};

// QTEST_GUILESS_MAIN creates only a core application, which is enough because no widget is made
// here.
QTEST_GUILESS_MAIN(WorkbookFileTest)
#include "workbook_file_test.moc"
