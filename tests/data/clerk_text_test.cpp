/*
 * Checks ClerkText, which turns the English texts of the data layer, SQLite, PostgreSQL and the
 * operating system into Persian messages for the clerk. Each row of the main table gives an engine
 * text, the Meaning that meaningOf must give it and a piece of Persian the message must hold. The
 * test then checks that the message ends with the trimmed engine text in square brackets, names no
 * Latin words outside them except the allowed support names, and is what DataError carries.
 * Further tests cover Persian messages that end in engine words, and the message for a store that
 * cannot be opened at start.
 */
#include "data/services/clerk_text.h"
#include "data/services/data_error.h"

#include <QRegularExpression>
#include <QSet>
#include <QtTest>

using namespace vajh;
using Meaning = ClerkText::Meaning;

// This lets Meaning serve as a column type for QTest::addColumn and QFETCH.
Q_DECLARE_METATYPE(ClerkText::Meaning)

namespace {

// Latin words a Persian message may name outside the brackets: commands, folders and packages
// support types as they stand.
const QSet<QString> kNamesSupportTypes{"vajh-tool", "restore", "add-year", "backups", "store", "vajh.ini", "PostgreSQL",
                                       "libqt6sql6-psql"};

// The Latin words of a message outside its brackets, which the clerk would have to read.
QStringList latinWordsOutsideBrackets(const QString &message)
{
    // Collects only the text at bracket depth zero, leaving the brackets themselves out.
    QString outside;
    // Nesting is counted, so "[a [b] c]" is left out whole. A stray ']' keeps the depth at zero
    // instead of going negative.
    int depth = 0;
    for (const QChar ch : message) {
        if (ch == QLatin1Char('['))
            ++depth;
        else if (ch == QLatin1Char(']'))
            depth = qMax(0, depth - 1);
        else if (depth == 0)
            outside.append(ch);
    }
    QStringList words;
    // A word has at least two characters, starts with a letter and ends with a letter or digit. A
    // lone drive letter as in C: is therefore not caught, and a trailing full stop is not part of
    // the word.
    static const QRegularExpression latin(QStringLiteral("[A-Za-z][A-Za-z0-9._-]*[A-Za-z0-9]"));
    for (auto match = latin.globalMatch(outside); match.hasNext();) {
        const QString word = match.next().captured();
        // Allowed names match only whole, so vajh.ini passes but vajh.ini.bak would be reported.
        if (!kNamesSupportTypes.contains(word))
            words.append(word);
    }
    return words;
}

} // namespace

