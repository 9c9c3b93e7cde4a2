#pragma once

#include <cmath>

/** The smoothing forms of the whole sound path: the pole for a time, which the voice's lag
    smoothers and the effects' time smoothers share, and the floored gain smoother of the effects
    and the output stage. */
namespace smoothing
{
    /** Pole of the fixed one-pole gain smoother. */
    constexpr float gainPole = 0.99f;

    /** Input weight of the gain smoother: 1 - pole worked out in float (0.0099999905, not
        0.01), which decides where a smoothed gain settles. */
    constexpr float gainInputWeight = 1.0f - gainPole;

    /** Keeps a smoothed gain a hair above zero, so a gain set to 0 settles near 0.0001. */
    constexpr float gainFloor = 1.0e-6f;

    /** Per-sample pole after which 1 % of a step remains once the given time has passed. */
    inline float poleForTime (float milliseconds, float sampleRate)
    {
        return std::exp (std::log (0.01f) / (sampleRate * milliseconds * 0.001f));
    }

    /** One step of the floored one-pole gain smoother. */
    inline float smoothGain (float current, float target)
    {
        return (current + gainFloor) * gainPole + target * gainInputWeight;
    }
}
