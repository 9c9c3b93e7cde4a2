/*
 * Times the delay, reverb and output stage together on one 512-sample block at 48 kHz, the reverb
 * alone, and STK's FreeVerb on the same input. It prints each cost per stereo sample and the two
 * ratios against FreeVerb. The input block is computed once and copied into the working buffers
 * every iteration, so each iteration starts from the same signal while the effects' internal state
 * carries over from block to block. Every case counts 512 samples per iteration.
 */
#include "BenchmarkSupport.h"

#include "engine/OutputStage.h"
#include "engine/StereoDelay.h"
#include "engine/TankReverb.h"

#include <stk/FreeVerb.h>

#include <cmath>
#include <cstdio>
#include <vector>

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
            // A 233 Hz sawtooth: i × 233 / 48000 wrapped to [0, 1) and mapped to -1..1. At i = 100
            // the phase is about 0.485, the saw about -0.029, the swell 0.3 + 0.2 sin 1 ≈ 0.468,
            // and the sample about -0.014.
            const auto phase = std::fmod ((float) i * 233.0f / sampleRate, 1.0f);
            // The swell keeps the amplitude between 0.1 and 0.5; over 512 samples sin(i × 0.01)
            // runs 5.12 radians, about 0.8 of a cycle.
            input[(std::size_t) i] = (2.0f * phase - 1.0f) * (0.3f + 0.2f * std::sin ((float) i * 0.01f));
        }
        return input;
    }

    void configure (StereoDelay& delay, TankReverb& reverb, OutputStage& output)
    {
        // Used only by the full-chain case; the reverb-only case sets just level, decay and
        // damping and keeps the other defaults.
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
        std::vector<float> left ((std::size_t) blockSize), right ((std::size_t) blockSize);

        // Block by block, as the processor drives them.
        for (auto _ : state)
        {
            // Only left is refilled: the delay takes its input from the left buffer and writes
            // both, so right's old contents do not matter.
            left = input;
            delay.processBlock (left.data(), right.data(), blockSize);
            reverb.processBlock (left.data(), right.data(), blockSize);
            output.processBlock (left.data(), right.data(), blockSize);
            benchmark::DoNotOptimize (left.data());
            benchmark::DoNotOptimize (right.data());
        }
        BenchmarkSupport::countSamples (state, blockSize);
    }

    void corvaneReverbOnly (benchmark::State& state)
    {
        TankReverb reverb (sampleRate);
        reverb.setLevel (0.5f);
        reverb.setDecay (0.6f);
        reverb.setDamping (0.4f);
        const auto input = makeInput();
        std::vector<float> left ((std::size_t) blockSize), right ((std::size_t) blockSize);

        for (auto _ : state)
        {
            left = input;
            // With no delay in front, the reverb gets the input on both channels.
            right = input;
            reverb.processBlock (left.data(), right.data(), blockSize);
            benchmark::DoNotOptimize (left.data());
            benchmark::DoNotOptimize (right.data());
        }
        BenchmarkSupport::countSamples (state, blockSize);
    }

    void stkFreeVerb (benchmark::State& state)
    {
        // STK's sample rate is global and is set before the reverb is built.
        stk::Stk::setSampleRate (sampleRate);
        stk::FreeVerb reverb;
        const auto input = makeInput();

        for (auto _ : state)
        {
            // FreeVerb is ticked one sample at a time with the mono input on both sides, and both
            // outputs are kept from being optimised away.
            for (const auto x : input)
            {
                reverb.tick (x, x);
                auto l = reverb.lastOut (0), r = reverb.lastOut (1);
                benchmark::DoNotOptimize (l);
                benchmark::DoNotOptimize (r);
            }
        }
        BenchmarkSupport::countSamples (state, blockSize);
    }
}

// Nanoseconds, because one iteration is a single 512-sample block.
BENCHMARK (corvaneEffects)->Unit (benchmark::kNanosecond);
BENCHMARK (corvaneReverbOnly)->Unit (benchmark::kNanosecond);
BENCHMARK (stkFreeVerb)->Unit (benchmark::kNanosecond);

int main (int argc, char** argv)
{
    return BenchmarkSupport::runAndReport (argc, argv, [] (const BenchmarkSupport::PerSampleReporter& ns)
    {
        // Nothing is printed if any case was filtered out, since perSample would throw on a
        // missing name.
        if (! ns.has ("corvaneEffects") || ! ns.has ("corvaneReverbOnly") || ! ns.has ("stkFreeVerb"))
            return;

        std::printf ("\nAt %.0f Hz, per stereo sample:\n", (double) sampleRate);
        std::printf ("  delay + reverb + output stage  %7.2f ns\n", ns.perSample ("corvaneEffects"));
        std::printf ("  TankReverb alone               %7.2f ns\n", ns.perSample ("corvaneReverbOnly"));
        std::printf ("  stk::FreeVerb                  %7.2f ns\n", ns.perSample ("stkFreeVerb"));
        std::printf ("  effects / FreeVerb             %7.2f\n", ns.perSample ("corvaneEffects") / ns.perSample ("stkFreeVerb"));
        std::printf ("  TankReverb / FreeVerb          %7.2f\n", ns.perSample ("corvaneReverbOnly") / ns.perSample ("stkFreeVerb"));
    });
}