// Every text of the engines, the server's client library and the system that reaches the clerk
// becomes a Persian message that says what happened, with the original in brackets for support.
class ClerkTextTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void engineTextsReachTheClerkInPersian_data()
    {
        QTest::addColumn<QString>("engineText");
        QTest::addColumn<Meaning>("meaning");
        QTest::addColumn<QString>("persian"); // part of the sentence the clerk reads

        // These pieces are shared by several rows, so rows with the same Meaning check the same
        // wording.
        const QString changed = "به دست کاربر یا پنجره دیگری تغییر کرده یا حذف شده است";
        const QString disk = "جای خالی دیسک تمام شده است";
        const QString lost = "ارتباط با سرور اطلاعات برقرار نیست یا قطع شد";
        const QString damaged = "آسیب دیده است";
        const QString busy = "در دست ذخیره کاربر دیگری است";
        const QString missingTable = "جدولی که این کار لازم دارد در فایل اطلاعات نیست";

        // The data layer's own texts, worded as the engine the program replaced words them.
        QTest::newRow("row changed before update") << "Row cannot be located for updating. Some values may have been changed since it was last read."
                                                   << Meaning::RowChangedBeforeUpdate << changed;
        QTest::newRow("row changed before delete") << "Row cannot be located for deleting. Some values may have been changed since it was last read."
                                                   << Meaning::RowChangedBeforeDelete << "و حذف نشد";
        QTest::newRow("no key") << "Insufficient key column information for updating or refreshing" << Meaning::RowWithoutKey
                                << "شناسه ندارد";
        QTest::newRow("closed") << "Cannot perform this operation on a closed dataset" << Meaning::DataClosed << "بسته است";
        QTest::newRow("empty") << "Cannot perform this operation on an empty dataset" << Meaning::DataEmpty << "ردیفی برای این کار نیست";
        QTest::newRow("read-only list") << "Cannot modify a read-only dataset" << Meaning::DataReadOnly << "فقط برای دیدن است";
        QTest::newRow("not editing") << "Dataset not in edit or insert mode" << Meaning::NotEditing << "در حال ویرایش نیست";
        QTest::newRow("column missing") << "Field 'nothing' not found" << Meaning::ColumnMissing << "در جدول نیست";
        QTest::newRow("column fixed") << "Field 'ID' cannot be modified" << Meaning::ColumnFixed << "تغییر نمی‌کند";
        QTest::newRow("amount") << "'12.5' is not a valid amount for field 'mablagh_darkhasti' (a whole number of at most 18 digits)"
                                << Meaning::InvalidAmount << "حداکثر ۱۸ رقمی باشد";
        QTest::newRow("integer") << "'13+9' is not a valid integer value for field 'sal'" << Meaning::InvalidInteger
                                 << "عدد صحیح درستی نیست";
        QTest::newRow("text too long") << "The text for field 'cod_tarh' is too long: 21 characters, at most 20"
                                       << Meaning::TextTooLong << "بلندتر است";
        QTest::newRow("memory") << "The dataset holds more text than it can keep in memory" << Meaning::OutOfMemory << "حافظه";
        QTest::newRow("filter syntax") << "Syntax error in filter expression \"tik 1\": an operator is missing"
                                       << Meaning::FilterSyntax << "عبارت جستجو درست نوشته نشده است";
        QTest::newRow("filter type") << "Data type mismatch in filter expression \"Cod_manb = 'abc'\": 'abc' is not a number"
                                     << Meaning::FilterType << "متن آمده است";
        QTest::newRow("table missing") << "The table 'darkhast_vajh_1407' does not exist in the store." << Meaning::TableMissing
                                       << missingTable;
        // A missing store file and a store that is not open both mean the store was not opened.
        QTest::newRow("store file missing") << "Could not find file '/home/clerk/kelbor.db'." << Meaning::StoreNotOpened
                                            << "باز نشد";
        QTest::newRow("store not open") << "The store is not open" << Meaning::StoreNotOpened << "باز نشد";

        // SQLite through Qt's driver (the engine's text, then the driver's).
        QTest::newRow("sqlite disk full") << "database or disk is full Unable to fetch row" << Meaning::DiskFull << disk;
        QTest::newRow("sqlite malformed") << "database disk image is malformed Unable to execute statement"
                                          << Meaning::StoreDamaged << damaged;
        // The store's path comes before the engine words, and the meaning still comes from "file
        // is not a database".
        QTest::newRow("sqlite not a store") << "The store '/home/clerk/kelbor.db' cannot be used: file is not a database Unable to execute statement"
                                            << Meaning::StoreDamaged << damaged;
        QTest::newRow("sqlite locked") << "database is locked Unable to fetch row" << Meaning::StoreBusy << busy;
        QTest::newRow("sqlite read-only") << "attempt to write a readonly database Unable to fetch row" << Meaning::StoreReadOnly
                                          << "فقط خواندنی است";
        QTest::newRow("sqlite cannot open") << "The store '/home/clerk/kelbor.db' cannot be opened: unable to open database file Error opening database"
                                            << Meaning::StoreNotOpened << "باز نشد";
        QTest::newRow("sqlite disk error") << "disk I/O error Unable to fetch row" << Meaning::DiskError << "دیسک انجام نشد";
        QTest::newRow("sqlite no table") << "no such table: darkhast_vajh_1399 Unable to execute statement" << Meaning::TableMissing
                                         << missingTable;
        QTest::newRow("sqlite unique") << "UNIQUE constraint failed: agencies.code Unable to fetch row" << Meaning::DuplicateValue
                                       << "پیش از این ثبت شده است";
        QTest::newRow("sqlite check") << "CHECK constraint failed: jazb Unable to fetch row" << Meaning::ValueRefused << "پذیرفته نیست";

        // PostgreSQL through libpq and Qt's driver.
        QTest::newRow("server disk full") << "ERROR:  could not extend file \"base/16384/16385\": No space left on device\n"
                                             "HINT:  Check free disk space.\n QPSQL: Unable to create query"
                                          << Meaning::DiskFull << disk;
        // libpq texts span several lines with tabs. The brackets must keep them as given, trimmed
        // only at the ends.
        QTest::newRow("server gone") << "server closed the connection unexpectedly\n\tThis probably means the server terminated abnormally\n"
                                        "\tbefore or while processing the request.\n QPSQL: Unable to create query"
                                     << Meaning::ConnectionLost << lost;
        QTest::newRow("server shut down") << "FATAL:  terminating connection due to administrator command\n QPSQL: Unable to create query"
                                          << Meaning::ConnectionLost << lost;
        QTest::newRow("no connection") << "no connection to the server\n QPSQL: Unable to create query" << Meaning::ConnectionLost << lost;
        QTest::newRow("server refuses") << "The store 'postgresql://db:5432/vajh' cannot be opened: connection to server at \"db\" "
                                           "(10.0.0.5), port 5432 failed: Connection refused\n\tIs the server running on that host?\n"
                                           "QPSQL: Unable to connect"
                                        << Meaning::ConnectionLost << lost;
        // A failed login names the store setting in vajh.ini, and both of those words are allowed
        // outside the brackets.
        QTest::newRow("server login") << "The store 'postgresql://localhost/vajh' cannot be opened: connection to server on socket "
                                         "\"/run/postgresql/.s.PGSQL.5432\" failed: FATAL:  password authentication failed for user "
                                         "\"clerk1\"\nQPSQL: Unable to connect"
                                      << Meaning::ServerLogin << "تنظیمات store در vajh.ini";
        QTest::newRow("server lock timeout") << "ERROR:  canceling statement due to lock timeout\n QPSQL: Unable to create query"
                                             << Meaning::StoreBusy << busy;
        QTest::newRow("server no table") << "ERROR:  relation \"darkhast_vajh_1399\" does not exist\nLINE 1: SELECT * FROM darkhast_vajh_1399\n"
                                             " QPSQL: Unable to create query"
                                         << Meaning::TableMissing << missingTable;
        QTest::newRow("server duplicate") << "ERROR:  duplicate key value violates unique constraint \"agencies_code\"\n QPSQL: Unable to create query"
                                          << Meaning::DuplicateValue << "پیش از این ثبت شده است";
        QTest::newRow("server text too long") << "ERROR:  value too long for type character varying(20)\n QPSQL: Unable to create query"
                                              << Meaning::TextTooLong << "بلندتر است";
        QTest::newRow("server number too large") << "ERROR:  numeric field overflow\nDETAIL:  A field with precision 18, scale 0 must round to an "
                                                    "absolute value less than 10^18.\n QPSQL: Unable to create query"
                                                 << Meaning::NumberTooLarge << "بزرگ‌تر است";
        QTest::newRow("server permission") << "ERROR:  permission denied for table list_tarh\n QPSQL: Unable to create query"
                                           << Meaning::ServerPermission << "اجازه این کار را ندارد";
        // libqt6sql6-psql is the one Latin word the expected Persian piece holds, and it is on the
        // allowed list.
        QTest::newRow("driver missing") << "The PostgreSQL driver of Qt is not installed (Debian package libqt6sql6-psql)."
                                        << Meaning::ServerDriverMissing << "libqt6sql6-psql";

        // The system's words for files.
        QTest::newRow("file permission") << "Permission denied" << Meaning::FilePermission << "اجازه دسترسی";
        QTest::newRow("file missing") << "No such file or directory" << Meaning::FileMissing << "پیدا نشد";
        QTest::newRow("file name") << "File name too long" << Meaning::FileNameRefused << "این نام را نپذیرفت";
        QTest::newRow("system disk full") << "No space left on device" << Meaning::DiskFull << disk;
        // Windows words them its own way, and Wine its own again.
        QTest::newRow("Windows: access") << "Access is denied." << Meaning::FilePermission << "اجازه دسترسی";
        QTest::newRow("Windows: file missing")
            << "The system cannot find the file specified." << Meaning::FileMissing << "پیدا نشد";
        QTest::newRow("Wine: file missing") << "File not found." << Meaning::FileMissing << "پیدا نشد";
        QTest::newRow("Windows: folder missing")
            << "The system cannot find the path specified." << Meaning::FileMissing << "پیدا نشد";
        QTest::newRow("Windows: disk full") << "There is not enough space on the disk." << Meaning::DiskFull << disk;
        // The wrapper text of a failed transfer is looked through, so its trailing system words
        // decide the meaning.
        QTest::newRow("transfer failed") << "An error occurred while processing the file: No space left on device"
                                         << Meaning::DiskFull << disk;

        // An existing relation has no Meaning of its own and falls to Unknown, like the unmatched
        // text below.
        QTest::newRow("server object exists") << "ERROR:  relation \"darkhast_vajh_1410\" already exists\n QPSQL: Unable to create query"
                                              << Meaning::Unknown << "این کار انجام نشد";
        QTest::newRow("anything else") << "Something went wrong in the engine" << Meaning::Unknown << "این کار انجام نشد";
    }

    void engineTextsReachTheClerkInPersian()
    {
        QFETCH(QString, engineText);
        QFETCH(Meaning, meaning);
        QFETCH(QString, persian);
        // The classification is checked first, apart from the wording.
        QCOMPARE(ClerkText::meaningOf(engineText), meaning);
        const QString message = ClerkText::fromEngine(engineText);
        QVERIFY2(ClerkText::isForClerk(message), qPrintable(message));
        QVERIFY2(message.contains(persian), qPrintable(message));
        // The engine text is kept, trimmed and after a space, in brackets at the very end.
        QVERIFY2(message.endsWith(" [" + engineText.trimmed() + "]"), qPrintable(message));
        // On failure the Latin words found are printed.
        QVERIFY2(latinWordsOutsideBrackets(message).isEmpty(), qPrintable(latinWordsOutsideBrackets(message).join(' ')));
        // Every failure of the data layer carries it; explaining it again changes nothing.
        QCOMPARE(DataError(engineText).message(), message);
        // engineText() gives back the text as it was passed, for support.
        QCOMPARE(DataError(engineText).engineText(), engineText);
        // Passing fromEngine its own output returns it unchanged.
        QCOMPARE(ClerkText::fromEngine(message), message);
    }

    // A Persian message of the program that ends in the engine's words (naming a file or a table
    // first) gets those words explained too; Persian messages of their own stay as they are.
    void persianMessagesExplainTheEngineWordsTheyEndIn_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // The prefix up to ': ' stays, and the engine words after it are explained, with the
        // bracket at the end.
        QTest::newRow("table, disk full") << "جدول list_tarh: database or disk is full Unable to fetch row"
                                          << "جدول list_tarh: جای خالی دیسک تمام شده است و چیزی نوشته نشد. فضای دیسک را آزاد کنید و "
                                             "دوباره امتحان کنید. [database or disk is full Unable to fetch row]";
        QTest::newRow("backup, malformed") << "پشتیبان /b/k.db از /s/kelbor.db ساخته نشد: database disk image is malformed"
                                           << "پشتیبان /b/k.db از /s/kelbor.db ساخته نشد: " + ClerkText::fromEngine("database disk image is malformed");
        // A tail that is already a clerk message is not wrapped again.
        QTest::newRow("already explained") << "رونوشت انجام نشد: " + ClerkText::fromEngine("disk I/O error")
                                           << "رونوشت انجام نشد: " + ClerkText::fromEngine("disk I/O error");
        QTest::newRow("Persian only") << "مبدأ و مقصد یک بانک‌اند." << "مبدأ و مقصد یک بانک‌اند.";
        // The colon of a drive letter does not split the message, which stays as written.
        QTest::newRow("a path with a colon") << "فایل C:\\کار\\kelbor.db پیدا نشد." << "فایل C:\\کار\\kelbor.db پیدا نشد.";
        // Text after ': ' that starts with a quoted or bare path is the program's own Persian and
        // stays as written.
        QTest::newRow("a quoted path first") << "رونوشت انجام نشد: «/tmp/copy/link.db» خود بانک مبدأ است."
                                            << "رونوشت انجام نشد: «/tmp/copy/link.db» خود بانک مبدأ است.";
        QTest::newRow("a path first") << "پشتیبان ساخته نشد: /tmp/b.db از /s/kelbor.db ساخته نشد."
                                      << "پشتیبان ساخته نشد: /tmp/b.db از /s/kelbor.db ساخته نشد.";
    }

    void persianMessagesExplainTheEngineWordsTheyEndIn()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(ClerkText::fromEngine(text), expected);
        // DataError applies the same rule to its message.
        QCOMPARE(DataError(text).message(), expected);
    }

    // A store that cannot be opened at start names the backup folder and the command that puts one
    // back, the newest copy filled in.
    void aStoreThatCannotBeOpenedSaysHowToRestore()
    {
        // The arguments are the store, the backup folder, the newest copy (empty when there is
        // none) and the engine text.
        const QString withCopy = ClerkText::storeUnusable("/s/kelbor.db", "/s/backups", "/s/backups/kelbor-2026-12-11.db",
                                                          "database disk image is malformed");
        // Paths are shown with the system's separators.
        const auto quoted = [](const char *path) { return QDir::toNativeSeparators(QString::fromUtf8(path)); };
        QVERIFY2(withCopy.contains("«" + quoted("/s/kelbor.db") + "»"), qPrintable(withCopy));
        QVERIFY2(withCopy.contains("«" + quoted("/s/backups") + "»"), qPrintable(withCopy));
        // The restore command quotes the newest copy, so a path with blanks stays one argument.
        QVERIFY2(withCopy.contains("vajh-tool restore \"" + quoted("/s/backups/kelbor-2026-12-11.db") + "\""),
                 qPrintable(withCopy));
        QVERIFY2(withCopy.endsWith("[database disk image is malformed]"), qPrintable(withCopy));
        // Without a copy the message holds the no-copy sentence instead of a restore command.
        const QString withoutCopy = ClerkText::storeUnusable("/s/kelbor.db", "/s/backups", {}, "file is not a database");
        QVERIFY2(withoutCopy.contains("هنوز نسخه‌ای نیست"), qPrintable(withoutCopy));
        QVERIFY(!withoutCopy.contains("vajh-tool restore \""));
    }
};

QTEST_GUILESS_MAIN(ClerkTextTest)
#include "clerk_text_test.moc"
