#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include "transfer/transfer_random.h"

#include <array>
#include <memory>

class QIODevice;

namespace vajh {

class Messages;

// Layout of a transfer file: salt, IV, then ciphertext as long as the plain text.
constexpr int kTransferSaltSize = 8;
constexpr int kTransferIvSize = 8;
constexpr int kTransferHeaderSize = kTransferSaltSize + kTransferIvSize;
constexpr int kTransferKeySize = 56; // 448 bits, the largest Blowfish key
constexpr int kTransferChunkSize = 1 << 20; // a multiple of the block size
constexpr int kBlowfishBlockSize = 8;

// What the clerk is told after an encryption. A failure is told in Persian with its reason, the
// failure text and the system's words in brackets (transferFailureText()).
extern const QString kTransferEncryptedText;
extern const QString kTransferFailedText;
QString transferFailureText(const QString &reason);

// SHA-512 of `data` (64 bytes), from libcrypto.
QByteArray sha512(QByteArrayView data);

// One Blowfish key schedule from libcrypto, applied to single 8-byte blocks (big-endian halves).
// The schedule is wiped when it is rekeyed and when the object goes.
class BlowfishBlock
{
public:
    BlowfishBlock();
    ~BlowfishBlock();
    BlowfishBlock(const BlowfishBlock &) = delete;
    BlowfishBlock &operator=(const BlowfishBlock &) = delete;

    void setKey(QByteArrayView key); // 1 to 56 bytes
    void encrypt(quint8 *block) const;
    void decrypt(quint8 *block) const;
    // CBC over whole blocks in place (size a multiple of 8); `chain` is the IV on entry and the
    // chaining value for what follows on return.
    void encryptCbc(quint8 *data, qsizetype size, quint8 *chain) const;
    void decryptCbc(quint8 *data, qsizetype size, quint8 *chain) const;
    void wipe();

private:
    struct Schedule; // libcrypto's key schedule, kept out of this header
    std::unique_ptr<Schedule> m_schedule;
};

// The key of a transfer file: the first 56 bytes of SHA-512 over the salt followed by the fixed
// text "QUILMOTE" in UTF-16LE. The receiving side derives it the same way.
QByteArray transferKey(QByteArrayView salt);

// Blowfish-CBC as transfer files use it: full blocks are chained; a short last block (1 to 7
// bytes) is XORed with the encryption of the chaining value, so the ciphertext is exactly as long
// as the plain text. Data may come in pieces whose sizes are multiples of 8; only the last piece
// may be short.
class TransferCbc
{
public:
    void start(QByteArrayView key, QByteArrayView iv);
    void encrypt(char *data, qsizetype size); // in place
    void decrypt(char *data, qsizetype size); // in place
    void wipe();

private:
    void tail(char *data, qsizetype size);

    BlowfishBlock m_cipher;
    std::array<quint8, kBlowfishBlockSize> m_chain {};
    bool m_finished = false;
};

// Streams `plain` (its size taken once at the start) into `out` as a transfer file, drawing the
// salt and then the IV from `random`. Throws TransferError when a read or write fails.
void encryptTransfer(QIODevice &plain, QIODevice &out, TransferRandom &random);
// The reverse: reads a transfer file from `in` and writes its plain bytes to `out`.
void decryptTransfer(QIODevice &in, QIODevice &out);

struct TransferError
{
    QString message;
};

// The encryption step of an export. The plain file is `transferPath` without its last character.
// The transfer file is written under a temporary name beside it and renamed into place only when
// complete, so a failure never leaves a partial file that could be sent; the plain file is then
// deleted. The outcome is reported through `messages`; on failure the plain file stays.
bool encryptTransferFile(const QString &transferPath, Messages &messages,
                         TransferRandom &random = TransferRandom::shared());

// Writes the plain bytes of a transfer file to `plainPath` (also through a temporary name, put in
// place only when whole). On failure returns false and says why in `error`, for the clerk.
bool decryptTransferFile(const QString &transferPath, const QString &plainPath, QString *error);

} // namespace vajh
