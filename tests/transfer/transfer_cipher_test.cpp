#include "support/test_files.h"

#include "data/services/data_error.h"
#include "data/services/library_on_demand.h"
#include "data/services/messages.h"
#include "transfer/transfer_cipher.h"
#include "transfer/transfer_random.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

using namespace vajh;
using vajh::test::readAll;
using vajh::test::writeFile;

namespace {

QByteArray sample(qsizetype size)
{
    QRandomGenerator generator(quint32(size) + 17);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char &byte : bytes)
        byte = char(generator.bounded(256));
    return bytes;
}

// The whole text in one pass, block by block, as the format describes it; the file encryption
// streams through a fixed buffer and must come out the same.
QByteArray referenceCiphertext(const QByteArray &header, const QByteArray &plain)
{
    BlowfishBlock cipher;
    cipher.setKey(transferKey(header.left(kTransferSaltSize)));
    QByteArray chain = header.mid(kTransferSaltSize, kTransferIvSize);
    QByteArray out;
    qsizetype at = 0;
    for (; at + 8 <= plain.size(); at += 8) {
        QByteArray block = plain.mid(at, 8);
        for (int i = 0; i < 8; ++i)
            block[i] = char(block[i] ^ chain[i]);
        cipher.encrypt(reinterpret_cast<quint8 *>(block.data()));
        out += block;
        chain = block;
    }
    cipher.encrypt(reinterpret_cast<quint8 *>(chain.data()));
    for (qsizetype i = 0; at + i < plain.size(); ++i)
        out += char(plain[at + i] ^ chain[i]);
    return out;
}

} // namespace

class TransferCipherTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void blowfishVectors_data()
    {
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QByteArray>("plain");
        QTest::addColumn<QByteArray>("cipher");
        QTest::newRow("zeros") << QByteArray::fromHex("0000000000000000") << QByteArray::fromHex("0000000000000000")
                               << QByteArray::fromHex("4EF997456198DD78");
        QTest::newRow("ones") << QByteArray::fromHex("FFFFFFFFFFFFFFFF") << QByteArray::fromHex("FFFFFFFFFFFFFFFF")
                              << QByteArray::fromHex("51866FD5B85ECB8A");
        QTest::newRow("counting key") << QByteArray::fromHex("0123456789ABCDEF") << QByteArray::fromHex("1111111111111111")
                                      << QByteArray::fromHex("61F9C3802281B096");
        QTest::newRow("24-byte key") << QByteArray::fromHex("F0E1D2C3B4A5968778695A4B3C2D1E0F0011223344556677")
                                     << QByteArray::fromHex("FEDCBA9876543210") << QByteArray::fromHex("05044B62FA52D080");
    }
    void blowfishVectors()
    {
        QFETCH(QByteArray, key);
        QFETCH(QByteArray, plain);
        QFETCH(QByteArray, cipher);
        BlowfishBlock blowfish;
        blowfish.setKey(QByteArray(56, 'x')); // rekeying must forget the earlier schedule
        blowfish.setKey(key);
        QByteArray block = plain;
        blowfish.encrypt(reinterpret_cast<quint8 *>(block.data()));
        QCOMPARE(block.toHex(), cipher.toHex());
        blowfish.decrypt(reinterpret_cast<quint8 *>(block.data()));
        QCOMPARE(block.toHex(), plain.toHex());
    }

    void sha512Vectors_data()
    {
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<QByteArray>("digest");
        QTest::newRow("empty") << QByteArray()
                               << QByteArray("cf83e1357eefb8bdf1542850d66d8007d620e4050b5715dc83f4a921d36ce9ce"
                                             "47d0d13c5d85f2b0ff8318d2877eec2f63b931bd47417a81a538327af927da3e");
        QTest::newRow("abc") << QByteArray("abc")
                             << QByteArray("ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a"
                                           "2192992a274fc1a836ba3c23a3feebbd454d4423643ce80e2a9ac94fa54ca49f");
        QTest::newRow("two blocks")
            << QByteArray("abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrs"
                          "mnopqrstnopqrstu")
            << QByteArray("8e959b75dae313da8cf4f72814fc143f8f7779c6eb9f7fa17299aeadb6889018"
                          "501d289e4900f7e4331b99dec4b5433ac7d329eeb6dd26545e96e55b874be909");
    }
    void sha512Vectors()
    {
        QFETCH(QByteArray, message);
        QFETCH(QByteArray, digest);
        QCOMPARE(sha512(message).toHex(), digest);
    }

    // SHA-512 over the salt and "QUILMOTE" as UTF-16LE, cut to 56 bytes (computed with Python's hashlib).
    // The library is opened on first use; a function it lacks is an error the caller can show,
    // not a null call.
    void missingLibraryFunctionIsAnError()
    {
        QVERIFY(vajh::libcrypto().address("SHA512"));
        QVERIFY_THROWS_EXCEPTION(vajh::DataError, vajh::libcrypto().address("vajh_no_such_function"));
    }

    void keyFromSalt()
    {
        QCOMPARE(transferKey(QByteArray::fromHex("0102030405060708")).toHex(),
                 QByteArray("b168a04d9f0423b0dad049339ddee4b0c5b340ea42162ec207240cf6fedbc542"
                            "0293a8a5e4cf9d349bd10774521253b2a344883368c909fb"));
    }

    // A plain text of CR LF alone: salt and IV are the generator's first 16 draws, and the two
    // bytes are XORed with the start of E(IV). Worked out outside this code from the generator's
    // formula, hashlib and libcrypto's single-block Blowfish.
    void twoBytePlainText()
    {
        QTemporaryDir dir;
        const QString transfer = dir.filePath(QStringLiteral("1234_jazb.txt"));
        writeFile(transfer.chopped(1), "\r\n");
        TransferRandom random;
        ScriptedMessages messages;
        QVERIFY(encryptTransferFile(transfer, messages, random));
        QCOMPARE(readAll(transfer).toHex(), QByteArray("e266f914c5e6aa526def50dc2c54abb232fe"));
    }

    void roundTrip_data()
    {
        QTest::addColumn<int>("size");
        for (int size : {0, 1, 7, 8, 9, 8191, 8192, 8195, 100003, kTransferChunkSize, kTransferChunkSize + 8, 2 * kTransferChunkSize + 5, 9 * kTransferChunkSize + 3})
            QTest::addRow("%d bytes", size) << size;
    }
    // The file is salt, IV and a ciphertext exactly as long as the plain text; the chaining runs
    // across the buffer's boundary; the plain file goes; reading gives the plain bytes back.
    void roundTrip()
    {
        QFETCH(int, size);
        QTemporaryDir dir;
        const QString transfer = dir.filePath(QStringLiteral("x_darkhast.txt"));
        const QByteArray plain = sample(size);
        writeFile(transfer.chopped(1), plain);

        ScriptedMessages messages;
        TransferRandom random;
        QVERIFY(encryptTransferFile(transfer, messages, random));
        QCOMPARE(messages.texts(), QStringList {kTransferEncryptedText});
        QCOMPARE(messages.shown.first().kind, Messages::Kind::Info);
        QVERIFY(!QFile::exists(transfer.chopped(1)));

        const QByteArray file = readAll(transfer);
        QCOMPARE(file.size(), kTransferHeaderSize + size);
        QVERIFY(file.mid(kTransferHeaderSize) == referenceCiphertext(file.left(kTransferHeaderSize), plain));

        QString error;
        const QString back = dir.filePath(QStringLiteral("back"));
        QVERIFY2(decryptTransferFile(transfer, back, &error), qPrintable(error));
        QVERIFY(readAll(back) == plain);
    }

    // Every run of the program starts the generator afresh, so its first file always carries the
    // same salt and IV, and the next file of the run carries the next 16 draws.
    void saltAndIvFollowTheGenerator()
    {
        QTemporaryDir dir;
        auto headerOf = [&](TransferRandom &random, const QString &name) {
            const QString transfer = dir.filePath(name);
            writeFile(transfer.chopped(1), "agency\r\n");
            ScriptedMessages messages;
            encryptTransferFile(transfer, messages, random);
            return readAll(transfer).left(kTransferHeaderSize);
        };
        TransferRandom firstRun;
        const QByteArray first = headerOf(firstRun, QStringLiteral("a.txt"));
        const QByteArray second = headerOf(firstRun, QStringLiteral("b.txt"));
        TransferRandom secondRun;
        QCOMPARE(headerOf(secondRun, QStringLiteral("c.txt")).toHex(), first.toHex());
        QVERIFY(second != first);

        TransferRandom draws;
        QByteArray expected;
        for (int i = 0; i < 2 * kTransferHeaderSize; ++i)
            expected += char(draws.draw());
        QCOMPARE((first + second).toHex(), expected.toHex());
    }

    // The last character is dropped whatever it is, and an existing transfer file is replaced.
    void replacesAndDropsLastCharacter()
    {
        QTemporaryDir dir;
        const QString transfer = dir.filePath(QStringLiteral("out.dat"));
        writeFile(transfer, QByteArray(500, 'z'));
        writeFile(dir.filePath(QStringLiteral("out.da")), "12345");
        ScriptedMessages messages;
        TransferRandom random;
        QVERIFY(encryptTransferFile(transfer, messages, random));
        QCOMPARE(readAll(transfer).size(), kTransferHeaderSize + 5);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList {QStringLiteral("out.dat")});
    }

    void missingPlainFile()
    {
        QTemporaryDir dir;
        const QString transfer = dir.filePath(QStringLiteral("none_jazb.txt"));
        ScriptedMessages messages;
        TransferRandom random;
        QVERIFY(!encryptTransferFile(transfer, messages, random));
        QCOMPARE(messages.shown.size(), 1);
        QCOMPARE(messages.shown.first().kind, Messages::Kind::Error);
        // In Persian with the reason; the system's words and the step's own failure text in brackets.
        QCOMPARE(messages.lastText(), "فایل انتقال ساخته نشد و فایل متنی سر جای خود ماند. فایل یا پوشه پیدا نشد. "
                                      "[" + test::missingFileText()
                                          + "] [" + kTransferFailedText + "]");
        QVERIFY(!QFile::exists(transfer));
        // Nothing was drawn: the next file still gets the run's first salt.
        QCOMPARE(random.draw(), TransferRandom().draw());
    }

    // The transfer file cannot take its place: the plain file stays and no partial or temporary
    // file is left that could be sent.
    void transferFileCannotBeWritten()
    {
        QTemporaryDir dir;
        const QString transfer = dir.filePath(QStringLiteral("busy.txt"));
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("busy.txt")));
        writeFile(transfer.chopped(1), sample(20000));
        ScriptedMessages messages;
        TransferRandom random;
        QVERIFY(!encryptTransferFile(transfer, messages, random));
        QCOMPARE(messages.shown.size(), 1);
        QVERIFY2(messages.lastText().startsWith("فایل انتقال ساخته نشد") && messages.lastText().endsWith("[" + kTransferFailedText + "]"),
                 qPrintable(messages.lastText()));
        QCOMPARE(readAll(transfer.chopped(1)), sample(20000));
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 (QStringList {QStringLiteral("busy.tx"), QStringLiteral("busy.txt")}));
        QVERIFY(QFileInfo(transfer).isDir());
    }

    void readingRejectsTooShortFile()
    {
        QTemporaryDir dir;
        const QString transfer = dir.filePath(QStringLiteral("short.txt"));
        writeFile(transfer, QByteArray(15, 'a'));
        QString error;
        QVERIFY(!decryptTransferFile(transfer, dir.filePath(QStringLiteral("out")), &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("out"))));
    }
};

QTEST_GUILESS_MAIN(TransferCipherTest)
#include "transfer_cipher_test.moc"
