/*
 * Builds the lookup table once, at construction, and provides the wrap that step() falls back on
 * when a single subtraction leaves the phase outside the cycle.
 */
#include "engine/SineOscillator.h"

#include <cmath>

SineOscillator::SineOscillator (float rate)
    : inverseSampleRate (1.0f / rate)
{
    constexpr float radiansPerEntry = 0.012271847f;

    for (int i = 0; i < tableSize; ++i)
    {
        const float argument = (float) i * radiansPerEntry;
        // Computed in double and rounded once, with the 0.5 peak applied before rounding.
        table[(size_t) i] = (float) (0.5 * std::sin ((double) argument));
    }

    table[tableSize] = table[0];
    table[tableSize + 1] = table[1];
}

float SineOscillator::wrapIntoCycle (float value) noexcept
{
    if (! std::isfinite (value))
        return 0.0f;

    // floor also handles negative phases: -1 gives cycles -1 and wraps to about 5.28.
    const double cycles = std::floor ((double) value / (double) twoPi);
    const auto wrapped = (float) ((double) value - cycles * (double) twoPi);

    // Rounding to float can land exactly on 2 pi or a hair below 0.
    return (wrapped >= 0.0f && wrapped < twoPi) ? wrapped : 0.0f;
}
