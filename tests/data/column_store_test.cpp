/*
 * Checks that ColumnStore, a store that keeps rows column by column, gives back what was put in.
 * storeOf builds a store from plain rows by feeding each cell through addNull, addText or
 * addNumber and closing each row with finishRow. amounts reads the amount column back twice,
 * through cells and through isNull, and reports any row where the two disagree. The cases follow
 * nulls through removing, setting, replacing and copying rows, read back a table of 200,000 rows,
 * and compare texts stored as UTF-8 with what QString::fromUtf8 makes of the same bytes.
 */
#include "data/store/column_store.h"

#include <QtTest>

using namespace vajh;

namespace {

// The column layout every helper relies on: index 0 is the key, index 1 the only text column, and
// index 2 the amount column that amounts reads. The field type alone chooses between addText and
// addNumber in storeOf.
const FieldList kFields{{QStringLiteral("ID"), FieldType::AutoNumber, 0},
                        {QStringLiteral("title"), FieldType::Text, 255},
                        {QStringLiteral("amount"), FieldType::Amount, 0}};

// Rows of (id, title, amount) in order; a null QVariant is a null cell.
ColumnStore storeOf(const QList<QVariantList> &rows)
{
    // Cells go in column order and finishRow ends the row, so each inner loop must add every
    // column before the row is closed.
    ColumnStore store(kFields);
    for (const QVariantList &row : rows) {
        for (int column = 0; column < row.size(); ++column) {
            // The null test has to come first: a null QVariant converts to 0 through toLongLong,
            // so without it a null amount would be stored as the number 0.
            if (row.at(column).isNull())
                store.addNull(column);
            else if (kFields.at(column).type == FieldType::Text)
                store.addText(column, row.at(column).toString());
            else
                store.addNumber(column, row.at(column).toLongLong());
        }
        store.finishRow();
    }
    return store;
}

// The amounts column as text, "-" for a null, read through isNull and through cells.
QString amounts(const ColumnStore &store)
{
    QStringList values;
    // One buffer sized to the field count, refilled by cells for each row rather than made anew
    // per row.
    std::vector<Cell> cells(kFields.size());
    for (int row = 0; row < store.rowCount(); ++row) {
        store.cells(row, cells);
        const Cell &amount = cells[2];
        // Returning a message in place of the values makes the caller's QCOMPARE fail and print
        // the row where the two reads differ.
        if (amount.isNull != store.isNull(row, 2))
            return QStringLiteral("cells and isNull disagree at row %1").arg(row);
        // For amounts 10, null, 30 this gives "10 - 30".
        values.append(amount.isNull ? QStringLiteral("-") : QString::number(amount.number));
    }
    return values.join(QLatin1Char(' '));
}

} // namespace

