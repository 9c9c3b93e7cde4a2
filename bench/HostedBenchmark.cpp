#include "BenchmarkSupport.h"
#include "DirectChain.h"
#include "PatternBlocks.h"
#include "StkBrassPlayer.h"
#include "host/PluginBinaries.h"

#include <stk/FreeVerb.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

/* The built binaries through the framework's hosting classes, as a host meets them, each figure
   a ratio measured side by side in this run (CPU time of the rendering thread):
   - rest: per factory program, 10 s of silence once the last note and its reported tail plus one
     second are over, against 10 s of playing; beside it an instance that never played, which is
     what the wrappers themselves cost at rest (target: silence <= 0.02 of playing). Through the
     VST3 most of a resting block is the hosting classes' own work: each block they look at the
     change flag of every parameter the plug-in reports, 2,110 here, 2,080 of them the MIDI
     controllers the framework's VST3 wrapper stands in for (VST3 has no controller events), which
     a real host handles its own way;
   - program change: the 64-sample block after the host selects another program (VST3 hands the
     change over with it), mean and worst of each change's cheapest round (target: worst < 20 us);
   - chain: the shared phrase through the built binaries in 512-sample blocks against STK's Brass
     followed by its FreeVerb (target <= 0.6), beside the voice and effects driven directly. */

using PluginBinaries::Format;

namespace
{
    constexpr double sampleRate = 48000.0;

    double threadMicroseconds()
    {
        timespec now {};
        clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
        return (double) now.tv_sec * 1.0e6 + (double) now.tv_nsec * 1.0e-3;
    }

    struct Host
    {
        std::unique_ptr<juce::AudioPluginInstance> instance;
        juce::AudioBuffer<float> buffer;
        juce::MidiBuffer midi;

        Host (Format format, int blockSize, int program)
            : instance (PluginBinaries::loadPrepared (format, sampleRate, blockSize))
        {
            if (instance == nullptr)
                return;

            buffer.setSize (std::max (2, instance->getTotalNumOutputChannels()), blockSize);
            instance->setCurrentProgram (program);

            for (int block = 0; block < 4; ++block)
            {
                process();
                juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
            }
        }

        void process()
        {
            instance->processBlock (buffer, midi);
            midi.clear();
        }

        /** CPU time of the next `seconds` in microseconds. */
        double play (double seconds)
        {
            const auto start = threadMicroseconds();

            for (int n = 0; n < (int) (seconds * sampleRate); n += buffer.getNumSamples())
                process();

            return threadMicroseconds() - start;
        }

        /** Notes across the range, each released: the playing the silence is compared with. */
        double playPhrase (int rounds)
        {
            double cpu = 0.0;

            for (int round = 0; round < rounds; ++round)
            {
                for (const auto note : { 48, 60, 67, 72 })
                {
                    midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 110), 0);
                    cpu += play (0.5);
                    midi.addEvent (juce::MidiMessage::noteOff (1, note), 0);
                    cpu += play (0.125);
                }
            }

