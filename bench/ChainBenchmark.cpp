/*
 * Measures the full plug-in processor against STK's Brass feeding its FreeVerb on the same note
 * pattern at 48 kHz. It prints each one's CPU time per sample, how many times real time the
 * processor runs on one core, and the ratio of the two. The processor case replays MIDI blocks
 * built from the pattern through processBlock, while the STK case renders the pattern sample by
 * sample through playPattern. Both count samples as items, so the shared reporter can turn items
 * per second into nanoseconds per sample.
 */
#include "processor/CorvaneAudioProcessor.h"

#include "BenchmarkSupport.h"
#include "NotePattern.h"
#include "PatternBlocks.h"

#include "StkBrassPlayer.h"
#include <stk/FreeVerb.h>

#include <cmath>
#include <cstdio>

/* The whole sound path as a host runs it (processBlock at 48 kHz in 512-sample blocks, delay
   and reverb audible) beside STK's Brass followed by its FreeVerb on the same playing. */

namespace
{
    using namespace NotePattern;

    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;

    void corvaneProcessBlock (benchmark::State& state)
    {
        juce::ScopedJuceInitialiser_GUI framework;
        CorvaneAudioProcessor processor;
        processor.prepareToPlay (sampleRate, blockSize);
        processor.getParameterForId ("sld_DelayLevel")->setValueNotifyingHost (0.5f);
        processor.getParameterForId ("sld_ReverbLevel")->setValueNotifyingHost (0.5f);

        // The MIDI blocks are built once, before the timing loop, so an iteration measures only
        // rendering; the one stereo buffer is overwritten by every block.
        auto blocks = PatternBlocks::makeBlocks (sampleRate, blockSize);
        juce::AudioBuffer<float> buffer (2, blockSize);

        for (auto _ : state)
        {
            for (auto& midi : blocks)
            {
                processor.processBlock (buffer, midi);
                benchmark::DoNotOptimize (buffer.getReadPointer (0));
            }
        }

        // Items per iteration are the block count times 512, so the per-sample figure divides by
        // the whole pattern's length in whole blocks.
        BenchmarkSupport::countSamples (state, (std::int64_t) blocks.size() * blockSize);
    }

    void stkBrassAndFreeVerb (benchmark::State& state)
    {
        StkBrassPlayer brass (sampleRate);
        stk::FreeVerb reverb;
        reverb.setEffectMix (0.5);
        auto apply = [&] (const Event& e) { brass.apply (e); };

        auto render = [&]
        {
            const auto x = brass.tick();
            reverb.tick (x, x);
            // The mono brass sample feeds both reverb inputs, and the two outputs are summed only
            // to give playPattern a value to return.
            return (float) (reverb.lastOut (0) + reverb.lastOut (1));
        };

        for (auto _ : state)
            benchmark::DoNotOptimize (playPattern (sampleRate, apply, render));

        BenchmarkSupport::countSamples (state, patternSamples (sampleRate));
    }
}

BENCHMARK (corvaneProcessBlock)->Unit (benchmark::kMillisecond)->MinTime (2.0);
BENCHMARK (stkBrassAndFreeVerb)->Unit (benchmark::kMillisecond)->MinTime (2.0);

int main (int argc, char** argv)
{
    return BenchmarkSupport::runAndReport (argc, argv, [] (const BenchmarkSupport::PerSampleReporter& ns)
    {
        // Nothing is printed if either case was filtered out, since perSample uses map::at and
        // would throw on a missing name.
        if (! ns.has ("corvaneProcessBlock") || ! ns.has ("stkBrassAndFreeVerb"))
            return;

        const auto corvane = ns.perSample ("corvaneProcessBlock");
        const auto stk = ns.perSample ("stkBrassAndFreeVerb");
        std::printf ("\nWhole chain at %.0f Hz in %d-sample blocks:\n", sampleRate, blockSize);
        std::printf ("  processBlock             %7.2f ns/sample, %.0f x real time on one core (target >= 500)\n",
                     corvane, 1.0e9 / (corvane * sampleRate));
        std::printf ("  stk::Brass + FreeVerb    %7.2f ns/sample\n", stk);
        std::printf ("  ratio Corvane / STK      %7.2f (target <= 0.6)\n", corvane / stk);
    });
}
