#include "engine/ResonantLowpass.h"

#include <algorithm>
#include <cmath>

void ResonantLowpass::configure (float cutoff, float resonance, float rateRatio) noexcept
{
    f = std::clamp (rateRatio * cutoff, 0.0001f, 0.9999f);
    fb = resonance / (1.0f - f) + resonance;
}

void ResonantLowpass::setCoefficients (float cutoffCoefficient, float feedback, float rateScale) noexcept
{
    if (rateScale == 1.0f)
    {
        setCoefficients (cutoffCoefficient, feedback);
        return;
    }

    // Both stages share one time constant, and the feedback weighs the difference of their
    // outputs, not of their steps: with the poles moved the feedback means what it did.
    const auto movedCutoff = 1.0f - (float) std::pow (1.0 - (double) cutoffCoefficient, (double) rateScale);
    setCoefficients (movedCutoff, feedback);
}
