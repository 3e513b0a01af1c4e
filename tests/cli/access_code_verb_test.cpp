#include "data/settings.h"
#include "data/access_code.h"
#include "support/tool_runner.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace vajh::test;

namespace {

// set-access-code with the code on standard input, as an administrator types it.
ToolRun setCodeFromInput(const QString &folder, const QByteArray &typed)
{
    QProcess process;
    prepareTool(process, folder);
    process.start(QStringLiteral(VAJH_TOOL), {QStringLiteral("set-access-code")});
    process.write(typed);
    process.closeWriteChannel();
    return finishedRun(process);
}

bool codeOpens(const QString &folder, const QString &code)
{
    const vajh::Settings settings(QDir(folder).filePath("vajh.ini"));
    return vajh::AccessCode::check(settings, code);
}

} // namespace

// set-access-code: the code that opens the credit source register afterwards, never kept in the clear.
class AccessCodeVerbTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theCodeComesFromTheArgumentOrStandardInput_data()
    {
        QTest::addColumn<bool>("fromInput");
        QTest::addColumn<QByteArray>("typed");
        QTest::newRow("argument") << false << QByteArray("7391");
        QTest::newRow("standard input") << true << QByteArray("7391\n");
        QTest::newRow("standard input, blanks around") << true << QByteArray("  7391 \r\n");
        QTest::newRow("standard input without a line end") << true << QByteArray("7391");
    }

    void theCodeComesFromTheArgumentOrStandardInput()
    {
        QFETCH(bool, fromInput);
        QFETCH(QByteArray, typed);
        QTemporaryDir dir;
        QVERIFY(codeOpens(dir.path(), vajh::AccessCode::kDefault));
        const ToolRun run = fromInput ? setCodeFromInput(dir.path(), typed)
                                      : runTool(dir.path(), {"set-access-code", QString::fromLatin1(typed)});
        QCOMPARE(run.err, QString());
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, "access code changed in " + QDir(dir.path()).filePath("vajh.ini") + "\n");
        QVERIFY(codeOpens(dir.path(), "7391"));
        QVERIFY(!codeOpens(dir.path(), vajh::AccessCode::kDefault));
        QVERIFY(!QFile::exists(dir.filePath("kelbor.db")));
        QFile ini(dir.filePath("vajh.ini"));
        QVERIFY(ini.open(QIODevice::ReadOnly));
        QVERIFY(!ini.readAll().contains("7391"));
    }

    // A malformed code is refused and the code set before still opens the register.
    void aMalformedCodeChangesNothing_data()
    {
        QTest::addColumn<bool>("fromInput");
        QTest::addColumn<QString>("typed");
        QTest::newRow("three digits") << false << "739";
        QTest::newRow("five digits") << false << "73911";
        QTest::newRow("letters") << false << "abcd";
        QTest::newRow("Persian digits") << false << "۷۳۹۱";
        QTest::newRow("empty argument") << false << "";
        QTest::newRow("empty input") << true << "";
        QTest::newRow("two codes on one line") << true << "7391 1111";
    }

    void aMalformedCodeChangesNothing()
    {
        QFETCH(bool, fromInput);
        QFETCH(QString, typed);
        QTemporaryDir dir;
        QCOMPARE(runTool(dir.path(), {"set-access-code", "1111"}).exitCode, 0);
        const QByteArray before = fileDigest(dir.filePath("vajh.ini"));
        const ToolRun run = fromInput ? setCodeFromInput(dir.path(), typed.toUtf8() + "\n")
                                      : runTool(dir.path(), {"set-access-code", typed});
        QCOMPARE(run.exitCode, 2);
        QCOMPARE(run.err, QString("the access code must be exactly four digits\n"));
        QVERIFY(run.out.isEmpty());
        QCOMPARE(fileDigest(dir.filePath("vajh.ini")), before);
        QVERIFY(codeOpens(dir.path(), "1111"));
    }
};

QTEST_GUILESS_MAIN(AccessCodeVerbTest)
#include "access_code_verb_test.moc"
