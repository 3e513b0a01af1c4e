// Bad input given to vajh-tool: each is refused with its message and leaves the store and every
// file of the working folder byte for byte as it was.
#include "support/tool_runner.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

using namespace vajh::test;

namespace {

const QString kNow = QStringLiteral("VAJH_NOW=2026-12-12T14:35:07");

// How the folder is spoilt before the run.
enum class Setup {
    Store,            // a store with a fiscal year, a project and a request line
    MissingYearTable, // the fixed information names a year whose table the store lacks
    ReadOnlyStore,    // the store file cannot be written (the tool runs without privileges)
    ReadOnlyFolder,   // the working folder cannot be written (the tool runs without privileges)
    TextStore,        // kelbor.db holds text
    RandomStore,      // kelbor.db holds random bytes
    ReadOnlyExport,   // the export folder "out" cannot be written (the tool runs without privileges)
    ExportIsFile,     // "out" is a file
    TransferFiles,    // beside the store: a transfer file, cut and corrupt copies of it
};

// Every name under the folder with its bytes (folders too), so an added, removed or changed file shows.
QByteArray folderDigest(const QString &folder)
{
    QStringList entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QByteArray bytes = it.fileInfo().isFile() ? readAll(path) : QByteArray("<folder>");
        entries.append(QDir(folder).relativeFilePath(path) + QLatin1Char(' ')
                       + QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex()));
    }
    entries.sort();
    return entries.join(QLatin1Char('\n')).toUtf8();
}

void makeTransferFiles(const QString &folder)
{
    const ToolRun made = runTool(folder, {"export-request", ".", "--agency", "1234", "--number", "1"}, {kNow});
    QCOMPARE(made.exitCode, 0);
    const QByteArray transfer = readAll(QDir(folder).filePath(made.out.section(QLatin1Char('\n'), 0, 0)));
    QVERIFY(transfer.size() > 24);
    writeFile(QDir(folder).filePath("cut.txt"), transfer.left(10));
    writeFile(QDir(folder).filePath("empty.txt"), QByteArray());
}

constexpr auto kTraversable = QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadUser | QFileDevice::ExeUser
                            | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;
constexpr auto kWritable = QFileDevice::WriteOwner | QFileDevice::WriteUser | QFileDevice::WriteGroup | QFileDevice::WriteOther;
constexpr auto kReadable = QFileDevice::ReadOwner | QFileDevice::ReadUser | QFileDevice::ReadGroup | QFileDevice::ReadOther;

// Prepares the folder; true when the tool must run without privileges to meet the refusal.
bool prepare(const QString &folder, Setup setup)
{
    const QDir dir(folder);
    const QString store = dir.filePath("kelbor.db");
    if (setup == Setup::TextStore) {
        writeFile(store, "this is a note, not a store\n");
        return false;
    }
    if (setup == Setup::RandomStore) {
        QByteArray noise(6000, '\0');
        for (qsizetype i = 0; i < noise.size(); ++i)
            noise[i] = char((i * 7919 + 13) % 251);
        writeFile(store, noise);
        return false;
    }
    if (runTool(folder, {"init"}, {kNow}).exitCode != 0)
        return false;
    execStatements(store, {"INSERT INTO masolin (sal) VALUES (1396)",
                 "INSERT INTO agencies (code, name) VALUES ('1234', 'یزد')",
                 "INSERT INTO list_tarh (cod_tarh, onvan_tarh, Cod_manb) VALUES ('7', 'آب_ها', 3)",
                 "INSERT INTO darkhast_vajh_1396 (sh_darkhast, cod_tarh, mablagh_darkhasti) VALUES (1, '7', 1000)"});
    dir.mkdir("out");
    // The tool as "nobody" must reach the folder; what it may write is set per case below.
    QFile::setPermissions(folder, kTraversable | kWritable);
    QFile::setPermissions(dir.filePath("out"), kTraversable | kWritable);
    QFile::setPermissions(store, kReadable | kWritable);
    switch (setup) {
    case Setup::MissingYearTable:
        execStatements(store, {"UPDATE masolin SET sal = 1407"});
        return false;
    case Setup::ReadOnlyStore:
        QFile::setPermissions(store, kReadable);
        return true;
    case Setup::ReadOnlyFolder:
        QFile::setPermissions(folder, kTraversable);
        return true;
    case Setup::ReadOnlyExport:
        QFile::setPermissions(dir.filePath("out"), kTraversable);
        return true;
    case Setup::ExportIsFile:
        dir.rmdir("out");
        writeFile(dir.filePath("out"), "a file where a folder was meant\n");
        return false;
    case Setup::TransferFiles:
        makeTransferFiles(folder);
        return false;
    default:
        return false;
    }
}

} // namespace

