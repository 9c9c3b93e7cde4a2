/*
 * Fills the shaping table once, at construction, so that process only interpolates between stored
 * entries.
 */
#include "engine/WaveShaper.h"

#include <cmath>

WaveShaper::WaveShaper() noexcept
{
    constexpr float inputStep = 0.00048828125f;
    constexpr float scale = 0.4f;

    for (int i = 0; i < tableSize; ++i)
    {
        // inputStep is 1/2048, the scale process uses, so entry i holds the curve at x = i/2048 -
        // 1; entry 4095 sits near 0.9995.
        const float v = (float) i * inputStep - 1.0f;
        const float ripple = 0.5f * std::sin (15.0f * v);
        const double curve = (double) ripple + std::atan (19.5 * (double) v) + std::tanh (35.0 * (double) v + 0.025);
        table[(size_t) i] = (float) (curve * (double) scale);
    }

    table[tableSize] = table[tableSize - 1];
}