            return cpu;
        }
    };

    /** CPU time of 10 s through an instance that never played, once it has come to rest after
        loading its program: the wrappers' own cost at rest. */
    double neverPlayedMicroseconds (Format format)
    {
        Host fresh (format, 512, 0);
        fresh.play (fresh.instance->getTailLengthSeconds() + 1.0);
        return fresh.play (10.0);
    }

    void reportRest()
    {
        std::printf ("Rest at %.0f Hz in 512-sample blocks: 10 s of silence after the tail, against 10 s of playing\n", sampleRate);

        for (const auto format : { Format::vst3, Format::vst2 })
        {
            const auto neverPlayed = neverPlayedMicroseconds (format);
            std::printf ("  %s  never played %.4f us per block\n", PluginBinaries::describe (format),
                         neverPlayed / (10.0 * sampleRate / 512));

            for (int program = 0; program < 10; ++program)
            {
                Host host (format, 512, program);
                const auto playing = host.playPhrase (4);
                host.play (host.instance->getTailLengthSeconds() + 1.0);
                const auto silence = host.play (10.0);
                std::printf ("  %s  program %d  tail %5.2f s  silence/playing %.4f (target <= 0.02), never played/playing %.4f\n",
                             PluginBinaries::describe (format), program, host.instance->getTailLengthSeconds(),
                             silence / playing, neverPlayed / playing);
            }
        }
    }

    void reportProgramChanges()
    {
        constexpr int changes = 200, rounds = 3, blockSize = 64;
        std::printf ("\nProgram changes at %.0f Hz in %d-sample blocks, %d changes, cheapest of %d rounds each:\n",
                     sampleRate, blockSize, changes, rounds);

        for (const auto format : { Format::vst3, Format::vst2 })
        {
            Host host (format, blockSize, 0);
            std::vector<double> cheapest ((size_t) changes, 1.0e9);
            double plainSum = 0.0;

            for (int round = 0; round < rounds; ++round)
            {
                for (int i = 0; i < changes; ++i)
                {
                    host.midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
                    plainSum += host.play (blockSize * 8 / sampleRate);
                    // As a host changes programs: VST3 hands the change over with the next block.
                    host.instance->setCurrentProgram ((i + 1) % 10);
                    const auto start = threadMicroseconds();
                    host.process();
                    cheapest[(size_t) i] = std::min (cheapest[(size_t) i], threadMicroseconds() - start);
                    host.play (blockSize * 8 / sampleRate);
                }
            }

            double mean = 0.0;
            for (auto c : cheapest)
                mean += c / changes;

            std::printf ("  %s  block carrying the change: mean %6.2f us, worst %6.2f us (target < 20); plain block mean %6.2f us\n",
                         PluginBinaries::describe (format), mean, *std::max_element (cheapest.begin(), cheapest.end()),
                         plainSum / (rounds * changes * 8));
        }
    }

    // Each chain case plays the phrase this many times and keeps its cheapest pass: on a shared
    // machine a neighbour only ever adds time.
    constexpr int chainPasses = 7;
    constexpr int chainBlockSize = 512;
    constexpr float chainEffectLevel = 0.5f;

    /** The cheapest pass's CPU time per sample, beside the output's RMS in dBFS over the last
        pass: a phrase that never reached the instance, or reached a resting one, would be cheap. */
    struct ChainFigure
    {
        double nanosecondsPerSample = 1.0e9;
        double rmsDecibels = -999.0;
    };

    /** Runs playPass (which returns the pass's output energy) chainPasses times. */
    template <typename PlayPass>
    ChainFigure measurePasses (double samplesPerPass, PlayPass&& playPass)
    {
        ChainFigure figure;

        for (int pass = 0; pass < chainPasses; ++pass)
        {
            const auto start = threadMicroseconds();
            const auto energy = playPass (pass);
            figure.nanosecondsPerSample = std::min (figure.nanosecondsPerSample, (threadMicroseconds() - start) * 1000.0 / samplesPerPass);
            figure.rmsDecibels = energy > 0.0 ? 10.0 * std::log10 (energy / (2.0 * samplesPerPass)) : -999.0;
        }

        return figure;
    }

    double chainSamplesPerPass()
    {
        return (double) (NotePattern::patternSamples (sampleRate) / chainBlockSize * chainBlockSize);
    }

    ChainFigure stkChain()
    {
        StkBrassPlayer brass (sampleRate);
        stk::FreeVerb reverb;
        reverb.setEffectMix (0.5);
        auto apply = [&] (const NotePattern::Event& e) { brass.apply (e); };
        double energy = 0.0;
        auto render = [&]
        {
            const auto x = brass.tick();
            reverb.tick (x, x);
            energy += reverb.lastOut (0) * reverb.lastOut (0) + reverb.lastOut (1) * reverb.lastOut (1);
            return (float) (reverb.lastOut (0) + reverb.lastOut (1));
        };

        return measurePasses ((double) NotePattern::patternSamples (sampleRate), [&] (int)
        {
            energy = 0.0;
            benchmark::DoNotOptimize (NotePattern::playPattern (sampleRate, apply, render));
            return energy;
        });
    }

    ChainFigure directChain()
    {
        DirectChain chain ((float) sampleRate, chainBlockSize, chainEffectLevel);
        return measurePasses (chainSamplesPerPass(), [&] (int) { return chain.playPattern(); });
    }

    ChainFigure hostedChain (Format format)
    {
        Host host (format, chainBlockSize, 0);
        int levelsSet = 0;

        for (auto* parameter : host.instance->getParameters())
        {
            if (parameter->getName (100) == "Delay Level" || parameter->getName (100) == "Reverb Level")
            {
                parameter->setValueNotifyingHost (chainEffectLevel);
                ++levelsSet;
            }
        }

        if (levelsSet != 2)
            std::printf ("  %s: found %d of the two effect levels\n", PluginBinaries::describe (format), levelsSet);

        host.process();

        // The hosting classes hand the plug-in's MIDI output back in the block's buffer, emptying
        // it: each pass plays its own copy of the phrase, made before the clock starts.
        std::vector<std::vector<juce::MidiBuffer>> phrase ((size_t) chainPasses, PatternBlocks::makeBlocks (sampleRate, chainBlockSize));

        return measurePasses (chainSamplesPerPass(), [&] (int pass)
        {
            double energy = 0.0;

            for (auto& midi : phrase[(size_t) pass])
            {
                host.instance->processBlock (host.buffer, midi);
                energy += BenchmarkSupport::sumOfSquares (host.buffer.getReadPointer (0), chainBlockSize)
                        + BenchmarkSupport::sumOfSquares (host.buffer.getReadPointer (1), chainBlockSize);
            }

            return energy;
        });
    }

    void reportChain()
    {
        std::printf ("\nWhole chain at %.0f Hz in %d-sample blocks against stk::Brass + FreeVerb (delay and reverb at %.1f),\n"
                     "cheapest of %d passes each. The voice and effects driven directly, beside the built binaries, show\n"
                     "what the processor and the wrapper add; the RMS shows that the phrase reached each instance:\n",
                     sampleRate, chainBlockSize, (double) chainEffectLevel, chainPasses);

        for (int repeat = 0; repeat < 3; ++repeat)
        {
            // Measured first and printed together: loading a VST2 binary logs a few lines.
            const auto stk = stkChain();
            const auto direct = directChain();
            const auto vst3 = hostedChain (Format::vst3);
            const auto vst2 = hostedChain (Format::vst2);

            const auto describe = [&] (const char* name, const ChainFigure& figure)
            {
                const auto ratio = figure.nanosecondsPerSample / stk.nanosecondsPerSample;
                const auto added = (figure.nanosecondsPerSample - direct.nanosecondsPerSample) / stk.nanosecondsPerSample;
                std::printf ("  %-6s %6.2f ns/sample  RMS %5.1f dBFS", name, figure.nanosecondsPerSample, figure.rmsDecibels);

                if (&figure != &stk)
                    std::printf ("  ratio %.2f", ratio);

                if (&figure == &vst3 || &figure == &vst2)
                    std::printf (" (processor + wrapper %.2f; target <= 0.6)", added);

                std::printf ("\n");
            };

            describe ("STK", stk);
            describe ("direct", direct);
            describe ("VST3", vst3);
            describe ("VST2", vst2);
        }
    }
}

int main (int argc, char** argv)
{
    BenchmarkSupport::flushDenormals();
    const juce::ScopedJuceInitialiser_GUI framework;
    const juce::String only = argc > 1 ? argv[1] : "";

    if (only.isEmpty() || only == "rest")
        reportRest();
    if (only.isEmpty() || only == "change")
        reportProgramChanges();
    if (only.isEmpty() || only == "chain")
        reportChain();

    return 0;
}
