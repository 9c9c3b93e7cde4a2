#include "engine/OutputCeiling.h"

#include <cmath>

float OutputCeiling::limit (float sample) noexcept
{
    const auto magnitude = std::abs (sample);

    if (! (magnitude > knee))
        return sample;

    // tanh leaves the knee with slope 1 and approaches the ceiling without passing it.
    constexpr auto room = ceiling - knee;
    const auto bent = knee + room * std::tanh ((magnitude - knee) / room);
    return std::copysign (bent, sample);
}

void OutputCeiling::processBlock (float* left, float* right, int numSamples) const noexcept
{
    if (! enabled)
        return;

    for (int i = 0; i < numSamples; ++i)
    {
        left[i] = limit (left[i]);
        right[i] = limit (right[i]);
    }
}
