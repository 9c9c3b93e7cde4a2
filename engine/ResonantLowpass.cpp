#include "engine/ResonantLowpass.h"

#include <algorithm>
#include <cmath>

void ResonantLowpass::configure (float cutoff, float resonance, float rateRatio) noexcept
{
    f = std::clamp (rateRatio * cutoff, 0.0001f, 0.9999f);
    fb = resonance / (1.0f - f) + resonance;
}

namespace
{
    /** The filter's response H from x to its output, at low frequencies: 1 / H = 1 + first u
        + second u^2 + ..., where u is the Laplace variable times the sample period. */
    struct Moments
    {
        double first, second;
    };

    Moments momentsOf (double cutoff, double fb) noexcept
    {
        return { (2.0 - fb) / cutoff + fb - 2.0, 1.0 / (cutoff * cutoff) - 1.5 * (2.0 - fb) / cutoff - 1.5 * fb + 2.0 };
    }

    /** The feedback that gives the first moment at a cutoff coefficient. */
    double feedbackFor (double cutoff, double first) noexcept
    {
        return (first * cutoff + 2.0 * cutoff - 2.0) / (cutoff - 1.0);
    }
}

void ResonantLowpass::setCoefficients (float cutoffCoefficient, float feedback, float rateScale) noexcept
{
    if (rateScale == 1.0f)
    {
        setCoefficients (cutoffCoefficient, feedback);
        return;
    }

    // The high-pass the voice makes of this filter (input minus output) depends on its phase as
    // much as on its gain, so the new coefficients keep the two lowest terms of its response in
    // seconds: with them the filter lets through and holds back what it did at the written rate.
    const auto written = momentsOf (cutoffCoefficient, feedback);
    const Moments target { written.first / rateScale, written.second / ((double) rateScale * rateScale) };
    const auto excess = [&] (double cutoff) { return momentsOf (cutoff, feedbackFor (cutoff, target.first)).second - target.second; };

    // The cutoff that keeps each pole's time lies near the answer: bisect around it.
    const auto estimate = 1.0 - std::pow (1.0 - (double) cutoffCoefficient, (double) rateScale);
    auto low = 0.5 * estimate, high = std::min (2.0 * estimate, 0.9999);
    const auto lowSign = excess (low) > 0.0;

    if (lowSign == (excess (high) > 0.0))
    {
        setCoefficients ((float) estimate, feedback);
        return;
    }

    for (int step = 0; step < 60; ++step)
    {
        const auto middle = 0.5 * (low + high);
        (excess (middle) > 0.0) == lowSign ? low = middle : high = middle;
    }

    const auto cutoff = 0.5 * (low + high);
    setCoefficients ((float) cutoff, (float) feedbackFor (cutoff, target.first));
}
