/*
 * Times the trumpet engine and STK's Brass rendering the same note pattern sample by sample at
 * 44.1 kHz, then prints both per-sample costs and their ratio. Each case plays the whole pattern
 * once per iteration through playPattern, applying the pattern's events with its own adapter.
 */
#include "engine/TrumpetEngine.h"

#include "BenchmarkSupport.h"
#include "DirectChain.h"
#include "NotePattern.h"
#include "StkBrassPlayer.h"

#include <cmath>
#include <cstdio>

/* Cost of one output sample of the trumpet engine, and of STK's Brass on the same pattern
   in the same run, so that the ratio does not depend on the machine. */

namespace
{
    using namespace NotePattern;

    constexpr double sampleRate = 44100.0;

    void trumpetEngine (benchmark::State& state)
    {
        TrumpetEngine engine ((float) sampleRate, 440.0f);
        engine.setBendDownRange (2);

        auto apply = [&] (const Event& e) { applyToEngine (engine, e); };

        // The pattern's return value goes to DoNotOptimize so that the rendering cannot be
        // dropped; items per iteration are the pattern's sample count at this rate.
        for (auto _ : state)
            benchmark::DoNotOptimize (playPattern (sampleRate, apply, [&] { return engine.renderSample(); }));

        BenchmarkSupport::countSamples (state, patternSamples (sampleRate));
    }

    void stkBrass (benchmark::State& state)
    {
        StkBrassPlayer brass (sampleRate);
        auto apply = [&] (const Event& e) { brass.apply (e); };

        for (auto _ : state)
            benchmark::DoNotOptimize (playPattern (sampleRate, apply, [&] { return (float) brass.tick(); }));

        BenchmarkSupport::countSamples (state, patternSamples (sampleRate));
    }
}

BENCHMARK (trumpetEngine)->Unit (benchmark::kMillisecond)->MinTime (2.0);
BENCHMARK (stkBrass)->Unit (benchmark::kMillisecond)->MinTime (2.0);

int main (int argc, char** argv)
{
    return BenchmarkSupport::runAndReport (argc, argv, [] (const BenchmarkSupport::PerSampleReporter& ns)
    {
        // Prints only when both cases ran, since perSample would throw on a missing name.
        if (ns.has ("trumpetEngine") && ns.has ("stkBrass"))
            std::printf ("\nrenderSample: %.2f ns/sample, stk::Brass: %.2f ns/sample, ratio engine / STK: %.2f (target <= 3.0)\n",
                         ns.perSample ("trumpetEngine"), ns.perSample ("stkBrass"),
                         ns.perSample ("trumpetEngine") / ns.perSample ("stkBrass"));
    });
}
