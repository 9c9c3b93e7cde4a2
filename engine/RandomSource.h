#pragma once

#include <cstdint>

/** Uniform 15-bit pseudo-random numbers for the per-note detune, vibrato rate and alternate
    key. A plain linear congruential generator: deterministic for a seed, no allocation,
    no lock, so it can run on the audio thread.
*/
class RandomSource
{
public:
    static constexpr int maximum = 0x7fff;

    explicit RandomSource (std::uint32_t seed = 1) noexcept : state (seed) {}

    void setSeed (std::uint32_t seed) noexcept  { state = seed; }

    /** Returns a value in 0 .. 32767. */
    int next() noexcept
    {
        state = state * 1103515245u + 12345u;
        return (int) ((state >> 16) & (std::uint32_t) maximum);
    }

private:
    std::uint32_t state;
};
