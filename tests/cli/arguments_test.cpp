/*
 * Runs the vajh-tool executable through runTool in a fresh temporary folder and checks its exit
 * code, standard output and standard error for the verb list, each verb's help, refusals of
 * arguments that do not fit, the words verb's parsing of amounts, and the spellings of a query's
 * options. kVerbs holds the expected verb list, and listedVerbs pulls the verbs out of the tool's
 * text so the two can be compared in order. filesIn confirms that a run left its folder empty.
 * Only the last test creates a store, with init, before it queries it; exit code 2 marks a refusal
 * and 0 a success.
 */
#include "requests/amount_in_words.h"
#include "support/tool_runner.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using namespace vajh::test;

namespace {

// Compared with QCOMPARE, so both the order and the count must match the tool's list exactly; it
// also supplies one row per verb to everyVerbDescribesItself, so a new verb needs adding here.
const QStringList kVerbs {"add-year", "agency", "backup", "copy-store", "decrypt", "demo", "encrypt", "export-absorption",
                          "export-request", "help", "import-mdb", "init", "query", "read-mdb", "render", "requests",
                          "restore", "set-access-code", "snapshot", "today", "words"};

QStringList filesIn(const QString &folder)
{
    // Hidden is included so that a hidden side file also counts, and NoDotAndDotDot leaves out "."
    // and "..", so an untouched folder gives an empty list.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

// The verbs named in the tool's list, each line "  VERB ... - summary", up to the options that come
// before the verb.
QStringList listedVerbs(const QString &list)
{
    QStringList verbs;
    for (const QString &line : list.split('\n', Qt::SkipEmptyParts)) {
        // The common options are also indented by two spaces, so the scan stops at their heading;
        // otherwise they would be read as verbs.
        if (line == "before the verb:")
            break;
        if (line.startsWith("  "))
            verbs.append(line.mid(2).section(' ', 0, 0));
    }
    return verbs;
}

} // namespace

// How vajh-tool reads its command line: the list of verbs, each verb's help, and the refusals of
// arguments that do not fit a verb. Help and refusals never touch the store.
class ArgumentsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The capitalised row shows that verbs are matched case-sensitively: "Init" is not taken for
    // init.
    void withoutAKnownVerbTheVerbsAreListed_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("no verb") << QStringList();
        QTest::newRow("unknown verb") << QStringList{"nothing"};
        QTest::newRow("verb spelt with capitals") << QStringList{"Init"};
    }

    // Each row is refused with exit code 2, the usage line and the full verb list on standard
    // error, nothing on standard output, and no file in the folder.
    void withoutAKnownVerbTheVerbsAreListed()
    {
        QFETCH(QStringList, args);
        QTemporaryDir dir;
        const ToolRun run = runTool(dir.path(), args);
        QCOMPARE(run.exitCode, 2);
        QVERIFY(run.out.isEmpty());
        QVERIFY2(run.err.startsWith("usage: vajh-tool VERB [ARGS]"), qPrintable(run.err));
        QCOMPARE(listedVerbs(run.err), kVerbs);
        QVERIFY(filesIn(dir.path()).isEmpty());
    }

    // Three spellings of asking for help, each expected to succeed and to print the same list.
    void helpListsTheVerbs_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("help") << QStringList{"help"};
        QTest::newRow("--help") << QStringList{"--help"};
        QTest::newRow("-h") << QStringList{"-h"};
    }

    void helpListsTheVerbs()
    {
        QFETCH(QStringList, args);
        QTemporaryDir dir;
        const ToolRun run = runTool(dir.path(), args);
        // Unlike an unknown verb, asked-for help exits 0 and writes its list to standard output
        // rather than standard error.
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(listedVerbs(run.out), kVerbs);
        // Checks one whole list entry, including the " - " that separates a synopsis from its
        // summary.
        QVERIFY(run.out.contains("  query TABLE [--filter EXPR] [--sort COLS] - "));
        QVERIFY(run.err.isEmpty());
    }

    // Each verb describes itself the same way through "help VERB" and "VERB --help", starting with
    // the synopsis the list shows, and describing it does not run it.
    void everyVerbDescribesItself_data()
    {
        QTest::addColumn<QString>("verb");
        // qPrintable gives each row the verb as its name, so a failure names the verb.
        for (const QString &verb : kVerbs)
            QTest::newRow(qPrintable(verb)) << verb;
    }

    void everyVerbDescribesItself()
    {
        QFETCH(QString, verb);
        QTemporaryDir dir;
        // The offscreen Qt platform is set so that any verb that starts a GUI platform can be run
        // without a display.
        const ToolRun help = runTool(dir.path(), {"help", verb}, {"QT_QPA_PLATFORM=offscreen"});
        QCOMPARE(help.exitCode, 0);
        QVERIFY(help.err.isEmpty());
        const ToolRun own = runTool(dir.path(), {verb, "--help"}, {"QT_QPA_PLATFORM=offscreen"});
        QCOMPARE(own.exitCode, 0);
        // The "VERB --help" and "VERB -h" runs must print exactly what "help VERB" prints.
        QCOMPARE(own.out, help.out);
        QCOMPARE(runTool(dir.path(), {verb, "-h"}, {"QT_QPA_PLATFORM=offscreen"}).out, help.out);

        // The first help line is "usage: vajh-tool " followed by the synopsis, and the second is
        // the summary the list shows after " - ".
        const QStringList lines = help.out.split('\n');
        QVERIFY2(lines.first().startsWith("usage: vajh-tool " + verb), qPrintable(help.out));
        const QString synopsis = lines.first().mid(QString("usage: vajh-tool ").size());
        // For query, the synopsis "query TABLE [--filter EXPR] [--sort COLS]" must appear in the
        // list as "  query TABLE [--filter EXPR] [--sort COLS] - " followed by the second help
        // line and a line end.
        QVERIFY2(runTool(dir.path(), {"help"}).out.contains("  " + synopsis + " - " + lines.at(1) + "\n"), qPrintable(synopsis));
        QVERIFY(help.out.contains("-h, --help"));
        // None of the four runs, help included, created a file in the folder.
        QVERIFY(filesIn(dir.path()).isEmpty());
    }

    void helpOfAnUnknownVerbIsRefused()
    {
        QTemporaryDir dir;
        const ToolRun run = runTool(dir.path(), {"help", "nothing"});
        QCOMPARE(run.exitCode, 2);
        QVERIFY(run.out.isEmpty());
        // The reason comes first, then the same usage text that an unknown verb gets.
        QVERIFY2(run.err.startsWith("unknown verb 'nothing'\nusage: vajh-tool VERB"), qPrintable(run.err));
        // More than one verb after help is refused with this exact single line.
        QCOMPARE(runTool(dir.path(), {"help", "query", "init"}).err, QString("help takes at most one verb\n"));
    }

    // Arguments that do not fit end with exit code 2, the parser's reason where it has one, the
    // verb's own line, and nothing written.
    void argumentsThatDoNotFitAreRefused_data()
    {
        QTest::addColumn<QStringList>("args");
        // The whole expected standard error, compared exactly, not just its start.
        QTest::addColumn<QString>("err");
        // Two lines: the parser's own reason, then the verb's line.
        QTest::newRow("unknown option") << QStringList{"query", "list_tarh", "--bogus"}
                                        << "Unknown option 'bogus'.\nquery needs one table name\n";
        QTest::newRow("unknown short option") << QStringList{"init", "-x"} << "Unknown option 'x'.\ninit takes no arguments\n";
        QTest::newRow("option without its value") << QStringList{"query", "list_tarh", "--filter"}
                                                  << "Missing value after '--filter'.\nquery needs one table name\n";
        QTest::newRow("value for a flag") << QStringList{"import-mdb", "kelbor.mdb", "--replace=yes"}
                                          << "Unexpected value after '--replace'.\nimport-mdb needs one Jet file, for example kelbor.mdb\n";
        QTest::newRow("option given twice") << QStringList{"query", "list_tarh", "--sort", "ID", "--sort", "cod_tarh"}
                                            << "--sort is given more than once\nquery needs one table name\n";
        // Wrong counts have no parser reason, so only the verb's line is written.
        QTest::newRow("argument too many") << QStringList{"query", "list_tarh", "masolin"} << "query needs one table name\n";
        QTest::newRow("argument missing") << QStringList{"decrypt", "a.txt"} << "decrypt needs a transfer file and an output file\n";
        QTest::newRow("required option missing") << QStringList{"export-request", ".", "--agency", "12"}
                                                 << "export-request needs FOLDER --agency CODE --number N\n";
        QTest::newRow("init with a year") << QStringList{"init", "1406"} << "init takes no arguments\n";
        QTest::newRow("today with a date") << QStringList{"today", "1406/01/01"} << "today takes no arguments\n";
        QTest::newRow("demo with a code") << QStringList{"demo", "2143"} << "demo takes no arguments\n";
        QTest::newRow("two access codes") << QStringList{"set-access-code", "1111", "2222"}
                                          << "set-access-code takes at most one code\n";
        // The minus-led value is taken as the value of --year and refused by the fiscal-year
        // check, not reported as an unknown option.
        QTest::newRow("option value starting with a minus") << QStringList{"requests", "--year", "-1396"}
                                                            << "'-1396' is not a fiscal year, for example 1406\n";
        QTest::newRow("backup into two files") << QStringList{"backup", "a.db", "b.db"} << "backup takes at most one file\n";
    }

    void argumentsThatDoNotFitAreRefused()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, err);
        QTemporaryDir dir;
        const ToolRun run = runTool(dir.path(), args);
        QCOMPARE(run.err, err);
        QCOMPARE(run.exitCode, 2);
        QVERIFY(run.out.isEmpty());
        // A refusal leaves the folder empty.
        QVERIFY(filesIn(dir.path()).isEmpty());
    }

    // A negative number is a value, never taken for an option, before or after "--".
    void negativeNumbersAreValues_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<qint64>("amount");
        QTest::newRow("negative") << QStringList{"words", "-5"} << qint64(-5);
        // "--" ends the options, so everything after it is an argument.
        QTest::newRow("after --") << QStringList{"words", "--", "-1001"} << qint64(-1001);
        QTest::newRow("positive after --") << QStringList{"words", "--", "70"} << qint64(70);
    }

    void negativeNumbersAreValues()
    {
        QFETCH(QStringList, args);
        QFETCH(qint64, amount);
        QTemporaryDir dir;
        const ToolRun run = runTool(dir.path(), args);
        QCOMPARE(run.exitCode, 0);
        // The expected words come from AmountInWords in this process, so the test follows that
        // function instead of fixing its text.
        QCOMPARE(run.out, vajh::AmountInWords(amount) + "\n");
    }

    void wordsRefusesWhatIsNotAWholeAmount_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("letters") << QStringList{"words", "12a"};
        QTest::newRow("fraction") << QStringList{"words", "1.5"};
        QTest::newRow("none") << QStringList{"words"};
        QTest::newRow("two") << QStringList{"words", "1", "2"};
    }

    void wordsRefusesWhatIsNotAWholeAmount()
    {
        QFETCH(QStringList, args);
        QTemporaryDir dir;
        const ToolRun run = runTool(dir.path(), args);
        QCOMPARE(run.exitCode, 2);
        // Letters, a fraction, a missing amount and two amounts all get the same single line.
        QCOMPARE(run.err, QString("words needs one whole amount, for example 12345\n"));
    }

    // A whole number beyond the 64 bits of the letter's amounts is called too long, not "not whole";
    // the largest that fits is written in words.
    void wordsSaysAnAmountIsTooLong_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<bool>("tooLong");
        QTest::newRow("twenty digits") << "12345678901234567890" << true;
        // 9223372036854775807 is the largest signed 64-bit value, so this row is one above it; the
        // negative row is one below the smallest, -9223372036854775808.
        QTest::newRow("nineteen digits past 64 bits") << "9223372036854775808" << true;
        QTest::newRow("negative past 64 bits") << "-9223372036854775809" << true;
        QTest::newRow("the largest 64-bit amount") << "9223372036854775807" << false;
    }

    void wordsSaysAnAmountIsTooLong()
    {
        QFETCH(QString, amount);
        QFETCH(bool, tooLong);
        QTemporaryDir dir;
        // "--" is needed so that the negative row is read as a value.
        const ToolRun run = runTool(dir.path(), {"words", "--", amount});
        if (!tooLong) {
            QCOMPARE(run.exitCode, 0);
            // An amount that fits parses with toLongLong, and its words must match the tool's
            // output.
            QCOMPARE(run.out, vajh::AmountInWords(amount.toLongLong()) + "\n");
            return;
        }
        QCOMPARE(run.exitCode, 2);
        QVERIFY(run.out.isEmpty());
        // The message repeats the amount as given and states both 64-bit limits.
        QCOMPARE(run.err, "words: the amount " + amount + " is too long: the letter's amounts lie between "
                          "-9223372036854775808 and 9223372036854775807 (19 digits)\n");
    }

    // What query writes for tabs, line ends, backslashes and NULL is part of its description.
    void helpOfQueryNamesItsEscapes()
    {
        QTemporaryDir dir;
        const QString help = runTool(dir.path(), {"help", "query"}).out;
        // Each escape is the two-character text, for example a backslash followed by t, not a tab.
        for (const char *escape : {"\\t", "\\r", "\\n", "\\\\", "\\N"})
            QVERIFY2(help.contains(QLatin1String(escape)), escape);
    }

    // Options may come before or after the arguments, their values apart or after "=".
    void spellingsOfOneQueryPrintTheSameRows_data()
    {
        // Three spellings of one filter and sort, each expected to give the same rows.
        QTest::addColumn<QStringList>("args");
        QTest::newRow("options after") << QStringList{"query", "list_tarh", "--sort", "cod_tarh", "--filter", "Cod_manb = '1'"};
        QTest::newRow("options before") << QStringList{"query", "--filter", "Cod_manb = '1'", "--sort", "cod_tarh", "list_tarh"};
        QTest::newRow("values after =") << QStringList{"query", "list_tarh", "--sort=cod_tarh", "--filter=Cod_manb = '1'"};
    }

    void spellingsOfOneQueryPrintTheSameRows()
    {
        QFETCH(QStringList, args);
        QTemporaryDir dir;
        // init creates kelbor.db in the folder, into which the next line writes rows directly.
        QCOMPARE(runTool(dir.path(), {"init"}).exitCode, 0);
        // The rows get keys 1, 2 and 3 in insert order, and two of them have Cod_manb 1.
        execStatements(dir.filePath("kelbor.db"), {"INSERT INTO list_tarh (Cod_manb, cod_tarh) VALUES (1, 'b'), (2, 'c'), (1, 'a')"});
        const ToolRun run = runTool(dir.path(), args);
        QCOMPARE(run.err, QString());
        QCOMPARE(run.exitCode, 0);
        // The first line is dropped. The filter keeps keys 3 and 1, and the sort on cod_tarh puts
        // 'a' before 'b'; \N stands for each NULL among the nine columns.
        QCOMPARE(run.out.split('\n', Qt::SkipEmptyParts).mid(1), QStringList({"3\t1\t\\N\ta\t\\N\t\\N\t\\N\t\\N\t\\N", "1\t1\t\\N\tb\t\\N\t\\N\t\\N\t\\N\t\\N"}));
    }
};

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(ArgumentsTest)
#include "arguments_test.moc"
