#pragma once

#include "engine/TrumpetEngine.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace EngineTestSupport
{
    constexpr float defaultRate = 44100.0f;

    /** An engine whose pitch is deterministic: no random detune, no automatic vibrato. */
    inline void makeSteady (TrumpetEngine& engine)
    {
        engine.setRandomness (0.0f);
        engine.setAutoVibratoEnabled (false);
    }

    inline int samplesIn (const TrumpetEngine& engine, float seconds)
    {
        return (int) std::lround (seconds * engine.getSampleRate());
    }

    inline std::vector<float> render (TrumpetEngine& engine, int numSamples)
    {
        std::vector<float> samples ((std::size_t) numSamples);

        for (auto& s : samples)
            s = engine.renderSample();

        return samples;
    }

    inline std::vector<float> renderSeconds (TrumpetEngine& engine, float seconds)
    {
        return render (engine, samplesIn (engine, seconds));
    }

    inline void skipSeconds (TrumpetEngine& engine, float seconds)
    {
        for (int i = samplesIn (engine, seconds); --i >= 0;)
            engine.renderSample();
    }

    /** Renders until the condition holds and returns how many samples that took, or -1
        if it did not hold within limit samples. */
    inline int samplesUntil (TrumpetEngine& engine, const std::function<bool()>& condition, int limit)
    {
        for (int n = 0; n <= limit; ++n)
        {
            if (condition())
                return n;

            engine.renderSample();
        }

        return -1;
    }

    inline float peakMagnitude (const std::vector<float>& samples)
    {
        float peak = 0.0f;

        for (auto s : samples)
            peak = std::max (peak, std::abs (s));

        return peak;
    }

    inline bool allFinite (const std::vector<float>& samples)
    {
        return std::all_of (samples.begin(), samples.end(), [] (float s) { return std::isfinite (s); });
    }

    /** Fundamental of a steady stretch by normalised autocorrelation: the first peak that
        comes close to the best one, refined by a parabola through its neighbours. */
    inline double estimateFundamental (const std::vector<float>& samples, double sampleRate,
                                       double lowestHz = 30.0, double highestHz = 2000.0)
    {
        const auto shortestLag = (int) std::floor (sampleRate / highestHz);
        const auto longestLag = (int) std::ceil (sampleRate / lowestHz);
        const auto window = (int) samples.size() - longestLag - 1;

        if (window <= 0)
            return 0.0;

        auto correlation = [&] (int lag)
        {
            double product = 0.0, energyA = 0.0, energyB = 0.0;

            for (int i = 0; i < window; ++i)
            {
                const double a = samples[(std::size_t) i], b = samples[(std::size_t) (i + lag)];
                product += a * b;
                energyA += a * a;
                energyB += b * b;
            }

            return energyA > 0.0 && energyB > 0.0 ? product / std::sqrt (energyA * energyB) : 0.0;
        };

        std::vector<double> r ((std::size_t) longestLag + 2, 0.0);

        for (int lag = shortestLag - 1; lag <= longestLag + 1; ++lag)
            r[(std::size_t) lag] = correlation (lag);

        const double best = *std::max_element (r.begin() + shortestLag, r.begin() + longestLag + 1);

        for (int lag = shortestLag; lag <= longestLag; ++lag)
        {
            const auto left = r[(std::size_t) lag - 1], centre = r[(std::size_t) lag], right = r[(std::size_t) lag + 1];

            if (centre >= 0.9 * best && centre >= left && centre >= right)
            {
                const double curvature = left - 2.0 * centre + right;
                const double offset = curvature != 0.0 ? 0.5 * (left - right) / curvature : 0.0;
                return sampleRate / ((double) lag + offset);
            }
        }

        return 0.0;
    }

    /** Fundamental of the output over a stretch that starts after the attack has settled. */
    inline double measureFundamental (TrumpetEngine& engine, float settleSeconds = 0.35f, float analysisSeconds = 0.3f)
    {
        skipSeconds (engine, settleSeconds);
        return estimateFundamental (renderSeconds (engine, analysisSeconds), engine.getSampleRate());
    }

    /** Tolerance for the time a smoother takes to cover 99 % of a step: the float steps
        near the end are only a few units in the last place, so rounding may move the
        crossing by a sample or two plus about a per mille. */
    inline double settleTolerance (double expectedSamples)
    {
        return 2.0 + expectedSamples * 0.001;
    }

    inline double semitonesToRatio (double semitones)
    {
        return std::pow (2.0, semitones / 12.0);
    }
}