Q_DECLARE_METATYPE(Setup)

class BadInputToolTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void refusedAndNothingChanged_data()
    {
        QTest::addColumn<Setup>("setup");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");

        // Quotes and wildcards in filters: an unclosed quote is a syntax error, never a wider query.
        QTest::newRow("filter with an unclosed quote") << Setup::Store << QStringList{"query", "list_tarh", "--filter", "onvan_tarh like 'a''"}
            << 1 << "Syntax error in filter expression \"onvan_tarh like 'a''\": a quoted text is not closed";
        QTest::newRow("filter with a quote and a pasted condition") << Setup::Store
            << QStringList{"query", "list_tarh", "--filter", "onvan_tarh = 'x'' or 1=1 --"} << 1 << "a quoted text is not closed";
        QTest::newRow("filter with ==") << Setup::Store << QStringList{"query", "list_tarh", "--filter", "cod_tarh == '7'"}
            << 1 << "Syntax error in filter expression";
        QTest::newRow("non-numeric code in a filter") << Setup::Store << QStringList{"query", "list_tarh", "--filter", "Cod_manb = 'abc'"}
            << 1 << "Data type mismatch in filter expression \"Cod_manb = 'abc'\": 'abc' is not a number";
        QTest::newRow("table name with a statement") << Setup::Store << QStringList{"query", "list_tarh; DROP TABLE masolin"}
            << 1 << "The table 'list_tarh; DROP TABLE masolin' does not exist in the store.";
        QTest::newRow("sort with a direction") << Setup::Store << QStringList{"query", "list_tarh", "--sort", "cod_tarh desc"}
            << 1 << "is not a sort order";

        // Non-numeric request numbers and years.
        QTest::newRow("request number text") << Setup::Store << QStringList{"export-request", "out", "--agency", "1234", "--number", "abc"}
            << 2 << "export-request needs FOLDER --agency CODE --number N";
        QTest::newRow("request number fraction") << Setup::Store << QStringList{"render", "letter", "--number", "1.5", "--out", "out/l.pdf"}
            << 2 << "the letter needs --number N (a request number)";
        QTest::newRow("year text") << Setup::Store << QStringList{"add-year", "abc"} << 2 << "add-year needs one fiscal year, for example 1406";
        QTest::newRow("year negative") << Setup::Store << QStringList{"add-year", "-5"} << 2 << "add-year needs one fiscal year";
        QTest::newRow("year beyond 32 bits") << Setup::Store << QStringList{"add-year", "99999999999"} << 2 << "add-year needs one fiscal year";
        QTest::newRow("year text for the list") << Setup::Store << QStringList{"requests", "--year", "abc"} << 2 << "'abc' is not a fiscal year";
        QTest::newRow("agency code with a path") << Setup::Store << QStringList{"export-absorption", "out", "--agency", "../1234"}
            << 2 << "شناسه کاربر نباید";

        // Amounts in words: 19 digits, fractions and text.
        QTest::newRow("amount fraction") << Setup::Store << QStringList{"words", "1.5"} << 2 << "words needs one whole amount, for example 12345";
        QTest::newRow("amount text") << Setup::Store << QStringList{"words", "12a"} << 2 << "words needs one whole amount";

        // A missing year table.
        QTest::newRow("year table missing, export") << Setup::MissingYearTable
            << QStringList{"export-request", "out", "--agency", "1234", "--number", "1"} << 1
            << "The table 'darkhast_vajh_1407' does not exist in the store.";
        QTest::newRow("year table missing, list") << Setup::Store << QStringList{"requests", "--year", "1420"} << 1
            << "the store has no table darkhast_vajh_1420";

        // Stores that cannot be written or are no store.
        QTest::newRow("read-only store, new year") << Setup::ReadOnlyStore << QStringList{"add-year", "1410"} << 1
            << "attempt to write a readonly database";
        QTest::newRow("read-only store, agency") << Setup::ReadOnlyStore << QStringList{"agency", "55", "کرمان"} << 1
            << "attempt to write a readonly database";
        QTest::newRow("read-only folder, new year") << Setup::ReadOnlyFolder << QStringList{"add-year", "1410"} << 1
            << "attempt to write a readonly database";
        QTest::newRow("read-only folder, export") << Setup::ReadOnlyFolder << QStringList{"export-absorption", ".", "--agency", "1234"}
            << 1 << "فايل ساخته نشد:";
        QTest::newRow("text store, query") << Setup::TextStore << QStringList{"query", "list_tarh"} << 1 << "file is not a database";
        QTest::newRow("text store, init") << Setup::TextStore << QStringList{"init"} << 1
            << "فایل اطلاعات این برنامه نیست؛ برنامه آن را باز نکرد و به آن دست نزد.";
        QTest::newRow("random store, new year") << Setup::RandomStore << QStringList{"add-year", "1410"} << 1 << "file is not a database";
        QTest::newRow("random store, export") << Setup::RandomStore << QStringList{"export-absorption", ".", "--agency", "1234"} << 1
            << "file is not a database";

        // Export folders that do not exist, cannot be written or are a file.
        QTest::newRow("export folder missing") << Setup::Store << QStringList{"export-absorption", "nosuch", "--agency", "1234"}
            << 1 << "وجود ندارد";
        QTest::newRow("export folder read-only") << Setup::ReadOnlyExport << QStringList{"export-absorption", "out", "--agency", "1234"}
            << 1 << "اجازه نوشتن در پوشه";
        QTest::newRow("export folder read-only, request") << Setup::ReadOnlyExport
            << QStringList{"export-request", "out", "--agency", "1234", "--number", "1"} << 1 << "اجازه نوشتن در پوشه";
        QTest::newRow("export folder is a file") << Setup::ExportIsFile << QStringList{"export-absorption", "out", "--agency", "1234"}
            << 1 << "پوشه نيست";

        // Transfer files too short to hold their salt and IV.
        QTest::newRow("cut transfer file") << Setup::TransferFiles << QStringList{"decrypt", "cut.txt", "plain.txt"} << 1
            << "cut.txt: این فایل، فایل انتقال نیست: از نمک و بردار آغازین خود کوتاه‌تر است.";
        QTest::newRow("empty transfer file") << Setup::TransferFiles << QStringList{"decrypt", "empty.txt", "plain.txt"} << 1
            << "فایل انتقال نیست";
        QTest::newRow("transfer file missing") << Setup::TransferFiles << QStringList{"decrypt", "nosuch.txt", "plain.txt"} << 1
            << "nosuch.txt: ";
    }

    void refusedAndNothingChanged()
    {
        QFETCH(Setup, setup);
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
#ifdef Q_OS_WIN
        if (setup == Setup::ReadOnlyFolder || setup == Setup::ReadOnlyExport)
            QSKIP("a folder's read-only mark does not stop writing into it on Windows");
#endif
        QTemporaryDir dir;
        const bool unprivileged = prepare(dir.path(), setup);
        const QByteArray before = folderDigest(dir.path());

        const ToolRun run = unprivileged ? runToolUnprivileged(dir.path(), args, {kNow}) : runTool(dir.path(), args, {kNow});
        QFile::setPermissions(dir.path(), kTraversable | kWritable);
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        // Nothing on standard output reads as a result.
        QVERIFY2(run.out.isEmpty(), qPrintable(run.out));
        QCOMPARE(folderDigest(dir.path()), before);
    }

    // The transfer format carries no check of its own: a file cut past its salt and IV, or with
    // changed bytes, still decrypts (to the wrong text). What the tool promises is that the input is
    // never touched and the output is written whole.
    void damagedTransferFileLeavesItsInputAlone()
    {
        QTemporaryDir dir;
        prepare(dir.path(), Setup::TransferFiles);
        const QString made = QDir(dir.path()).entryList({"*_darkhast.txt"}).value(0);
        QVERIFY(!made.isEmpty());
        QByteArray damaged = readAll(dir.filePath(made));
        damaged[20] = char(damaged[20] ^ 0x5A);
        writeFile(dir.filePath("damaged.txt"), damaged.left(damaged.size() - 3));
        const QByteArray before = readAll(dir.filePath("damaged.txt"));

        const ToolRun run = runTool(dir.path(), {"decrypt", "damaged.txt", "plain.txt"});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(readAll(dir.filePath("damaged.txt")), before);
        QCOMPARE(readAll(dir.filePath("plain.txt")).size(), before.size() - 16);
    }
};

QTEST_GUILESS_MAIN(BadInputToolTest)
#include "bad_input_tool_test.moc"
