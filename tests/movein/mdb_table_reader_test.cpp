/*
 * Tests MdbTableReader on two Jet 4 sample files. It checks table and column names, column types,
 * rows as strings with null as std::nullopt, a path with Persian letters, a null made by patching
 * a copy, and refusal of a missing or non-Jet file. RenamingReader wraps a reader and shows one of
 * its tables under store names, so LegacyImport copies values libmdb actually read into a
 * TestStore. init skips each test when the sample files are absent.
 */
#include "data/services/data_error.h"
#include "data/store/connection.h"
#include "movein/legacy_import.h"
#include "movein/mdb_table_reader.h"
#include "support/test_store.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace vajh;
using vajh::test::TestStore;

namespace {

QString fixture(const char *name)
{
    return QDir(QStringLiteral(VAJH_JET4_FIXTURES)).filePath(QLatin1String(name));
}

QList<LegacyRow> allRows(LegacyTableReader &reader, const QString &table)
{
    QList<LegacyRow> rows;
    reader.readRows(table, [&](const LegacyRow &row) { rows.append(row); });
    return rows;
}

// A real file whose tables and columns are shown under the store's names, so the whole copy runs on
// values libmdb read.
class RenamingReader : public LegacyTableReader
{
public:
    // Every method ignores the table name it is given and reads m_from; tableNames shows only
    // m_to. The inner reader is held by reference and must outlive this wrapper.
    RenamingReader(LegacyTableReader &inner, QString from, QString to, QHash<QString, QString> columns)
        : m_inner(inner), m_from(std::move(from)), m_to(std::move(to)), m_columns(std::move(columns)) {}
    QStringList tableNames() override { return {m_to}; }
    QList<LegacyColumn> columns(const QString &) override
    {
        QList<LegacyColumn> columns = m_inner.columns(m_from);
        for (LegacyColumn &column : columns)
            column.name = m_columns.value(column.name, column.name);
        return columns;
    }
    qint64 rowCount(const QString &) override { return m_inner.rowCount(m_from); }
    void readRows(const QString &, const std::function<void(const LegacyRow &)> &take) override
    {
        m_inner.readRows(m_from, take);
    }

private:
    LegacyTableReader &m_inner;
    QString m_from, m_to;
    QHash<QString, QString> m_columns;
};

} // namespace

