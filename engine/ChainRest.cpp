#include "engine/ChainRest.h"

#include <algorithm>
#include <cmath>

ChainRest::ChainRest (float sampleRate)
    : settleSamples ((std::int64_t) std::ceil (settleSeconds * sampleRate))
{
}

void ChainRest::wake (std::int64_t now) noexcept
{
    resting = false;
    restAt = unknown;
    settledAt = std::max (settledAt, now + settleSamples);
}

int ChainRest::chunkLength (int wanted, std::int64_t now) const noexcept
{
    const auto length = std::min (wanted, longestChunk);

    if (resting || restAt == unknown || restAt <= now)
        return length;

    return (int) std::min ((std::int64_t) length, restAt - now);
}

void ChainRest::noteInput (const float* samples, int count) noexcept
{
    auto peak = inputPeak;

    for (int i = 0; i < count; ++i)
        peak = std::max (peak, std::abs (samples[i]));

    inputPeak = peak;
}

float ChainRest::tailAttenuation() const noexcept
{
    return inputPeak > restLevel ? restLevel / (inputPeak * tailHeadroom) : 0.0f;
}

bool ChainRest::beginRest() noexcept
{
    resting = true;
    inputPeak = 0.0f;
    return true;
}
