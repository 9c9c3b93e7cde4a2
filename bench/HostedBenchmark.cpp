#include "BenchmarkSupport.h"
#include "PatternBlocks.h"
#include "StkBrassPlayer.h"
#include "host/PluginBinaries.h"

#include <stk/FreeVerb.h>

#include <algorithm>
#include <cstdio>
#include <ctime>

/* The built binaries through the framework's hosting classes, as a host meets them, each figure
   a ratio measured side by side in this run (CPU time of the rendering thread):
   - rest: per factory program, 10 s of silence once the last note and its reported tail plus one
     second are over, against 10 s of playing; beside it an instance that never played, which is
     what the wrappers themselves cost at rest (target: silence <= 0.02 of playing);
   - program change: the 64-sample block after the host selects another program (VST3 hands the
     change over with it), mean and worst of each change's cheapest round (target: worst < 20 us);
   - chain: the shared phrase through the built binary in 512-sample blocks against STK's Brass
     followed by its FreeVerb (target <= 0.6). */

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

    void reportRest()
    {
        std::printf ("Rest at %.0f Hz in 512-sample blocks: 10 s of silence after the tail, against 10 s of playing\n", sampleRate);

        for (const auto format : { Format::vst3, Format::vst2 })
        {
            Host fresh (format, 512, 0);
            const auto neverPlayed = fresh.play (10.0);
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

    double stkNanosecondsPerSample()
    {
        StkBrassPlayer brass (sampleRate);
        stk::FreeVerb reverb;
        reverb.setEffectMix (0.5);
        auto apply = [&] (const NotePattern::Event& e) { brass.apply (e); };
        auto render = [&]
        {
            const auto x = brass.tick();
            reverb.tick (x, x);
            return (float) (reverb.lastOut (0) + reverb.lastOut (1));
        };

        const auto start = threadMicroseconds();
        float sum = 0.0f;
        for (int i = 0; i < 3; ++i)
            sum += NotePattern::playPattern (sampleRate, apply, render);
        benchmark::DoNotOptimize (sum);
        return (threadMicroseconds() - start) * 1000.0 / (3.0 * NotePattern::patternSamples (sampleRate));
    }

    double hostedNanosecondsPerSample (Format format)
    {
        constexpr int blockSize = 512;
        Host host (format, blockSize, 0);
        // Delay and reverb audible, as in the chain benchmark.
        for (auto* parameter : host.instance->getParameters())
            if (parameter->getName (100) == "Delay Level" || parameter->getName (100) == "Reverb Level")
                parameter->setValueNotifyingHost (0.5f);

        host.process();
        auto blocks = PatternBlocks::makeBlocks (sampleRate, blockSize);
        const auto start = threadMicroseconds();

        for (int i = 0; i < 3; ++i)
        {
            for (auto& midi : blocks)
            {
                host.buffer.clear();
                host.instance->processBlock (host.buffer, midi);
            }
        }

        return (threadMicroseconds() - start) * 1000.0 / (3.0 * (double) blocks.size() * blockSize);
    }

    void reportChain()
    {
        std::printf ("\nWhole chain at %.0f Hz in 512-sample blocks against stk::Brass + FreeVerb (delay and reverb at 0.5):\n", sampleRate);

        for (int repeat = 0; repeat < 3; ++repeat)
        {
            const auto stk = stkNanosecondsPerSample();
            const auto vst3 = hostedNanosecondsPerSample (Format::vst3);
            const auto vst2 = hostedNanosecondsPerSample (Format::vst2);
            std::printf ("  STK %6.2f ns/sample; VST3 %6.2f (ratio %.2f), VST2 %6.2f (ratio %.2f) (target <= 0.6)\n",
                         stk, vst3, vst3 / stk, vst2, vst2 / stk);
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
