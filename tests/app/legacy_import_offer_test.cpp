/*
 * Checks the offer, made at start, to copy an old kelbor.mdb into a new kelbor.db store inside a
 * temporary folder. Each case builds a Folder and touches the files it needs. It scripts the
 * answers ScriptedMessages gives to questions, then calls LegacyImportOffer::run with a reader
 * factory from serve, which hands out copies of a FakeLegacyReader holding one list_manb table.
 * The checks cover run's return value, the kind and text of each message shown, and which files
 * the folder holds afterwards. A refused row must leave only the old file behind, so the copy is
 * whole or none.
 */
#include "data/services/messages.h"
#include "data/store/connection.h"
#include "support/fake_legacy_reader.h"
#include "ui/start/legacy_import_offer.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProgressDialog>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

using namespace vajh;
using namespace vajh::test;

namespace {

// One fixed current time handed to every run, so the outcome never depends on the machine's clock.
const QDateTime kNow(QDate(2026, 12, 13), QTime(8, 0));

// Builds a reader with one list_manb table of two rows, where secondCode becomes row 2's Cod_manb.
// With "2" the table copies cleanly; with "2147483648", one above the largest signed 32-bit
// integer, the integer column cannot hold it.
FakeLegacyReader sources(const QString &secondCode)
{
    FakeLegacyReader reader;
    reader.add("list_manb", {integerColumn("ID"), integerColumn("Cod_manb"), textColumn("onvan_manb")},
               {{"1", "1", "استانی"}, {"2", secondCode, "دو درصد نفت"}});
    return reader;
}

// A working folder of the program, with or without the old file and a store.
struct Folder
{
    QTemporaryDir dir;
    // The path run is told to create; the tests find it afterwards by this file name.
    QString store() const { return dir.filePath("kelbor.db"); }
    void touch(const QString &name) const
    {
        // Opening for writing creates an empty file, and only the file's presence matters, except
        // in the case that relies on it being empty.
        QFile file(dir.filePath(name));
        file.open(QIODevice::WriteOnly);
    }
    // A QDir built from a path sorts by name, ignoring case, so the comparisons can list
    // "kelbor.db" before "kelbor.mdb".
    QStringList files() const { return QDir(dir.path()).entryList(QDir::Files); }
};

} // namespace

// The move-in the program offers at start: asked only when it fits, then a copy that is whole or none.
class LegacyImportOfferTest : public QObject
{
    Q_OBJECT

    static LegacyImportOffer::ReaderFactory serve(const FakeLegacyReader &reader, bool *asked = nullptr)
    {
        // The reader is captured by value and copied on each call, so every open gets the same two
        // rows; the path is ignored. When asked is given, it turns true once run opens the old
        // file at all.
        return [reader, asked](const QString &) {
            if (asked)
                *asked = true;
            return std::make_unique<FakeLegacyReader>(reader);
        };
    }

private Q_SLOTS:
    // Only two of the four combinations: no files at all, or the old file with a store already
    // beside it.
    void asksOnlyWithAnOldFileAndNoStore_data()
    {
        QTest::addColumn<bool>("oldFile");
        QTest::addColumn<bool>("store");
        QTest::newRow("neither") << false << false;
        QTest::newRow("store already made") << true << true;
    }
    void asksOnlyWithAnOldFileAndNoStore()
    {
        QFETCH(bool, oldFile);
        QFETCH(bool, store);
        Folder folder;
        if (oldFile)
            folder.touch("kelbor.mdb");
        if (store)
            folder.touch("kelbor.db");
        ScriptedMessages messages;
        bool opened = false;
        // Neither case may ask anything or open the old file, and run must still let the program
        // go on.
        QVERIFY(LegacyImportOffer::run(folder.store(), messages, kNow, nullptr, serve(sources("2"), &opened)));
        QVERIFY(messages.shown.isEmpty());
        QVERIFY(!opened);
    }

