#pragma once

#include <cmath>

/** The coefficients of a one-pole low-pass y = gain * x + pole * y whose constants were
    written in samples at one rate. The filter keeps no state: its callers keep their own.
*/
struct OnePoleLowpass
{
    float pole, gain;

    float process (float state, float input) const noexcept
    {
        return gain * input + pole * state;
    }

    /** The same time constant in seconds and the same gain at DC at another rate, where
        rateScale is the written rate over the new one. Scale 1 returns the written bits. */
    OnePoleLowpass atRate (float rateScale) const noexcept
    {
        if (rateScale == 1.0f)
            return *this;

        const auto newPole = (float) std::pow ((double) pole, (double) rateScale);
        return { newPole, gain * (1.0f - newPole) / (1.0f - pole) };
    }
};
