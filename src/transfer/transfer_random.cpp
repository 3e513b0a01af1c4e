#include "transfer/transfer_random.h"

namespace vajh {

quint8 TransferRandom::draw()
{
    // Multiplier and increment of Numerical Recipes' generator; unsigned arithmetic wraps mod 2^32.
    m_state = m_state * 1664525u + 1013904223u;
    return quint8(m_state >> 24);
}

void TransferRandom::fill(quint8 *bytes, int count)
{
    for (int i = 0; i < count; ++i)
        bytes[i] = draw();
}

TransferRandom &TransferRandom::shared()
{
    static TransferRandom random;
    return random;
}

} // namespace vajh
