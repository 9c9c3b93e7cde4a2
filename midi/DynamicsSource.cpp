/*
 * Turns controller and pressure values into the shaped 0 ... 1 dynamics value. takeController and
 * takePressure scale the raw value to 0 ... 1 and pass it through shaped. A 14-bit pair keeps its
 * coarse and fine halves in members between messages, so each half arriving alone still gives the
 * whole value. takeRest clears the pair and returns the rest value unshaped.
 */
#include "midi/DynamicsSource.h"

#include <algorithm>
#include <cmath>

namespace
{
    constexpr int fineOffset = 32;          // the fine half of controller n is n + 32 (n < 32)
    constexpr float largest7Bit = 127.0f;
    constexpr float largest14Bit = 16383.0f;

    // The curve's exponent at its ends: the travel squared twice toward soft, rooted twice
    // toward loud.
    constexpr float curveBase = 4.0f;

    bool isLevelController (int source) noexcept
    {
        return source == DynamicsSource::channelVolume || source == DynamicsSource::expressionController;
    }
}

void DynamicsSource::setOptions (const Options& newOptions) noexcept
{
    options = newOptions;
}

bool DynamicsSource::hasFineHalf() const noexcept
{
    // Only controllers 0 ... 31 have a fine half, since n + 32 must itself be a controller number;
    // the >= 0 test keeps channel pressure (-1) out.
    return options.fourteenBit && options.source >= 0 && options.source < fineOffset;
}

bool DynamicsSource::isMovedBy (int controller) const noexcept
{
    // Channel pressure arrives through takePressure, so no controller number ever moves it.
    return options.source != channelPressure
        && (controller == options.source || (hasFineHalf() && controller == options.source + fineOffset));
}

float DynamicsSource::takeController (int controller, int value) noexcept
{
    if (! hasFineHalf())
        return shaped ((float) value / largest7Bit);

    // A new coarse value starts its fine half from zero, as MIDI has it.
    if (controller == options.source)
    {
        coarse = value;
        fine = 0;
    }
    else
    {
        fine = value;
    }

    // For example, coarse 64 with fine 0 gives 8192 / 16383, about 0.50003; coarse 127 with fine
    // 127 gives exactly 1.
    return shaped ((float) (coarse * 128 + fine) / largest14Bit);
}

float DynamicsSource::takePressure (int value) noexcept
{
    return shaped ((float) value / largest7Bit);
}

float DynamicsSource::takeRest() noexcept
{
    coarse = 0;
    fine = 0;
    // Only volume and expression rest at 1; the value skips shaped, as the header states.
    return isLevelController (options.source) ? 1.0f : 0.0f;
}

float DynamicsSource::shaped (float position) const noexcept
{
    auto x = options.invert ? 1.0f - position : position;

    if (options.minimum != 0.0f || options.maximum != 1.0f)
    {
        const auto span = options.maximum - options.minimum;
        // A span of zero or less turns the range into a step at the minimum: at or above it is
        // full, below it is none.
        x = span > 0.0f ? std::clamp ((x - options.minimum) / span, 0.0f, 1.0f)
                        : (x >= options.minimum ? 1.0f : 0.0f);
    }

    if (options.curve != 0.0f)
        x = std::pow (std::max (0.0f, x), std::pow (curveBase, -options.curve));

    return x;
}
