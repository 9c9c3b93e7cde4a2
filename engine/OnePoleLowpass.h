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

    /** The same delay in seconds for slow signals, pole / (1 - pole) samples, and the same gain
        at DC at another rate, where rateScale is the written rate over the new one: inside a
        resonator's loop the delay sets the pitch of every partial. Scale 1 returns the written
        bits. */
    OnePoleLowpass atRate (float rateScale) const noexcept
    {
        if (rateScale == 1.0f)
            return *this;

        const auto delay = (double) pole / (1.0 - (double) pole) / (double) rateScale;
        const auto newPole = (float) (delay / (1.0 + delay));
        return { newPole, gain * (1.0f - newPole) / (1.0f - pole) };
    }
};
