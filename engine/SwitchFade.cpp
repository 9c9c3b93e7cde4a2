/*
 * Ramps one shared gain: while a change is pending, processChunk lowers it by step per sample down
 * to 0, and after changed() it rises back to 1. beginChunk caps each chunk so that a fade-out ends
 * exactly at its last sample.
 */
#include "engine/SwitchFade.h"

#include <algorithm>
#include <cmath>
#include <utility>

SwitchFade::SwitchFade (float sampleRate)
    : step (1.0f / std::max (1.0f, sampleRate * fadeMilliseconds * 0.001f))
{
}

void SwitchFade::request (bool outputIsSilent) noexcept
{
    pending = true;

    if (outputIsSilent)
    {
        madeInSilence = true;
        gain = 0.0f;
    }
}

void SwitchFade::changed() noexcept
{
    pending = false;

    if (std::exchange (madeInSilence, false))
        gain = 1.0f;
}

int SwitchFade::beginChunk (int limit) const noexcept
{
    if (! pending || gain <= 0.0f)
        return limit;

    // The fade-out takes ceil (gain / step) more samples to reach zero.
    const auto samplesToSilence = (int) std::ceil (gain / step);
    return std::max (1, std::min (limit, samplesToSilence));
}

void SwitchFade::processChunk (float* left, float* right, int numSamples) noexcept
{
    if (! pending && gain >= 1.0f)
        return;

    auto g = gain;

    for (int i = 0; i < numSamples; ++i)
    {
        g = pending ? std::max (0.0f, g - step) : std::min (1.0f, g + step);
        left[i] *= g;
        right[i] *= g;
    }

    gain = g;
}
