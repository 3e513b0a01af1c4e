// AmountInWords over every 64-bit amount: always some words, never a fault.
#include "requests/amount_in_words.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

using namespace vajh;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    qint64 amount = 0;
    std::memcpy(&amount, data, size < sizeof amount ? size : sizeof amount);
    if (AmountInWords(amount).trimmed().isEmpty())
        std::abort();
    if (size >= 10)
        GroupInWords(int((unsigned(data[8]) | unsigned(data[9]) << 8) % 1000));
    return 0;
}
