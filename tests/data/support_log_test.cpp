// The support log: what it records, how it stays small, and that it never stands in the way.
#include "data/services/clock.h"
#include "data/services/logged_messages.h"
#include "data/services/support_log.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace vajh;

namespace {

QString contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

class SupportLogTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { m_clock.setFixed(QDateTime(QDate(2017, 5, 10), QTime(10, 0, 7))); }

    void cleanup() { SupportLog::stop(); }

    // Entries carry the clock's time and the process; a text of several lines stays readable as one
    // entry; nothing is written before the log starts or after it stops.
    void entriesAreStampedAndKeptTogether()
    {
        QTemporaryDir dir;
        SupportLog::write(QStringLiteral("before the start"));
        SupportLog::start(dir.path(), m_clock);
        QCOMPARE(SupportLog::path(), dir.filePath(QStringLiteral("vajh.log")));
        SupportLog::write(QStringLiteral("فایل ساخته نشد:\nD:\\out\\2143_1.txt\n[disk full]"));
        SupportLog::stop();
        SupportLog::write(QStringLiteral("after the end"));
        const QString pid = QString::number(QCoreApplication::applicationPid());
        QCOMPARE(contents(dir.filePath(QStringLiteral("vajh.log"))),
                 QStringLiteral("2017-05-10 10:00:07 [%1] فایل ساخته نشد:\n    D:\\out\\2143_1.txt\n    [disk full]\n")
                     .arg(pid));
    }

    // At 1 MB vajh.log becomes vajh.log.1 and the older files move up; no more than three old ones
    // are kept, and the newest entries are in vajh.log.
    void rotatesAtOneMegabyte()
    {
        QTemporaryDir dir;
        SupportLog::start(dir.path(), m_clock);
        const QString filler(100 * 1024, QLatin1Char('x'));
        for (int entry = 0; entry < 60; ++entry)
            SupportLog::write(QStringLiteral("entry %1 ").arg(entry, 2, 10, QLatin1Char('0')) + filler);
        SupportLog::write(QStringLiteral("the last entry"));
        const QStringList files = QDir(dir.path()).entryList(QDir::Files, QDir::Name);
        QCOMPARE(files, (QStringList{"vajh.log", "vajh.log.1", "vajh.log.2", "vajh.log.3"}));
        for (const QString &file : files)
            QVERIFY2(QFileInfo(dir.filePath(file)).size() <= SupportLog::kMaxBytes, qPrintable(file));
        QVERIFY(contents(dir.filePath(QStringLiteral("vajh.log"))).contains(QStringLiteral("the last entry")));
        // Each older file holds older entries.
        const auto firstEntry = [&](const QString &file) {
            return contents(dir.filePath(file)).section(QStringLiteral("entry "), 1, 1).left(2).toInt();
        };
        QVERIFY(firstEntry(QStringLiteral("vajh.log.3")) < firstEntry(QStringLiteral("vajh.log.2")));
        QVERIFY(firstEntry(QStringLiteral("vajh.log.2")) < firstEntry(QStringLiteral("vajh.log.1")));
        QVERIFY(firstEntry(QStringLiteral("vajh.log.1")) < firstEntry(QStringLiteral("vajh.log")));
    }

    // A log that cannot be written (its folder gone, or a folder in its place) costs support a line
    // and nothing more.
    void anUnwritableLogIsPassedOver()
    {
        QTemporaryDir dir;
        SupportLog::start(dir.filePath(QStringLiteral("gone")), m_clock);
        SupportLog::write(QStringLiteral("nowhere to go"));
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("gone"))));

        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("vajh.log")));
        SupportLog::start(dir.path(), m_clock);
        SupportLog::write(QStringLiteral("a folder in the way"));
        QVERIFY(QFileInfo(dir.filePath(QStringLiteral("vajh.log"))).isDir());
    }

    // Every message shown through the log is written with what the clerk answered, never what was
    // typed into an input box (the access code), and still reaches the clerk.
    void messagesAndAnswersButNoTypedText()
    {
        QTemporaryDir dir;
        SupportLog::start(dir.path(), m_clock);
        ScriptedMessages shown;
        shown.questionAnswers = {true};
        // Typed text no process number or time in the log can hold by chance.
        shown.inputAnswers = {QStringLiteral("typed-4826")};
        shown.folderAnswers = {QStringLiteral("/home/clerk/out")};
        LoggedMessages messages(shown);
        messages.info(QStringLiteral("فایل تازه‌ای ساخته شد"));
        messages.warning(QStringLiteral("نسخه پشتیبان ساخته نشد [database or disk is full]"));
        messages.error(QStringLiteral("Row cannot be located for updating"));
        QVERIFY(messages.question(QStringLiteral("حذف شود؟")));
        QString code;
        QVERIFY(messages.inputText(QStringLiteral("رمز"), QStringLiteral("رمز را وارد کنید"), code, true));
        QCOMPARE(code, QStringLiteral("typed-4826"));
        QCOMPARE(messages.chooseFolder(QStringLiteral("پوشه"), QStringLiteral("انتخاب کنید"), QString()),
                 QStringLiteral("/home/clerk/out"));
        QCOMPARE(shown.shown.size(), 6);

        const QString log = contents(SupportLog::path());
        for (const QString &line :
             {QStringLiteral("message (info): فایل تازه‌ای ساخته شد"),
              QStringLiteral("message (warning): نسخه پشتیبان ساخته نشد [database or disk is full]"),
              QStringLiteral("message (error): Row cannot be located for updating"),
              QStringLiteral("question: حذف شود؟"), QStringLiteral("answer: yes"), QStringLiteral("input box: رمز"),
              QStringLiteral("answer: given"), QStringLiteral("folder chooser: پوشه"),
              QStringLiteral("answer: /home/clerk/out")})
            QVERIFY2(log.contains(line), qPrintable(line + QStringLiteral("\n---\n") + log));
        QVERIFY(!log.contains(QStringLiteral("typed")));
    }

private:
    Clock m_clock;
};

QTEST_GUILESS_MAIN(SupportLogTest)
#include "support_log_test.moc"
