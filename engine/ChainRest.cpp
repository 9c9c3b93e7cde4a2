/*
 * Implements the chain's timing: wake makes the chain compute again and pushes back the settle
 * deadline, chunkLength ends a chunk on the next check, and quietContentFor gives each effect half
 * the rest level.
 */
#include "engine/ChainRest.h"

#include <cmath>
#include <limits>

ChainRest::ChainRest (float sampleRate)
    : settleSamples ((std::int64_t) std::ceil (settleSeconds * sampleRate))
{
}

void ChainRest::wake (std::int64_t now) noexcept
{
    resting = false;
    nextCheck = unknown;
    // max keeps any later deadline already set; at 48 kHz a wake at sample 100 settles no earlier
    // than sample 48100.
    settledAt = std::max (settledAt, now + settleSamples);
}

int ChainRest::chunkLength (int wanted, std::int64_t now) const noexcept
{
    const auto length = std::min (wanted, longestChunk);

    // With no check still ahead, only the longest-chunk cap applies.
    if (resting || nextCheck == unknown || nextCheck <= now)
        return length;

    return (int) std::min ((std::int64_t) length, nextCheck - now);
}

float ChainRest::quietContentFor (float gain) noexcept
{
    // An effect whose gain is zero or below may hold anything.
    return gain > 0.0f ? restLevel / (2.0f * gain) : std::numeric_limits<float>::infinity();
}