// mdbtools' libmdb on the two Jet 4 sample files: decimal(18,0) read as digits, compressed Unicode
// text, and both copied into the store exactly.
class MdbTableReaderTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        if (!QFile::exists(fixture("fixedNumericTestV2000.mdb")))
            QSKIP("the Jet 4 sample files are not beside the clone (../shared/fixtures/jet4)");
    }

    // The first column is a memo and reads as Text. The six others are Numeric, and their values
    // come back as digit strings, with signs such as "-1".
    void readsNumericColumnsAsDigits()
    {
        MdbTableReader reader(fixture("fixedNumericTestV2000.mdb"));
        QCOMPARE(reader.tableNames(), QStringList{"test"});
        const QList<LegacyColumn> columns = reader.columns("test");
        QCOMPARE(columns.size(), 7);
        QCOMPARE(columns.first().name, QStringLiteral("col1"));
        QCOMPARE(columns.first().type, LegacyColumnType::Text); // a memo
        for (qsizetype i = 1; i < columns.size(); ++i)
            QCOMPARE(columns.at(i).type, LegacyColumnType::Numeric);
        const QList<LegacyRow> rows = allRows(reader, "test");
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first(), LegacyRow({"some data", "1", "0", "0", "4", "-1", "1"}));
    }

    void readsCompressedUnicodeText()
    {
        MdbTableReader reader(fixture("testUnicodeCompV2003.mdb"));
        QCOMPARE(reader.tableNames(), QStringList{"Table"});
        QCOMPARE(reader.columns("Table").first().type, LegacyColumnType::Integer);
        QCOMPARE(reader.rowCount("Table"), 8);
        const QList<LegacyRow> rows = allRows(reader, "Table");
        QCOMPARE(rows.size(), 8);
        const QStringList expected{QStringLiteral("only ascii chars"), QStringLiteral("ääkkösiä"), QStringLiteral("Мир"),
                                   QString::fromUtf16(u"\u03F0\u03B1\u1F76 \u03C4\u1F79\u03C4' \u1F10\u03B3\u1F7C \u039A\u1F7B\u03F0\u03BB\u03C9\u03C0\u03B1"), QStringLiteral("漢字仮名交じり文"),
                                   QString::fromUtf16(u"3L9\u001D52\u0002_AB(\u00A5\u0005!!V"), QStringLiteral("ümlaut")};
        // The first seven rows are checked in order. Each row's ID is its position plus one, so
        // order is part of what is tested.
        for (qsizetype i = 0; i < expected.size(); ++i) {
            QCOMPARE(rows.at(i).at(0), LegacyValue(QString::number(i + 1)));
            QCOMPARE(rows.at(i).at(1).value_or("<null>"), expected.at(i));
        }
        // The last row holds every character from U+0001 to ÿ.
        const QString all = rows.at(7).at(1).value();
        QCOMPARE(all.size(), 255);
        for (qsizetype i = 0; i < all.size(); ++i)
            QCOMPARE(all.at(i).unicode(), char16_t(i + 1));
    }

    // libmdb gets the file name as UTF-8, so a folder the Windows code page cannot spell opens.
    void readsAFileInAFolderWithPersianLetters()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("علی/Documents/vajh"));
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(QFile::copy(fixture("testUnicodeCompV2003.mdb"), folder + QStringLiteral("/کلبر.mdb")));
        MdbTableReader reader(folder + QStringLiteral("/کلبر.mdb"));
        const QList<LegacyRow> rows = allRows(reader, "Table");
        QCOMPARE(rows.size(), 8);
        QCOMPARE(rows.at(2).at(1).value_or("<null>"), QStringLiteral("Мир"));
    }

    void readsANullAsNull()
    {
        // The sample's first row with the null mask bit of its text column cleared: a real Jet row
        // whose text is null (nothing here writes .mdb files, so the copy is patched in place).
        QFile sample(fixture("testUnicodeCompV2003.mdb"));
        QVERIFY(sample.open(QIODevice::ReadOnly));
        QByteArray bytes = sample.readAll();
        // Finds the first row's text as the file stores it, so the patch lands on real row data
        // and not on a guessed offset.
        const qsizetype text = bytes.indexOf(QByteArray("\xff\xfeonly ascii chars"));
        QVERIFY(text > 0);
        // Integer division rounds the match down to the start of its page: an offset of 9000
        // becomes 8192.
        const qsizetype page = text / 4096 * 4096;
        const auto offset = [&](int row) {
            // Each row offset is two bytes, low byte first. Only the low 13 bits are kept, which
            // drops any flag bits above them.
            return qsizetype(quint8(bytes[page + 14 + 2 * row]) | (quint8(bytes[page + 15 + 2 * row]) << 8)) & 0x1fff;
        };
        // Both this check and the next must pass before the byte is changed, so a different sample
        // layout fails here instead of corrupting some other byte.
        QCOMPARE(page + offset(0), text - 6); // the first row of the page holds it, after ID's 4 bytes
        char &nullMask = bytes[page + 4096 - 1]; // the first row ends at the page's end
        QCOMPARE(int(nullMask), 0x03);
        nullMask = 0x01;
        QTemporaryDir dir;
        QFile patched(dir.filePath("nulls.mdb"));
        QVERIFY(patched.open(QIODevice::WriteOnly));
        patched.write(bytes);
        patched.close();

        MdbTableReader reader(patched.fileName());
        const QList<LegacyRow> rows = allRows(reader, "Table");
        QCOMPARE(rows.size(), 8);
        // Only the patched row's text turns null. The next row is read unchanged, so the patch
        // touched nothing else.
        QCOMPARE(rows.at(0), LegacyRow({"1", std::nullopt}));
        QCOMPARE(rows.at(1), LegacyRow({"2", QStringLiteral("ääkkösiä")}));
    }

    // The numeric sample is shown as list_tarh, with its memo in onvan_tarh and the numbers in
    // amount and integer columns. The Unicode sample then replaces the store's data as a year
    // table whose other column keeps its name.
    void copiesBothFilesIntoTheStoreExactly()
    {
        TestStore store(1396);
        MdbTableReader numbers(fixture("fixedNumericTestV2000.mdb"));
        RenamingReader projects(numbers, "test", "list_tarh",
                                {{"col1", "onvan_tarh"}, {"col2", "jazb"}, {"col3", "tik"}, {"col4", "cod_tarh"},
                                 {"col5", "atbar"}, {"col6", "takhsis"}, {"col7", "Cod_manb"}});
        LegacyImport(projects).copyIntoOpenStore(false);
        // Joining all seven columns in SQL checks every value in a single comparison.
        QCOMPARE(store.scalar("SELECT onvan_tarh || '|' || jazb || '|' || tik || '|' || cod_tarh || '|' || atbar || '|' || takhsis || '|' || Cod_manb FROM list_tarh").toString(),
                 QStringLiteral("some data|1|0|0|4|-1|1"));

        MdbTableReader texts(fixture("testUnicodeCompV2003.mdb"));
        RenamingReader lines(texts, "Table", "darkhast_vajh_1396", {{"Unicode", "onvan_tarh"}});
        const LegacyImportReport report = LegacyImport(lines).copyIntoOpenStore(true);
        QCOMPARE(report.totalRows(), 8);
        QCOMPARE(store.scalar("SELECT onvan_tarh FROM darkhast_vajh_1396 WHERE ID = 3").toString(), QStringLiteral("Мир"));
        QCOMPARE(store.scalar("SELECT onvan_tarh FROM darkhast_vajh_1396 WHERE ID = 5").toString(),
                 QStringLiteral("漢字仮名交じり文"));
        // The second copy replaced the store's data, so list_tarh, which that file does not have,
        // is left empty.
        QCOMPARE(store.count("list_tarh"), 0); // replaced
    }

    // The constructor itself opens the file, so both a missing path and 8192 bytes of 'x' fail as
    // DataError before any read.
    void refusesWhatIsNotAJetFile()
    {
        QTemporaryDir dir;
        QVERIFY_THROWS_EXCEPTION(DataError, MdbTableReader(dir.filePath("missing.mdb")));
        QFile text(dir.filePath("kelbor.mdb"));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write(QByteArray(8192, 'x'));
        text.close();
        QVERIFY_THROWS_EXCEPTION(DataError, MdbTableReader(text.fileName()));
    }
};

QTEST_GUILESS_MAIN(MdbTableReaderTest)
#include "mdb_table_reader_test.moc"
