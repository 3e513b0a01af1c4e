#pragma once

#include <QtGlobal>

namespace vajh {

// The pseudo-random source of the transfer files' salt and IV: a 32-bit linear congruential
// generator that starts from the same seed in every run, so the k-th transfer file of a run carries
// the same salt and IV as the k-th file of any other run. Only the transfer encryption draws from it.
class TransferRandom
{
public:
    static constexpr quint32 kSeed = 0x56414A48u;

    TransferRandom() = default;

    // Advances the state one step and yields its top eight bits.
    quint8 draw();
    void fill(quint8 *bytes, int count);

    // The one generator of the process.
    static TransferRandom &shared();

private:
    quint32 m_state = kSeed;
};

} // namespace vajh
