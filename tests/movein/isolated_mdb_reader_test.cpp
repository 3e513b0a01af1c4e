#include "data/services/data_error.h"
#include "movein/isolated_mdb_reader.h"
#include "movein/mdb_table_reader.h"
#include "support/test_files.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace vajh;
using vajh::test::dataErrorOf;
using namespace std::chrono_literals;

namespace {

QString fixture(const char *name)
{
    return QDir(qEnvironmentVariable("VAJH_JET4_FIXTURES", QStringLiteral(VAJH_JET4_FIXTURES))).filePath(QLatin1String(name));
}

QList<LegacyRow> allRows(LegacyTableReader &reader, const QString &table)
{
    QList<LegacyRow> rows;
    reader.readRows(table, [&](const LegacyRow &row) { rows.append(row); });
    return rows;
}

// A stand-in for the reading verb: a shell script that misbehaves as the reader library may.
QString script(const QTemporaryDir &dir, const QByteArray &body)
{
    const QString path = dir.filePath("reader.sh");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write("#!/bin/sh\n" + body + "\n") < 0)
        return {};
    file.close();
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

} // namespace

// The old program's file read in a process of its own: what comes back is what the library read,
// and whatever the library does to that process ends in a Persian message within the limits.
class IsolatedMdbReaderTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsWhatTheLibraryReads_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<qint64>("cut");
        QTest::newRow("decimal columns") << "fixedNumericTestV2000.mdb" << qint64(0);
        QTest::newRow("compressed Unicode") << "testUnicodeCompV2003.mdb" << qint64(0);
        // The library prints blanks to standard output on this one, which must not enter the stream.
        QTest::newRow("cut short, the library talking") << "fixedNumericTestV2000.mdb" << qint64(4096);
    }

    void readsWhatTheLibraryReads()
    {
        QFETCH(QString, file);
        QFETCH(qint64, cut);
        QString path = fixture(qPrintable(file));
        if (!QFile::exists(path))
            QSKIP("the Jet 4 sample files are not beside the clone (../shared/fixtures/jet4)");
        QTemporaryDir dir;
        if (cut > 0) {
            QFile sample(path);
            QVERIFY(sample.open(QIODevice::ReadOnly));
            path = dir.filePath("kelbor.mdb");
            QFile copy(path);
            QVERIFY(copy.open(QIODevice::WriteOnly));
            copy.write(sample.readAll().chopped(cut));
        }
        MdbTableReader direct(path);
        IsolatedMdbReader isolated(path, QStringLiteral(VAJH_TOOL));
        QCOMPARE(isolated.tableNames(), direct.tableNames());
        for (const QString &table : direct.tableNames()) {
            const QList<LegacyColumn> columns = direct.columns(table);
            QCOMPARE(isolated.columns(table).size(), columns.size());
            for (qsizetype i = 0; i < columns.size(); ++i) {
                QCOMPARE(isolated.columns(table).at(i).name, columns.at(i).name);
                QCOMPARE(isolated.columns(table).at(i).type, columns.at(i).type);
            }
            QCOMPARE(isolated.rowCount(table), direct.rowCount(table));
            const QList<LegacyRow> expected = allRows(direct, table);
            const QList<LegacyRow> rows = allRows(isolated, table);
            QCOMPARE(rows, expected);
            // Null and empty stay apart through the stream.
            for (qsizetype r = 0; r < rows.size(); ++r)
                for (qsizetype c = 0; c < rows.at(r).size(); ++c)
                    QCOMPARE(rows.at(r).at(c).has_value() && rows.at(r).at(c)->isNull(),
                             expected.at(r).at(c).has_value() && expected.at(r).at(c)->isNull());
        }
    }

    // Damaged copies of the samples on which the library hangs, growing without bound, or crashes
    // (found among 418 copies cut short or with bytes changed at random): each ends on time in a
    // Persian message, and the program goes on.
    void aDamagedFileEndsInAMessageOnTime_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<qint64>("cut");
        QTest::addColumn<qint64>("changedAt");
        QTest::addColumn<char>("changedTo");
        QTest::addColumn<QString>("said");
        QTest::newRow("cut 1,111 bytes short: hangs") << "fixedNumericTestV2000.mdb" << qint64(1111) << qint64(-1) << '\0'
                                                     << "تمام نشد";
        QTest::newRow("one byte changed: hangs") << "fixedNumericTestV2000.mdb" << qint64(0) << qint64(129508) << '\x5d'
                                                 << "تمام نشد";
        QTest::newRow("one byte changed: crashes") << "testUnicodeCompV2003.mdb" << qint64(0) << qint64(217143) << '\x9b'
                                                   << "از کار افتاد";
    }

    void aDamagedFileEndsInAMessageOnTime()
    {
        QFETCH(QString, file);
        QFETCH(qint64, cut);
        QFETCH(qint64, changedAt);
        QFETCH(char, changedTo);
        QFETCH(QString, said);
        const QString sample = fixture(qPrintable(file));
        if (!QFile::exists(sample))
            QSKIP("the Jet 4 sample files are not beside the clone (../shared/fixtures/jet4)");
        QTemporaryDir dir;
        QFile source(sample);
        QVERIFY(source.open(QIODevice::ReadOnly));
        QByteArray bytes = source.readAll();
        bytes.chop(cut);
        if (changedAt >= 0)
            bytes[changedAt] = changedTo;
        const QString damaged = dir.filePath("kelbor.mdb");
        QFile out(damaged);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        out.close();

        QElapsedTimer clock;
        clock.start();
        int waits = 0;
        bool served = false; // an event of the caller's, delivered during the wait
        QTimer::singleShot(0, [&] { served = true; });
        const QString message = dataErrorOf([&] {
            IsolatedMdbReader reader(damaged, {3s, 512ll * 1024 * 1024}, QStringLiteral(VAJH_TOOL), [&] { ++waits; });
        });
        QVERIFY2(message.contains(QDir::toNativeSeparators(damaged)), qPrintable(message));
#ifdef Q_OS_WIN
        // The Windows build of the library reads past the changed byte and refuses the file instead.
        const bool crashesHere = false;
#else
        const bool crashesHere = true;
#endif
        if (said != "از کار افتاد" || crashesHere)
            QVERIFY2(message.contains(said), qPrintable(message));
        QVERIFY(clock.elapsed() < 15000);
        // The caller's window was served while it waited, and heard from the wait at least twice a
        // second (a turn every tenth of a second).
        QVERIFY(served);
        const qint64 elapsed = clock.elapsed();
        const QString waited = QStringLiteral("%1 waits in %2 ms").arg(waits).arg(elapsed);
        if (said == "تمام نشد")
            QVERIFY2(waits > 0 && waits >= elapsed / 500, qPrintable(waited));
    }

    // Whatever the reading process does, the program hears of it in Persian, on time.
    void aReaderThatMisbehavesEndsInAMessage_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("said");
        QTest::newRow("hangs") << QByteArray("exec sleep 60") << "تمام نشد";
        QTest::newRow("crashes") << QByteArray("kill -SEGV $$") << "از کار افتاد";
        QTest::newRow("refuses") << QByteArray("echo 'فایل خراب است' >&2; exit 1") << "فایل خراب است";
        QTest::newRow("stops half way") << QByteArray("printf 'vjm1'; exit 0") << "ناقص";
        QTest::newRow("gives endless output") << QByteArray("exec cat /dev/zero") << "بیش از اندازه";
    }

    void aReaderThatMisbehavesEndsInAMessage()
    {
#ifdef Q_OS_WIN
        QSKIP("the misbehaving readers are shell scripts; the watch over them is the same code on both systems");
#endif
        QFETCH(QByteArray, body);
        QFETCH(QString, said);
        QTemporaryDir dir;
        const QString file = dir.filePath("kelbor.mdb");
        QFile mdb(file);
        QVERIFY(mdb.open(QIODevice::WriteOnly));
        mdb.close();
        QElapsedTimer clock;
        clock.start();
        const QString message = dataErrorOf([&] { IsolatedMdbReader reader(file, {2s, 64ll * 1024 * 1024}, script(dir, body)); });
        QVERIFY2(message.contains(said), qPrintable(message));
        QVERIFY(clock.elapsed() < 20000);
    }
};

QTEST_GUILESS_MAIN(IsolatedMdbReaderTest)
#include "isolated_mdb_reader_test.moc"
