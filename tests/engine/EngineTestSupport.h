#pragma once

#include "engine/TrumpetEngine.h"
#include "support/FundamentalEstimate.h"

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

    using FundamentalEstimate::estimateFundamental;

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