// The snapshot's column store: nulls stay with their rows through every change, texts come back
// from the store's UTF-8 as stored, and large tables read back whole.
class ColumnStoreTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void nullsFollowTheirRows()
    {
        ColumnStore store = storeOf({{1, "a", 10}, {2, "b", QVariant()}, {3, "c", 30}, {4, "d", 40}});
        QCOMPARE(amounts(store), QStringLiteral("10 - 30 40"));

        // Removing row 0 drops the 10, so the null that was at row 1 must now be reported at row
        // 0.
        store.removeRow(0);
        QCOMPARE(amounts(store), QStringLiteral("- 30 40"));
        store.setValue(2, 2, QVariant()); // past the last null so far
        QCOMPARE(amounts(store), QStringLiteral("- 30 -"));
        store.setValue(0, 2, 7LL);
        QCOMPARE(amounts(store), QStringLiteral("7 30 -"));
        // setRow replaces all three cells of row 1 at once, here id 5 with a null title and a null
        // amount.
        store.setRow(1, {5, QVariant(), QVariant()});
        QCOMPARE(amounts(store), QStringLiteral("7 - -"));
        QVERIFY(store.isNull(1, 1));

        // appendNullRow adds row 3 with every cell null. The two appendRowFrom calls read from the
        // store they append to, copying row 2 (null amount) as row 4 and row 0 (amount 7) as row
        // 5.
        store.appendNullRow();
        store.appendRowFrom(store, 2);
        store.appendRowFrom(store, 0);
        QCOMPARE(amounts(store), QStringLiteral("7 - - - - 7"));
        // Row 5 copies row 0, which began as the input row (2, "b", null) and had its amount set
        // to 7 above.
        QCOMPARE(store.rowValues(5), (QVector<QVariant>{2LL, QStringLiteral("b"), 7LL}));

        // A store without a null anywhere, then one set and cleared again.
        ColumnStore full = storeOf({{1, "a", 1}, {2, "b", 2}});
        // In a store with no nulls, a number written over a number and a row removal must still
        // leave it without nulls.
        full.setValue(1, 2, 2LL);
        full.removeRow(1);
        QCOMPARE(amounts(full), QStringLiteral("1"));
        // A null set and then overwritten on the only row must leave no null behind.
        full.setValue(0, 2, QVariant());
        full.setValue(0, 2, 3LL);
        QCOMPARE(amounts(full), QStringLiteral("3"));
    }

    void manyRowsReadBack()
    {
        // Every thousandth title (row 999, 1999, ...) is null, 200 in all, and the other titles
        // repeat every 3000 rows. Amounts need 64 bits: row 199,999 stores 199,999,001,399,993.
        constexpr int kRows = 200'000;
        ColumnStore store(kFields);
        for (int row = 0; row < kRows; ++row) {
            store.addNumber(0, row);
            if (row % 1000 == 999)
                store.addNull(1);
            else
                store.addUtf8(1, QByteArray::number(row % 3000));
            store.addNumber(2, qlonglong(row) * 1'000'000'007LL);
            store.finishRow();
        }
        QCOMPARE(store.rowCount(), kRows);
        std::vector<Cell> cells(kFields.size());
        for (int row = 0; row < kRows; ++row) {
            store.cells(row, cells);
            // A null QString is expected for the null rows, so both the null flag and the text are
            // checked for each row.
            const QString expected = row % 1000 == 999 ? QString() : QString::number(row % 3000);
            if (cells[0].number != row || cells[1].isNull != expected.isNull() || cells[1].text != expected
                || cells[2].number != qlonglong(row) * 1'000'000'007LL || cells[2].isNull)
                QFAIL(qPrintable(QStringLiteral("row %1 reads back wrong").arg(row)));
        }
        // After the first row goes, every later row moves up one: row 0 holds key 1, and the last
        // row, now 199,998, holds key 199,999.
        store.removeRow(0);
        QCOMPARE(store.number(0, 0), 1);
        QCOMPARE(store.number(kRows - 2, 0), kRows - 1);
    }

    // Valid UTF-8 comes back as stored, a leading byte order mark included; what is not valid
    // becomes replacement characters as Qt's decoder makes them.
    void textsDecodeAsStored_data()
    {
        // Each expected text is QString::fromUtf8 of the same bytes, so the store must decode
        // valid and invalid UTF-8 exactly as Qt does.
        QTest::addColumn<QByteArray>("utf8");
        QTest::addColumn<QString>("text");
        const auto decoded = [](const char *name, const QByteArray &utf8) {
            QTest::newRow(name) << utf8 << QString::fromUtf8(utf8);
        };
        decoded("empty", "");
        decoded("one ASCII byte", "7");
        decoded("ASCII code", "3543909367921");
        decoded("ASCII code then Persian", "1234567890123 طرح");
        decoded("Persian with a zero-width non-joiner", "برق‌رسانی روستا");
        decoded("zero-width non-joiner last", "می‌");
        decoded("two-byte letter then one ASCII byte", "بa");
        decoded("four-byte character", "فاز \xF0\x9D\x84\x9E دو");
        decoded("cut two-byte sequence at the end", "ab\xD8");
        decoded("cut three-byte sequence at the end", "ab\xE2\x80");
        decoded("stray continuation byte", "a\x80" "b");
        decoded("overlong two bytes", "\xC0\xAF" "abc");
        decoded("overlong three bytes", "\xE0\x80\xAF");
        decoded("encoded surrogate", "\xED\xA0\x80" "x");
        decoded("Latin-1 byte in an ASCII run", "12345678\xE9" "9");
        // The two byte order mark rows spell out their expected text, with U+FEFF kept at the
        // front, rather than deriving it from QString::fromUtf8.
        QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBF" "abc") << QStringLiteral(u"\uFEFFabc");
        QTest::newRow("byte order mark then a stray byte") << QByteArray("\xEF\xBB\xBF" "a\x80") << QStringLiteral(u"\uFEFFa\uFFFD");
    }

    void textsDecodeAsStored()
    {
        QFETCH(QByteArray, utf8);
        QFETCH(QString, text);
        // A store with a single text column, so column 0 is the text under test.
        ColumnStore store({{QStringLiteral("title"), FieldType::Text, 255}});
        for (int row = 0; row < 3; ++row) { // the second and third are found among the kept texts
            store.addUtf8(0, utf8);
            store.finishRow();
        }
        // Every one of the three rows, the first and the two repeated ones, must read back the
        // same text.
        for (int row = 0; row < 3; ++row)
            QCOMPARE(store.text(row, 0).toString(), text);
    }
};

// The test class is declared in this source file, so its moc output is included right after.
QTEST_GUILESS_MAIN(ColumnStoreTest)
#include "column_store_test.moc"