    void aNoStartsWithoutCopying()
    {
        Folder folder;
        folder.touch("kelbor.mdb");
        ScriptedMessages messages;
        // Answering no to the one question must still let the program start, without creating a
        // store.
        messages.questionAnswers = {false};
        QVERIFY(LegacyImportOffer::run(folder.store(), messages, kNow, nullptr, serve(sources("2"))));
        QCOMPARE(messages.shown.size(), 1);
        QCOMPARE(messages.shown.first().kind, Messages::Kind::Question);
        QVERIFY(messages.shown.first().text.contains("kelbor.mdb"));
        QCOMPARE(folder.files(), QStringList{"kelbor.mdb"});
    }

    void aYesCopiesWithProgressAndSummary()
    {
        Folder folder;
        folder.touch("kelbor.mdb");
        ScriptedMessages messages;
        messages.questionAnswers = {true};
        QStringList labels;
        // A zero-interval timer can fire only while run lets events through, so labels gathers
        // every text the visible progress dialog showed during the copy.
        QTimer watch; // notes what the progress dialog says while the copy runs
        QObject::connect(&watch, &QTimer::timeout, [&] {
            for (QWidget *widget : QApplication::topLevelWidgets())
                if (auto *dialog = qobject_cast<QProgressDialog *>(widget); dialog && dialog->isVisible())
                    labels.append(dialog->labelText());
        });
        watch.start(0);
        QVERIFY(LegacyImportOffer::run(folder.store(), messages, kNow, nullptr, serve(sources("2"))));
        watch.stop();
        // The label naming list_manb with both counts at 2 must have been seen; on failure every
        // label seen is printed.
        QVERIFY2(labels.contains(QStringLiteral("جدول list_manb: 2 از 2 ردیف")), qPrintable(labels.join(" / ")));
        QCOMPARE(messages.shown.size(), 2);
        QCOMPARE(messages.shown.last().kind, Messages::Kind::Info);
        QVERIFY(messages.lastText().contains("list_manb"));
        QCOMPARE(folder.files(), QStringList({"kelbor.db", "kelbor.mdb"}));
        // Reads the new store back through Connection to check both titles arrived, then resets
        // the connection.
        Connection::setStorePath(folder.store());
        QSqlQuery query(Connection::database());
        QVERIFY(query.exec("SELECT group_concat(onvan_manb, '|') FROM list_manb") && query.next());
        QCOMPARE(query.value(0).toString(), QStringLiteral("استانی|دو درصد نفت"));
        Connection::reset();
    }

    void aRefusedCopyEndsTheProgramAndLeavesNoStore()
    {
        Folder folder;
        folder.touch("kelbor.mdb");
        ScriptedMessages messages;
        messages.questionAnswers = {true};
        // The overflowing Cod_manb makes run return false; the error must name the table, row 2
        // and the column, and no store may remain.
        QVERIFY(!LegacyImportOffer::run(folder.store(), messages, kNow, nullptr, serve(sources("2147483648"))));
        QCOMPARE(messages.shown.last().kind, Messages::Kind::Error);
        QVERIFY2(messages.lastText().contains("list_manb") && messages.lastText().contains("ردیف 2")
                     && messages.lastText().contains("Cod_manb"),
                 qPrintable(messages.lastText()));
        QCOMPARE(folder.files(), QStringList{"kelbor.mdb"});
    }

    void aFileThatIsNotJetIsRefused()
    {
        Folder folder;
        folder.touch("kelbor.mdb"); // empty: libmdb cannot read it
        ScriptedMessages messages;
        messages.questionAnswers = {true};
        // No factory argument is passed here, so run uses its default, which must refuse the empty
        // file with an Error message.
        QVERIFY(!LegacyImportOffer::run(folder.store(), messages, kNow));
        QCOMPARE(messages.shown.last().kind, Messages::Kind::Error);
        QCOMPARE(folder.files(), QStringList{"kelbor.mdb"});
    }
};

// QTEST_MAIN creates a QApplication, which the progress dialog needs.
QTEST_MAIN(LegacyImportOfferTest)
#include "legacy_import_offer_test.moc"
