#include "transfer/transfer_cipher.h"

#include "data/services/clerk_text.h"
#include "data/services/file_moves.h"
#include "data/services/library_on_demand.h"
#include "data/services/messages.h"
#include "data/services/whole_file.h"
#include "transfer/transfer_random.h"

#include <QFile>
#include <QSaveFile>

#include <openssl/blowfish.h>
#include <openssl/crypto.h>
#include <openssl/sha.h>

#include <cstring>
#include <string_view>

namespace vajh {

const QString kTransferEncryptedText = QStringLiteral("فايل با موفقيت ايجاد و رمز گذاری شد");
const QString kTransferFailedText = QStringLiteral("An error occurred while processing the file");

namespace {

// Mixed into every key; the treasury's reader uses the same text, so it is part of the format.
constexpr char16_t kKeyText[] = u"QUILMOTE";

// Zeroes memory that held a key or plain text, in a way the compiler may not leave out. Every
// caller has used libcrypto before, so it is loaded by then.
void wipeMemory(void *data, size_t size)
{
    VAJH_LIBCRYPTO(OPENSSL_cleanse)(data, size);
}

void cleanse(QByteArray &bytes)
{
    if (!bytes.isEmpty())
        wipeMemory(bytes.data(), size_t(bytes.size()));
    bytes.clear();
}

void readExactly(QIODevice &device, char *data, qsizetype size)
{
    qsizetype done = 0;
    while (done < size) {
        const qint64 got = device.read(data + done, size - done);
        if (got <= 0)
            throw TransferError {device.errorString().isEmpty() || got == 0
                                     ? QStringLiteral("فایل زودتر از اندازه‌ای که داشت تمام شد.")
                                     : device.errorString()};
        done += got;
    }
}

void writeAll(QIODevice &device, const char *data, qsizetype size)
{
    if (device.write(data, size) != size)
        throw TransferError {device.errorString()};
}

// Starts writing a file's pieces to disk while the rest is still being encrypted, so the final
// sync before the file is renamed into place has little left to wait for.
void startWriteBack(QIODevice &device)
{
    if (auto *file = qobject_cast<QFileDevice *>(&device))
        FileMoves::startWriteBack(*file);
}

// Runs `data` through the mode in chunks of one buffer, the way both directions stream a file.
template<typename Step>
void streamChunks(QIODevice &in, QIODevice &out, qint64 size, Step step)
{
    QByteArray buffer(kTransferChunkSize, Qt::Uninitialized);
    qint64 left = size;
    while (left > 0) {
        const qsizetype chunk = qsizetype(qMin<qint64>(left, kTransferChunkSize));
        readExactly(in, buffer.data(), chunk);
        step(buffer.data(), chunk);
        writeAll(out, buffer.constData(), chunk);
        left -= chunk;
        if (left > 0 && (size - left) % (8 * kTransferChunkSize) == 0)
            startWriteBack(out);
    }
    wipeMemory(buffer.data(), size_t(buffer.size()));
}

} // namespace

QByteArray sha512(QByteArrayView data)
{
    QByteArray digest(SHA512_DIGEST_LENGTH, Qt::Uninitialized);
    VAJH_LIBCRYPTO(SHA512)(reinterpret_cast<const unsigned char *>(data.data()), size_t(data.size()),
                           reinterpret_cast<unsigned char *>(digest.data()));
    return digest;
}

struct BlowfishBlock::Schedule
{
    BF_KEY key;
};

BlowfishBlock::BlowfishBlock()
    : m_schedule(std::make_unique<Schedule>())
{
    std::memset(&m_schedule->key, 0, sizeof m_schedule->key);
}

BlowfishBlock::~BlowfishBlock()
{
    wipe();
}

void BlowfishBlock::setKey(QByteArrayView key)
{
    Q_ASSERT(key.size() >= 1 && key.size() <= kTransferKeySize);
    wipe();
    VAJH_LIBCRYPTO(BF_set_key)(&m_schedule->key, int(key.size()), reinterpret_cast<const unsigned char *>(key.data()));
}

void BlowfishBlock::encrypt(quint8 *block) const
{
    VAJH_LIBCRYPTO(BF_ecb_encrypt)(block, block, &m_schedule->key, BF_ENCRYPT);
}

void BlowfishBlock::decrypt(quint8 *block) const
{
    VAJH_LIBCRYPTO(BF_ecb_encrypt)(block, block, &m_schedule->key, BF_DECRYPT);
}

void BlowfishBlock::encryptCbc(quint8 *data, qsizetype size, quint8 *chain) const
{
    if (size > 0)
        VAJH_LIBCRYPTO(BF_cbc_encrypt)(data, data, long(size), &m_schedule->key, chain, BF_ENCRYPT);
}

void BlowfishBlock::decryptCbc(quint8 *data, qsizetype size, quint8 *chain) const
{
    if (size > 0)
        VAJH_LIBCRYPTO(BF_cbc_encrypt)(data, data, long(size), &m_schedule->key, chain, BF_DECRYPT);
}

void BlowfishBlock::wipe()
{
    wipeMemory(&m_schedule->key, sizeof m_schedule->key);
}

QByteArray transferKey(QByteArrayView salt)
{
    QByteArray message(salt.data(), salt.size());
    for (const char16_t letter : std::u16string_view(kKeyText)) {
        message.append(char(letter & 0xFF));
        message.append(char(letter >> 8));
    }
    QByteArray digest = sha512(message);
    cleanse(message);
    QByteArray key = digest.left(kTransferKeySize);
    cleanse(digest);
    return key;
}

void TransferCbc::start(QByteArrayView key, QByteArrayView iv)
{
    Q_ASSERT(iv.size() == kBlowfishBlockSize);
    m_cipher.setKey(key);
    std::memcpy(m_chain.data(), iv.data(), kBlowfishBlockSize);
    m_finished = false;
}

// Whole blocks go through libcrypto's CBC in one call, the chaining value serving as its IV (which
// it leaves holding the last ciphertext block); only a short last block takes our own step.
void TransferCbc::encrypt(char *data, qsizetype size)
{
    Q_ASSERT(!m_finished);
    const qsizetype full = size - size % kBlowfishBlockSize;
    m_cipher.encryptCbc(reinterpret_cast<quint8 *>(data), full, m_chain.data());
    tail(data + full, size - full);
}

void TransferCbc::decrypt(char *data, qsizetype size)
{
    Q_ASSERT(!m_finished);
    const qsizetype full = size - size % kBlowfishBlockSize;
    m_cipher.decryptCbc(reinterpret_cast<quint8 *>(data), full, m_chain.data());
    tail(data + full, size - full);
}

// Both directions treat a short last block alike: XOR with the encryption of the chaining value.
void TransferCbc::tail(char *data, qsizetype size)
{
    if (size == 0)
        return;
    std::array<quint8, kBlowfishBlockSize> pad = m_chain;
    m_cipher.encrypt(pad.data());
    for (qsizetype i = 0; i < size; ++i)
        data[i] = char(quint8(data[i]) ^ pad[size_t(i)]);
    wipeMemory(pad.data(), pad.size());
    m_finished = true;
}

void TransferCbc::wipe()
{
    m_cipher.wipe();
    wipeMemory(m_chain.data(), m_chain.size());
}

void encryptTransfer(QIODevice &plain, QIODevice &out, TransferRandom &random)
{
    quint8 salt[kTransferSaltSize];
    random.fill(salt, kTransferSaltSize);
    writeAll(out, reinterpret_cast<const char *>(salt), kTransferSaltSize);
    QByteArray key = transferKey(QByteArrayView(salt, kTransferSaltSize));

    quint8 iv[kTransferIvSize];
    random.fill(iv, kTransferIvSize);
    writeAll(out, reinterpret_cast<const char *>(iv), kTransferIvSize);

    TransferCbc cbc;
    cbc.start(key, QByteArrayView(iv, kTransferIvSize));
    cleanse(key);
    streamChunks(plain, out, plain.size() - plain.pos(), [&](char *data, qsizetype size) { cbc.encrypt(data, size); });
    cbc.wipe();
}

void decryptTransfer(QIODevice &in, QIODevice &out)
{
    const qint64 size = in.size() - in.pos();
    if (size < kTransferHeaderSize)
        throw TransferError {QStringLiteral("این فایل، فایل انتقال نیست: از نمک و بردار آغازین خود کوتاه‌تر است.")};
    char header[kTransferHeaderSize];
    readExactly(in, header, kTransferHeaderSize);
    QByteArray key = transferKey(QByteArrayView(header, kTransferSaltSize));

    TransferCbc cbc;
    cbc.start(key, QByteArrayView(header + kTransferSaltSize, kTransferIvSize));
    cleanse(key);
    streamChunks(in, out, size - kTransferHeaderSize, [&](char *data, qsizetype chunk) { cbc.decrypt(data, chunk); });
    cbc.wipe();
}

QString transferFailureText(const QString &reason)
{
    QString persian = QStringLiteral("فایل انتقال ساخته نشد و فایل متنی سر جای خود ماند.");
    if (const QString explained = ClerkText::fromEngine(reason); !explained.isEmpty())
        persian += QLatin1Char(' ') + explained;
    return ClerkText::withReason(persian, kTransferFailedText);
}

namespace {

// Puts the file written through `out` in place once it is whole; throws the reason otherwise.
void commitWhole(QSaveFile &out, qint64 expectedSize)
{
    QString reason;
    if (!WholeFile::commit(out, expectedSize, &reason))
        throw TransferError {reason};
}

} // namespace

bool encryptTransferFile(const QString &transferPath, Messages &messages, TransferRandom &random)
{
    try {
        if (transferPath.size() < 2)
            throw TransferError {QStringLiteral("نام فایل داده نشده است.")};
        QFile plain(transferPath.chopped(1));
        if (!plain.open(QIODevice::ReadOnly))
            throw TransferError {plain.errorString()};
        const qint64 plainSize = plain.size();
        QSaveFile transfer(transferPath);
        if (!transfer.open(QIODevice::WriteOnly))
            throw TransferError {transfer.errorString()};
        encryptTransfer(plain, transfer, random);
        // The plain copy goes only once the transfer file is known to be whole on the disk.
        commitWhole(transfer, kTransferHeaderSize + plainSize);
        plain.close();
        // Whether the plain copy could be removed does not change the outcome.
        plain.remove();
    } catch (const TransferError &failure) {
        messages.error(transferFailureText(failure.message));
        return false;
    }
    messages.info(kTransferEncryptedText);
    return true;
}

bool decryptTransferFile(const QString &transferPath, const QString &plainPath, QString *error)
{
    try {
        QFile transfer(transferPath);
        if (!transfer.open(QIODevice::ReadOnly))
            throw TransferError {transfer.errorString()};
        const qint64 plainSize = transfer.size() - kTransferHeaderSize;
        QSaveFile plain(plainPath);
        if (!plain.open(QIODevice::WriteOnly))
            throw TransferError {plain.errorString()};
        decryptTransfer(transfer, plain);
        commitWhole(plain, plainSize);
    } catch (const TransferError &failure) {
        if (error)
            *error = ClerkText::fromEngine(failure.message);
        return false;
    }
    return true;
}

} // namespace vajh
