#include "BenchmarkSupport.h"
#include "DirectChain.h"
#include "DirectVst3.h"
#include "PatternBlocks.h"
#include "StkBrassPlayer.h"
#include "ThreadClock.h"
#include "host/PluginBinaries.h"

#include <stk/FreeVerb.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

/* The built binaries through the framework's hosting classes, as a host meets them, each figure
   a ratio measured side by side in this run (CPU time of the rendering thread):
   - rest: per factory program, 10 s of silence once the last note and its reported tail plus one
     second are over, against 10 s of playing (the cheapest of three rounds each); beside it an instance that never played, which is
     what the wrappers themselves cost at rest (target: silence <= 0.02 of playing). Through the
     VST3 most of a resting block is the hosting classes' own work: each block they look at the
     change flag of every parameter the plug-in reports, 2,110 here, 2,080 of them the MIDI
     controllers the framework's VST3 wrapper stands in for (VST3 has no controller events), which
     a real host handles its own way. So the VST3 is also driven through its component's process()
     directly, as a host's audio thread calls it: the plug-in's own share, wrapper and processor;
   - program change: the 64-sample block after the host selects another program (VST3 hands the
     change over with it), mean and worst of each change's cheapest round (target: worst < 20 us);
   - chain: the shared phrase through the built binaries in 512-sample blocks against STK's Brass
     followed by its FreeVerb (target <= 0.6), beside the voice and effects driven directly.
   Usage: hosted_benchmark [rest [PROGRAM] | change | chain]   (no argument: all three) */

using PluginBinaries::Format;

namespace
{
    constexpr double sampleRate = 48000.0;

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
            const auto start = ThreadClock::microseconds();

            for (int n = 0; n < (int) (seconds * sampleRate); n += buffer.getNumSamples())
                process();

            return ThreadClock::microseconds() - start;
        }

        void noteOn (int note, int velocity)  { midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) velocity), 0); }
        void noteOff (int note)                { midi.addEvent (juce::MidiMessage::noteOff (1, note), 0); }
        double tailSeconds() const             { return instance->getTailLengthSeconds(); }
    };

    /** Notes across the range, each released: the playing the silence is compared with. */
    template <typename Player>
    double playPhrase (Player& player, int rounds)
    {
        double cpu = 0.0;

        for (int round = 0; round < rounds; ++round)
        {
            for (const auto note : { 48, 60, 67, 72 })
            {
                player.noteOn (note, 110);
                cpu += player.play (0.5);
                player.noteOff (note);
                cpu += player.play (0.125);
            }
        }

        return cpu;
    }

    constexpr int restBlockSize = 512;
    constexpr double restSeconds = 10.0;

    /** What 10 s of silence cost against 10 s of playing, once the last note, its reported tail
        and one second more are over. */
    struct RestFigure
    {
        double tailSeconds, silenceOverPlaying, silenceMicrosecondsPerBlock;
    };

    /** Kept out of line so that a profiler can count the resting blocks alone
        (valgrind --tool=callgrind --toggle-collect='*playSilence*'). */
    template <typename Player>
    [[gnu::noinline]] double playSilence (Player& player)
    {
        return player.play (restSeconds);
    }

    /** The phrase, its tail and the silence after it, a few times over, each part's cheapest
        round kept: on a shared machine a neighbour only ever adds time. */
    template <typename Player>
    RestFigure measureRest (Player& player)
    {
        constexpr int rounds = 3;
        double playing = 1.0e30, silence = 1.0e30;

        for (int round = 0; round < rounds; ++round)
        {
            playing = std::min (playing, playPhrase (player, 4));
            player.play (player.tailSeconds() + 1.0);
            silence = std::min (silence, playSilence (player));
        }

        return { player.tailSeconds(), silence / playing, silence / (restSeconds * sampleRate / restBlockSize) };
    }

    /** CPU time per block of an instance that never played, once it has come to rest after
        loading its program: the wrappers' own cost at rest. */
    template <typename Player>
    double neverPlayedMicrosecondsPerBlock (Player&& fresh)
    {
        fresh.play (fresh.tailSeconds() + 1.0);
        return fresh.play (restSeconds) / (restSeconds * sampleRate / restBlockSize);
    }

    /** The built VST3's component driven directly, ready to play the given program. */
    struct DirectPlayer : DirectVst3
    {
        explicit DirectPlayer (int program)
            : DirectVst3 (juce::File (PluginBinaries::pathOf (Format::vst3)), sampleRate, restBlockSize)
        {
            selectProgram (program);
            play (4.0 * restBlockSize / sampleRate);
        }
    };

    void printRest (const char* path, int program, const RestFigure& figure)
    {
        std::printf ("  %-22s program %d  tail %5.2f s  silence/playing %.4f (target <= 0.02), %6.3f us per resting block\n",
                     path, program, figure.tailSeconds, figure.silenceOverPlaying, figure.silenceMicrosecondsPerBlock);
    }

    /** Every factory program, or only the one given. */
    void reportRest (int onlyProgram)
    {
        std::printf ("Rest at %.0f Hz in %d-sample blocks: %.0f s of silence after the tail, against the same of playing.\n"
                     "The VST3 also with its component's process() called directly: the plug-in's own share.\n",
                     sampleRate, restBlockSize, restSeconds);

        const auto direct = DirectPlayer (0).isReady();

        if (! direct)
            std::printf ("  the VST3 component could not be driven directly\n");

        std::printf ("  never played, per block: VST3 hosted %.3f us, VST3 direct %.3f us, VST2 hosted %.3f us\n",
                     neverPlayedMicrosecondsPerBlock (Host (Format::vst3, restBlockSize, 0)),
                     direct ? neverPlayedMicrosecondsPerBlock (DirectPlayer (0)) : 0.0,
                     neverPlayedMicrosecondsPerBlock (Host (Format::vst2, restBlockSize, 0)));

        for (int program = 0; program < 10; ++program)
        {
            if (onlyProgram >= 0 && program != onlyProgram)
                continue;

            Host vst3 (Format::vst3, restBlockSize, program);
            printRest ("VST3 hosting classes", program, measureRest (vst3));

            if (direct)
            {
                DirectPlayer directVst3 (program);
                printRest ("VST3 direct process()", program, measureRest (directVst3));
            }

            Host vst2 (Format::vst2, restBlockSize, program);
            printRest ("VST2 hosting classes", program, measureRest (vst2));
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
                    const auto start = ThreadClock::microseconds();
                    host.process();
                    cheapest[(size_t) i] = std::min (cheapest[(size_t) i], ThreadClock::microseconds() - start);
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
            const auto start = ThreadClock::microseconds();
            const auto energy = playPass (pass);
            figure.nanosecondsPerSample = std::min (figure.nanosecondsPerSample, (ThreadClock::microseconds() - start) * 1000.0 / samplesPerPass);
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
        reportRest (argc > 2 ? juce::String (argv[2]).getIntValue() : -1);
    if (only.isEmpty() || only == "change")
        reportProgramChanges();
    if (only.isEmpty() || only == "chain")
        reportChain();

    return 0;
}
