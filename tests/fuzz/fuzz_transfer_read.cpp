// The transfer file reader: any bytes decrypt to plain bytes of the file's length less the salt
// and IV, or are refused with TransferError.
#include "transfer/transfer_cipher.h"

#include <QBuffer>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace vajh;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    QByteArray plain;
    QBuffer out(&plain);
    out.open(QIODevice::WriteOnly);
    try {
        decryptTransfer(in, out);
        if (plain.size() != bytes.size() - 16)
            std::abort();
    } catch (const TransferError &) {
        // A refused file is an answer, not a fault.
    }
    return 0;
}
