/*
 * Tests copy-store, which copies a store's own tables into another SQLite file or a PostgreSQL
 * database, checking that every row arrives exactly, that a failed copy leaves the target as it
 * was, and that key counters go on after the source's. makeAwkwardStore builds a source with init
 * and then fills it with rows holding edge cases. exactRows, markedTexts and tablesOf each reopen
 * a store file through their own named Qt SQL connection to report typed rows, raw bytes and table
 * names, so that source and copy can be compared. Each helper closes its handle inside an inner
 * block before removeDatabase. Server cases use ServerDatabase to configure folders and run SQL on
 * the server directly.
 */
#include "support/server_store.h"
#include "support/tool_runner.h"

#include "backup/store_in_use.h"

#include <QDir>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtTest>

using namespace vajh;
using namespace vajh::test;

namespace {

// Passed as the tool's environment to init, so the yearly request tables it creates match the
// range in kOurTables.
const QString kNow = QStringLiteral("VAJH_NOW=2026-12-12T14:35:07"); // 1405: request tables up to 1406

// The two titles differ in their yeh and kaf letter forms, so a copy that changed either form
// would make the copied rows differ from the source's.
const QString kArabicYehKaf = QStringLiteral("ذيحساب كل");
const QString kPersianYehKaf = QStringLiteral("ذی‌حساب کل");
// Quotes, backslashes, a semicolon and an SQL comment marker, which survive only if the values are
// bound rather than pasted into SQL text.
const QString kQuotes = QStringLiteral("it's \"quoted\" \\ back\\slash; -- not SQL");
// 255 copies of one non-ASCII letter, so the limit is reached in characters, not bytes.
const QString kLongestTitle = QString(255, QChar(0x06CC)); // onvan_tarh holds 255 characters

// Runs statements with bound values on a store file, as another program would.
void fill(const QString &store, const QList<QPair<QString, QVariantList>> &statements)
{
    {
        // A named connection keeps the default one free; the inner block destroys db and query
        // before removeDatabase is called.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fill"));
        db.setDatabaseName(store);
        QVERIFY(db.open());
        QSqlQuery query(db);
        for (const auto &statement : statements) {
            QVERIFY2(query.prepare(statement.first), qPrintable(query.lastError().text()));
            // Values are bound by position, in list order, to the statement's placeholders.
            for (const QVariant &value : statement.second)
                query.addBindValue(value);
            // A failing statement fails the test with the statement's text and the engine's
            // reason.
            QVERIFY2(query.exec(), qPrintable(statement.first + ": " + query.lastError().text()));
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fill"));
}

// Typed null values, so the bound parameter is NULL rather than an empty text or zero.
const QVariant kNullText = QVariant(QMetaType::fromType<QString>());
const QVariant kNullNumber = QVariant(QMetaType::fromType<qlonglong>());

// A store in `dir` whose rows carry what a copy could get wrong: 18-digit amounts of both signs,
// NULLs beside empty texts, Arabic and Persian letter forms, quotes and backslashes, a title of
// the full length, keys with gaps, and a request table whose counter is past its highest key.
void makeAwkwardStore(const QTemporaryDir &dir)
{
    // Creates kelbor.db in the folder with the agency's tables, which the fill below writes into.
    QCOMPARE(runTool(dir.path(), {"init"}, {kNow}).exitCode, 0);
    const QString tarh = QStringLiteral("INSERT INTO list_tarh (ID, Cod_manb, onvan_manb, cod_tarh, onvan_tarh, jazb, tik, "
                                        "atbar, takhsis) VALUES (?,?,?,?,?,?,?,?,?)");
    const QString line = QStringLiteral("INSERT INTO darkhast_vajh_1405 (ID, Cod_manb, onvan_manb, cod_tarh, onvan_tarh, "
                                        "sh_darkhast, tarikh, sh_hesab, name_bank, shobe, mablagh_darkhasti) "
                                        "VALUES (?,?,?,?,?,?,?,?,?,?,?)");
    // list_tarh gets keys 3, 7 and 1000, with the 32-bit limits 2147483647 and -2147483648 in
    // Cod_manb and 18-digit amounts of both signs. Row 7 holds NULLs beside empty texts. Row 50 of
    // darkhast_vajh_1405 is inserted and then deleted, so that table's counter is past its highest
    // key, 2. The notes table is not one of the agency's and must be left out of the copy.
    fill(dir.filePath("kelbor.db"),
         {{"INSERT INTO list_manb (ID, Cod_manb, onvan_manb, tik) VALUES (?,?,?,?)", {1, 1, kArabicYehKaf, kNullNumber}},
          {"INSERT INTO list_manb (ID, Cod_manb, onvan_manb, tik) VALUES (?,?,?,?)", {2, 2, kPersianYehKaf, 1}},
          {tarh, {3, 2147483647, kArabicYehKaf, "0012", kQuotes, 999999999999999999LL, 1, -999999999999999999LL, 0}},
          {tarh, {7, kNullNumber, "", "", kNullText, kNullNumber, kNullNumber, kNullNumber, kNullNumber}},
          {tarh, {1000, -2147483648LL, "چشمه‌سفید 😀", "9", kLongestTitle, 1, 0, 100000000000000000LL, -1}},
          {"INSERT INTO masolin (ID, sal, sh_hesab, temp1, temp6_6) VALUES (?,?,?,?,?)",
           {4, 1405, "4001061006379823", "\n\t", 999999999999999999LL}},
          {line, {1, 2, kPersianYehKaf, "0012", kQuotes, 1, "05/09/21", "123", "ملی", "مرکزی", 999999999999999999LL}},
          {line, {2, 2, kPersianYehKaf, "9", kLongestTitle, 1, "05/09/21", "123", "ملی", "مرکزی", kNullNumber}},
          {line, {50, 3, "", "", "", 2, "", "", "", "", -999999999999999999LL}},
          {"DELETE FROM darkhast_vajh_1405 WHERE ID = 50", {}},
          // Texts that begin with what the engines take for a byte-order mark, written by the engine itself.
          {"UPDATE masolin SET temp2 = char(65279) || 'ab', temp3 = char(65534) || 'ab', temp4 = char(65279, 65534) || 'x'", {}},
          {"INSERT INTO agencies (ID, code, name) VALUES (?,?,?)", {5, "2143", "سازمان 'آزمایشی'"}},
          {"CREATE TABLE notes (x TEXT)", {}},
          {"INSERT INTO notes (x) VALUES (?)", {"not the agency's"}}});
}

// Every row of a table of a store file, in key order, each value with the type the engine keeps.
QStringList exactRows(const QString &store, const QString &table)
{
    // Each row becomes "type:value" fields joined by '|', with NULL for a null field, so an
    // integer that came back as text would compare unequal.
    QStringList rows;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("read"));
        db.setDatabaseName(store);
        // An unopenable file gives a one-line marker that any real result differs from.
        if (!db.open())
            return {QStringLiteral("cannot open")};
        QSqlQuery query(db);
        if (!query.exec(QStringLiteral("SELECT * FROM \"%1\" ORDER BY ID").arg(table)))
            rows.append(query.lastError().text());
        while (query.next()) {
            QStringList values;
            for (int i = 0; i < query.record().count(); ++i)
                values.append(query.isNull(i) ? QStringLiteral("NULL")
                                              : QString::fromLatin1(query.value(i).typeName()) + ':' + query.value(i).toString());
            rows.append(values.join(QLatin1Char('|')));
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("read"));
    return rows;
}

// The bytes of the texts that begin with a byte-order mark (see makeAwkwardStore), as the store keeps them.
const QString kMarkedTexts = QStringLiteral("EFBBBF6162|EFBFBE6162|EFBBBFEFBFBE78");

// Reads the hex of the stored bytes of temp2, temp3 and temp4, joined by '|', in the form
// kMarkedTexts uses. A failed open or query, or an empty masolin, gives an empty string.
QString markedTexts(const QString &store)
{
    QString bytes;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("marks"));
        db.setDatabaseName(store);
        QSqlQuery query(db);
        if (db.open() && query.exec(QStringLiteral("SELECT hex(temp2) || '|' || hex(temp3) || '|' || hex(temp4) FROM masolin"))
            && query.next())
            bytes = query.value(0).toString();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("marks"));
    return bytes;
}

