#include <benchmark/benchmark.h>

#include "processor/dsp/OutputStage.h"
#include "processor/dsp/StereoDelay.h"
#include "processor/dsp/TankReverb.h"

#include <stk/FreeVerb.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#if defined (__SSE__)
 #include <pmmintrin.h>
 #include <xmmintrin.h>
#endif

namespace
{
    constexpr float sampleRate = 48000.0f;
    constexpr int blockSize = 512;

    /** A brass-like test tone: a bright sawtooth with a slow swell, the same for every run. */
    std::vector<float> makeInput()
    {
        std::vector<float> input ((std::size_t) blockSize);
        for (int i = 0; i < blockSize; ++i)
        {
            const auto phase = std::fmod ((float) i * 233.0f / sampleRate, 1.0f);
            input[(std::size_t) i] = (2.0f * phase - 1.0f) * (0.3f + 0.2f * std::sin ((float) i * 0.01f));
        }
        return input;
    }

    void configure (StereoDelay& delay, TankReverb& reverb, OutputStage& output)
    {
        delay.setLevel (0.5f);
        delay.setTime (0.5f);
        delay.setFeedback (0.4f);
        delay.setSpread (1.0f);
        reverb.setLevel (0.5f);
        reverb.setDecay (0.6f);
        reverb.setDamping (0.4f);
        reverb.setSize (1.0f);
        output.setVolume (0.8f);
    }

    void corvaneEffects (benchmark::State& state)
    {
        StereoDelay delay (sampleRate);
        TankReverb reverb (sampleRate);
        OutputStage output (sampleRate);
        configure (delay, reverb, output);
        const auto input = makeInput();

        for (auto _ : state)
        {
            for (const auto x : input)
            {
                float l = 0.0f, r = 0.0f;
                delay.process (x, l, r);
                reverb.process (l, r);
                output.processSample (l, r);
                benchmark::DoNotOptimize (l);
                benchmark::DoNotOptimize (r);
            }
        }
        state.SetItemsProcessed (state.iterations() * blockSize);
    }

    void corvaneReverbOnly (benchmark::State& state)
    {
        TankReverb reverb (sampleRate);
        reverb.setLevel (0.5f);
        reverb.setDecay (0.6f);
        reverb.setDamping (0.4f);
        const auto input = makeInput();

        for (auto _ : state)
        {
            for (const auto x : input)
            {
                float l = x, r = x;
                reverb.process (l, r);
                benchmark::DoNotOptimize (l);
                benchmark::DoNotOptimize (r);
            }
        }
        state.SetItemsProcessed (state.iterations() * blockSize);
    }

    void stkFreeVerb (benchmark::State& state)
    {
        stk::Stk::setSampleRate (sampleRate);
        stk::FreeVerb reverb;
        const auto input = makeInput();

        for (auto _ : state)
        {
            for (const auto x : input)
            {
                reverb.tick (x, x);
                auto l = reverb.lastOut (0), r = reverb.lastOut (1);
                benchmark::DoNotOptimize (l);
                benchmark::DoNotOptimize (r);
            }
        }
        state.SetItemsProcessed (state.iterations() * blockSize);
    }

    /** Prints the usual table and keeps each benchmark's CPU time per sample for the ratios
        (CPU time, because a shared build machine makes wall-clock time unreliable). */
    class PerSampleReporter : public benchmark::ConsoleReporter
    {
    public:
        void ReportRuns (const std::vector<Run>& runs) override
        {
            ConsoleReporter::ReportRuns (runs);
            for (const auto& run : runs)
                if (run.run_type == Run::RT_Iteration)
                    nanosecondsPerSample[run.benchmark_name()] = run.GetAdjustedCPUTime() / blockSize;
        }

        std::map<std::string, double> nanosecondsPerSample;
    };
}

BENCHMARK (corvaneEffects)->Unit (benchmark::kNanosecond);
BENCHMARK (corvaneReverbOnly)->Unit (benchmark::kNanosecond);
BENCHMARK (stkFreeVerb)->Unit (benchmark::kNanosecond);

int main (int argc, char** argv)
{
   #if defined (__SSE__)
    // The processor flushes denormals for the whole block; measure under the same mode.
    _MM_SET_FLUSH_ZERO_MODE (_MM_FLUSH_ZERO_ON);
    _MM_SET_DENORMALS_ZERO_MODE (_MM_DENORMALS_ZERO_ON);
   #endif

    benchmark::Initialize (&argc, argv);
    PerSampleReporter reporter;
    benchmark::RunSpecifiedBenchmarks (&reporter);
    benchmark::Shutdown();

    auto& ns = reporter.nanosecondsPerSample;
    if (ns.count ("corvaneEffects") == 0 || ns.count ("corvaneReverbOnly") == 0 || ns.count ("stkFreeVerb") == 0)
        return 0;

    std::printf ("\nAt %.0f Hz, per stereo sample:\n", (double) sampleRate);
    std::printf ("  delay + reverb + output stage  %7.2f ns\n", ns["corvaneEffects"]);
    std::printf ("  TankReverb alone               %7.2f ns\n", ns["corvaneReverbOnly"]);
    std::printf ("  stk::FreeVerb                  %7.2f ns\n", ns["stkFreeVerb"]);
    std::printf ("  effects / FreeVerb             %7.2f\n", ns["corvaneEffects"] / ns["stkFreeVerb"]);
    std::printf ("  TankReverb / FreeVerb          %7.2f\n", ns["corvaneReverbOnly"] / ns["stkFreeVerb"]);
    return 0;
}