QStringList tablesOf(const QString &store)
{
    QStringList tables;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("tables"));
        db.setDatabaseName(store);
        if (db.open())
            tables = db.tables();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("tables"));
    // The engine's own tables, whose names begin with "sqlite_", are dropped so only real tables
    // are compared.
    tables.removeIf([](const QString &name) { return name.startsWith(QLatin1String("sqlite_")); });
    tables.sort();
    return tables;
}

// The four fixed tables plus one request table for each year from 1395 to 1406, sixteen in all;
// they are not in sorted order, so copiesEveryRowExactly sorts a copy before comparing.
const QStringList kOurTables = [] {
    QStringList tables{"agencies", "list_manb", "list_tarh", "masolin"};
    for (int year = 1395; year <= 1406; ++year)
        tables.append(QStringLiteral("darkhast_vajh_%1").arg(year));
    return tables;
}();

} // namespace

// copy-store as an agency uses it to move onto the server and back: every row exact, the target
// whole or untouched, the counters going on after the source's.
class CopyStoreTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void copiesEveryRowExactly_data()
    {
        QTest::addColumn<bool>("throughServer");
        QTest::newRow("file to file") << false;
        QTest::newRow("file to server and back") << true;
    }

    void copiesEveryRowExactly()
    {
        QFETCH(bool, throughServer);
        if (throughServer)
            VAJH_REQUIRE_SERVER();
        QTemporaryDir source;
        QTemporaryDir back;
        makeAwkwardStore(source);
        // The copy goes into a folder of its own, so the check at the end can show that kelbor.db
        // is the only file left there.
        const QString copy = back.filePath("kelbor.db");

        if (throughServer) {
            ServerDatabase server;
            // Run in the source folder, so the tool's store is the awkward kelbor.db.
            const ToolRun there = runTool(source.path(), QStringList{"copy-store"} + server.targetOptions());
            QVERIFY2(there.exitCode == 0, qPrintable(there.err));
            // One "table\tcount" line per table; list_tarh has keys 3, 7 and 1000.
            QVERIFY(there.out.contains("list_tarh\t3\n"));
            QVERIFY(there.out.contains("not copied (not the agency's tables): notes\n"));
            // 9 rows: 2 in list_manb, 3 in list_tarh, 1 in masolin, 2 in darkhast_vajh_1405 after
            // the deletion, and 1 in agencies; the row in notes is not counted.
            QVERIFY(there.out.endsWith(QStringLiteral("copied 9 rows from kelbor.db into %1\n").arg(server.config().description())));
            // On the server itself: exact decimals, letters as given, NULL and empty kept apart.
            QCOMPARE(server.run({"SELECT jazb::text, atbar::text, onvan_manb, onvan_tarh, tik FROM list_tarh WHERE id = 3"}),
                     QStringList{QStringLiteral("999999999999999999|-999999999999999999|%1|%2|1").arg(kArabicYehKaf, kQuotes)});
            // Row 7 keeps NULL and the empty text apart: the empty texts compare equal to '' while
            // the others stay NULL.
            QCOMPARE(server.run({"SELECT cod_manb, onvan_manb = '', cod_tarh = '', onvan_tarh, jazb FROM list_tarh WHERE id = 7"}),
                     QStringList{"NULL|true|true|NULL|NULL"});
            QCOMPARE(server.run({"SELECT count(*) FROM information_schema.tables WHERE table_name = 'notes'"}), QStringList{"0"});
            // Hex-encodes the UTF-8 bytes and puts them in upper case to match SQLite's hex() form
            // used for kMarkedTexts.
            QCOMPARE(server.run({"SELECT upper(encode(convert_to(temp2, 'UTF8'), 'hex') || '|' || encode(convert_to(temp3, 'UTF8'), "
                                 "'hex') || '|' || encode(convert_to(temp4, 'UTF8'), 'hex')) FROM masolin"}),
                     QStringList{kMarkedTexts});

            // A row added on the server after the copy takes the next key after the source's.
            QTemporaryDir workstation;
            // Configures a second folder for the server, so the tool run there works on the server
            // database, both for the agency added next and for the copy back.
            server.configure(workstation.path());
            QCOMPARE(runTool(workstation.path(), {"agency", "9999", "دستگاه تازه"}).exitCode, 0);
            // The source's highest agency key is 5, so the server gives 6.
            QCOMPARE(server.run({"SELECT id FROM agencies WHERE code = '9999'"}), QStringList{"6"});
            // The highest remaining key in the source is 2, but its counter is past the deleted
            // 50, so the server gives 51.
            QCOMPARE(server.run({"INSERT INTO darkhast_vajh_1405 (sh_darkhast) VALUES (9) RETURNING id"}), QStringList{"51"});
            // The rows go but the counters stay advanced, to 6 and 51, which the copy back must
            // carry.
            server.run({"DELETE FROM agencies WHERE code = '9999'", "DELETE FROM darkhast_vajh_1405 WHERE sh_darkhast = 9"});

            const ToolRun home = runTool(workstation.path(), {"copy-store", "--to", "sqlite", "--file", copy});
            QVERIFY2(home.exitCode == 0, qPrintable(home.err));
        } else {
            const ToolRun run = runTool(source.path(), {"copy-store", "--to", "sqlite", "--file", copy});
            QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        }

        QStringList ours = kOurTables;
        ours.sort();
        QCOMPARE(tablesOf(copy), ours);
        for (const QString &table : kOurTables)
            QCOMPARE(exactRows(copy, table), exactRows(source.filePath("kelbor.db"), table));
        // Guards against both sides being empty, which would make the per-table comparisons pass
        // trivially.
        QCOMPARE(exactRows(copy, "list_tarh").size(), 3);
        // The source is checked too, so a match of the copy is against bytes the store really
        // holds.
        QCOMPARE(markedTexts(source.filePath("kelbor.db")), kMarkedTexts);
        QCOMPARE(markedTexts(copy), kMarkedTexts);
        // The counters go on after the source's: the deleted key 50 is not given again, nor the
        // keys the server gave out after the first copy.
        fill(copy, {{"INSERT INTO darkhast_vajh_1405 (sh_darkhast) VALUES (?)", {9}},
                    {"INSERT INTO agencies (code) VALUES (?)", {"9999"}}});
        // After a file-to-file copy the next key is 51, after the deleted 50. After the server
        // round trip it is 52, since the server had already given out 51.
        QCOMPARE(exactRows(copy, "darkhast_vajh_1405").constLast().section('|', 0, 0),
                 QStringLiteral("qlonglong:%1").arg(throughServer ? 52 : 51));
        // Likewise 6 after the source's 5, or 7 after the server gave out 6.
        QCOMPARE(exactRows(copy, "agencies").constLast().section('|', 0, 0),
                 QStringLiteral("qlonglong:%1").arg(throughServer ? 7 : 6));
        // No side files are left beside the copy.
        QCOMPARE(QDir(back.path()).entryList(QDir::Files), QStringList{"kelbor.db"});
    }

    void refusesATargetThatHoldsRows_data()
    {
        QTest::addColumn<bool>("server");
        QTest::newRow("store file") << false;
        QTest::newRow("server database") << true;
    }

    void refusesATargetThatHoldsRows()
    {
        QFETCH(bool, server);
        if (server)
            VAJH_REQUIRE_SERVER();
        QTemporaryDir source;
        QTemporaryDir target;
        makeAwkwardStore(source);
        std::unique_ptr<ServerDatabase> database;
        if (server) {
            database = std::make_unique<ServerDatabase>();
            // The target folder is configured for the server before init, so init and agency run
            // there set up the server database.
            database->configure(target.path());
        }
        QCOMPARE(runTool(target.path(), {"init"}, {kNow}).exitCode, 0);
        // Gives the target one row in agencies, which the copy must refuse to overwrite.
        QCOMPARE(runTool(target.path(), {"agency", "1", "یک"}).exitCode, 0);
        const QStringList options = server ? database->targetOptions()
                                           : QStringList{"--to", "sqlite", "--file", target.filePath("kelbor.db")};
        // Taken for both cases but compared only for a store file.
        const QByteArray before = fileDigest(target.filePath("kelbor.db"));
        const QString projects = runTool(target.path(), {"query", "list_tarh"}).out;
        const QString agencies = runTool(target.path(), {"query", "agencies"}).out;

        const ToolRun run = runTool(source.path(), QStringList{"copy-store"} + options);
        // Exit code 1 marks a failed copy, as distinct from the 2 of arguments that do not fit.
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains("جدول agencies در مقصد ردیف دارد"), qPrintable(run.err));
        // The message must also say that nothing was written.
        QVERIFY(run.err.contains("چیزی نوشته نشد"));
        QCOMPARE(run.out, QString());
        QCOMPARE(runTool(target.path(), {"query", "list_tarh"}).out, projects);
        QCOMPARE(runTool(target.path(), {"query", "agencies"}).out, agencies);
        QVERIFY(agencies.contains("یک"));
        if (!server)
            QCOMPARE(fileDigest(target.filePath("kelbor.db")), before);
    }

    void refusesTheStoreItself_data()
    {
        QTest::addColumn<bool>("server");
        QTest::newRow("store file") << false;
        QTest::newRow("server database") << true;
    }

    void refusesTheStoreItself()
    {
        QFETCH(bool, server);
        if (server)
            VAJH_REQUIRE_SERVER();
#ifdef Q_OS_WIN
        else
            QSKIP("QFile::link makes a shell shortcut on Windows, not a link the file system follows");
#endif
        QTemporaryDir dir;
        std::unique_ptr<ServerDatabase> database;
        if (server) {
            database = std::make_unique<ServerDatabase>();
            database->configure(dir.path());
        }
        // An empty store, so only the check that source and target are one refuses it.
        QCOMPARE(runTool(dir.path(), {"init"}, {kNow}).exitCode, 0);
        // link.db is a symbolic link to kelbor.db, so the copy's target is the same file under
        // another name. A failing link is ignored in the server case, which does not use it.
        QVERIFY(QFile::link(dir.filePath("kelbor.db"), dir.filePath("link.db")) || server);
        // In the server case the target options name the very database the folder is configured
        // for.
        const QStringList options = server ? database->targetOptions() : QStringList{"--to", "sqlite", "--file", "link.db"};
        const ToolRun run = runTool(dir.path(), QStringList{"copy-store"} + options);
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains("مبدأ و مقصد یک بانک‌اند"), qPrintable(run.err));
    }

    void leavesTheTargetAsItWasWhenTheCopyFailsHalfWay_data()
    {
        QTest::addColumn<QString>("target");
        QTest::newRow("new store file") << "new file";
        QTest::newRow("empty store file") << "empty file";
        QTest::newRow("server database") << "server";
    }

    void leavesTheTargetAsItWasWhenTheCopyFailsHalfWay()
    {
        QFETCH(QString, target);
        // Every row but "empty file" needs a server.
        if (target != QLatin1String("empty file"))
            VAJH_REQUIRE_SERVER();
        QTemporaryDir source;
        QTemporaryDir home;
        // Points into owned, and stays null for the empty-file row, which never uses it.
        ServerDatabase *database = nullptr;
        std::unique_ptr<ServerDatabase> owned;
        if (target != QLatin1String("empty file")) {
            owned = std::make_unique<ServerDatabase>();
            database = owned.get();
        }

        if (target == QLatin1String("new file")) {
            // A server store one of whose columns was widened by hand: its long project number
            // cannot go into a store file, and list_tarh comes after other tables.
            database->configure(source.path());
            // The source store is on the server here and is filled by demo.
            QCOMPARE(runTool(source.path(), {"demo"}, {kNow}).exitCode, 0);
            // A 30-character project number at key 2 no longer fits a store file's column.
            database->run({"ALTER TABLE list_tarh ALTER COLUMN cod_tarh TYPE varchar(40)",
                           "UPDATE list_tarh SET cod_tarh = repeat('1', 30) WHERE id = 2"});
            const ToolRun run = runTool(source.path(), {"copy-store", "--to", "sqlite", "--file", home.filePath("kelbor.db")});
            QCOMPARE(run.exitCode, 1);
            QVERIFY2(run.err.contains("list_tarh") && run.err.contains("چیزی نوشته نشد"), qPrintable(run.err));
            // Hidden files are counted too, so no half-written file or side file remains.
            QCOMPARE(QDir(home.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
            return;
        }

        makeAwkwardStore(source);
        // Gives the source a 1410 request table as well, beyond the tables the target already has.
        QCOMPARE(runTool(source.path(), {"add-year", "1410"}).exitCode, 0);
        if (target == QLatin1String("empty file")) {
            QCOMPARE(runTool(home.path(), {"init"}, {kNow}).exitCode, 0);
            // The trigger aborts every insert into masolin, so the copy fails after it has begun
            // writing.
            fill(home.filePath("kelbor.db"), {{"CREATE TRIGGER refuse BEFORE INSERT ON masolin BEGIN SELECT RAISE(ABORT, 'no'); END", {}}});
            const QStringList tables = tablesOf(home.filePath("kelbor.db"));
            const ToolRun run = runTool(source.path(), {"copy-store", "--to", "sqlite", "--file", home.filePath("kelbor.db")});
            QCOMPARE(run.exitCode, 1);
            QVERIFY2(run.err.contains("masolin") && run.err.contains("چیزی نوشته نشد"), qPrintable(run.err));
            // The table set stays as before the copy, and every table of ours stays empty.
            QCOMPARE(tablesOf(home.filePath("kelbor.db")), tables);
            for (const QString &table : kOurTables)
                QCOMPARE(exactRows(home.filePath("kelbor.db"), table), QStringList());
            return;
        }

        // A server database holding one empty table of ours that cannot take a project number of
        // four characters.
        database->run({"CREATE TABLE list_tarh (id integer, cod_manb integer, onvan_manb varchar(250), cod_tarh varchar(3), "
                       "onvan_tarh varchar(255), jazb numeric, tik integer, atbar numeric, takhsis numeric)"});
        const ToolRun run = runTool(source.path(), QStringList{"copy-store"} + database->targetOptions());
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains("list_tarh") && run.err.contains("چیزی نوشته نشد"), qPrintable(run.err));
        // The failed copy created no other table on the server.
        QCOMPARE(database->run({"SELECT table_name FROM information_schema.tables WHERE table_schema = 'public'"}),
                 QStringList{"list_tarh"});
        QCOMPARE(database->run({"SELECT count(*) FROM list_tarh"}), QStringList{"0"});
    }

    void refusesASourceThatIsNoStore()
    {
        QTemporaryDir source;
        QTemporaryDir home;
        // An empty file opens as a database without tables, so the tool must say none of the
        // program's tables are in it.
        writeFile(source.filePath("kelbor.db"), QByteArray());
        const ToolRun run = runTool(source.path(), {"copy-store", "--to", "sqlite", "--file", home.filePath("kelbor.db")});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains("هیچ‌یک از جدول‌های این برنامه در آن نیست"), qPrintable(run.err));
        QCOMPARE(QDir(home.path()).entryList(QDir::Files), QStringList());
    }

    void refusesWhileTheProgramHasTheSource()
    {
        QTemporaryDir source;
        QTemporaryDir home;
        makeAwkwardStore(source);
        // Holds the source as in use for as long as the test runs.
        const StoreInUse program(source.filePath("kelbor.db"), StoreInUse::Use::Working);
        const ToolRun run = runTool(source.path(), {"copy-store", "--to", "sqlite", "--file", home.filePath("kelbor.db")});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains("برنامه این بانک را باز کرده است"), qPrintable(run.err));
        QCOMPARE(QDir(home.path()).entryList(QDir::Files), QStringList());
    }

    void refusesOptionsThatDoNotFit_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::newRow("no target") << QStringList();
        QTest::newRow("unknown kind") << QStringList{"--to", "mysql", "--file", "x.db"};
        QTest::newRow("file without its option") << QStringList{"--to", "sqlite"};
        QTest::newRow("server without database") << QStringList{"--to", "postgresql", "--host", "db"};
        QTest::newRow("server option for a file") << QStringList{"--to", "sqlite", "--file", "x.db", "--host", "db"};
        QTest::newRow("file for a server") << QStringList{"--to", "postgresql", "--database", "d", "--file", "x.db"};
        QTest::newRow("port not a number") << QStringList{"--to", "postgresql", "--database", "d", "--port", "54a"};
        // The target file given as an argument instead of through --file.
        QTest::newRow("a file as an argument") << QStringList{"--to", "sqlite", "x.db"};
    }

    void refusesOptionsThatDoNotFit()
    {
        QFETCH(QStringList, options);
        QTemporaryDir dir;
        QCOMPARE(runTool(dir.path(), {"init"}, {kNow}).exitCode, 0);
        const ToolRun run = runTool(dir.path(), QStringList{"copy-store"} + options);
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.contains("copy-store needs --to sqlite --file FILE"), qPrintable(run.err));
        // No refused option set created x.db.
        QVERIFY(!QFile::exists(dir.filePath("x.db")));
    }
};

QTEST_GUILESS_MAIN(CopyStoreTest)
#include "copy_store_test.moc"
