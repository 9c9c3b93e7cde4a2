#include "processor/CorvaneAudioProcessor.h"

#include "BenchmarkSupport.h"
#include "PatternBlocks.h"

#include <cstdio>

/* What an instance costs when it is silent, and what a block costs at the small sizes hosts use
   for low latency. Silence is measured once the tails of the last notes have died, beside the
   same silence with the chain forced to keep computing (the cost before resting existed) and
   beside playing. Block sizes are compared by their cost per sample against 512-sample blocks. */

namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int silenceBlockSize = 512;
    constexpr double tailSeconds = 60.0;   // longer than the default program's tails take to die

    void setUp (CorvaneAudioProcessor& processor, int blockSize)
    {
        processor.prepareToPlay (sampleRate, blockSize);
        processor.getParameterForId ("sld_DelayLevel")->setValueNotifyingHost (0.5f);
        processor.getParameterForId ("sld_ReverbLevel")->setValueNotifyingHost (0.5f);
    }

    void playPattern (CorvaneAudioProcessor& processor, std::vector<juce::MidiBuffer>& blocks, juce::AudioBuffer<float>& buffer)
    {
        for (auto& midi : blocks)
        {
            processor.processBlock (buffer, midi);
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
        }
    }

    void playing (benchmark::State& state)
    {
        const auto blockSize = (int) state.range (0);
        juce::ScopedJuceInitialiser_GUI framework;
        CorvaneAudioProcessor processor;
        setUp (processor, blockSize);

        auto blocks = PatternBlocks::makeBlocks (sampleRate, blockSize);
        juce::AudioBuffer<float> buffer (2, blockSize);

        for (auto _ : state)
            playPattern (processor, blocks, buffer);

        BenchmarkSupport::countSamples (state, (std::int64_t) blocks.size() * blockSize);
    }

    /** Ten seconds of silence after the pattern and its tails; range(0) is 1 when the chain may rest. */
    void silenceAfterTheTails (benchmark::State& state)
    {
        juce::ScopedJuceInitialiser_GUI framework;
        CorvaneAudioProcessor processor;
        processor.setChainMayRest (state.range (0) != 0);
        setUp (processor, silenceBlockSize);

        auto blocks = PatternBlocks::makeBlocks (sampleRate, silenceBlockSize);
        juce::AudioBuffer<float> buffer (2, silenceBlockSize);
        juce::MidiBuffer none;
        playPattern (processor, blocks, buffer);

        for (int n = 0; n < (int) (tailSeconds * sampleRate); n += silenceBlockSize)
            processor.processBlock (buffer, none);

        const auto blocksOfTenSeconds = (int) (10.0 * sampleRate) / silenceBlockSize;

        for (auto _ : state)
        {
            for (int b = 0; b < blocksOfTenSeconds; ++b)
            {
                processor.processBlock (buffer, none);
                benchmark::DoNotOptimize (buffer.getReadPointer (0));
            }
        }

        state.counters["resting"] = processor.isChainResting() ? 1.0 : 0.0;
        BenchmarkSupport::countSamples (state, (std::int64_t) blocksOfTenSeconds * silenceBlockSize);
    }
}

BENCHMARK (playing)->Arg (16)->Arg (32)->Arg (64)->Arg (128)->Arg (512)->Arg (2048)->Unit (benchmark::kMillisecond)->MinTime (1.0);
BENCHMARK (silenceAfterTheTails)->Arg (1)->Arg (0)->Unit (benchmark::kMillisecond)->MinTime (1.0);

int main (int argc, char** argv)
{
    return BenchmarkSupport::runAndReport (argc, argv, [] (const BenchmarkSupport::PerSampleReporter& ns)
    {
        if (! ns.has ("playing/512"))
            return;

        const auto reference = ns.perSample ("playing/512");
        std::printf ("\nAt %.0f Hz, delay and reverb audible:\n", sampleRate);

        if (ns.has ("silenceAfterTheTails/1") && ns.has ("silenceAfterTheTails/0"))
        {
            std::printf ("  silence after the tails, resting     %8.3f ns/sample, %.4f of playing (target <= 0.02)\n",
                         ns.perSample ("silenceAfterTheTails/1"), ns.perSample ("silenceAfterTheTails/1") / reference);
            std::printf ("  the same silence, always computing   %8.3f ns/sample, %.4f of playing\n",
                         ns.perSample ("silenceAfterTheTails/0"), ns.perSample ("silenceAfterTheTails/0") / reference);
        }

        std::printf ("  playing, cost per sample against 512-sample blocks:\n");

        for (auto size : { 16, 32, 64, 128, 512, 2048 })
        {
            const auto name = "playing/" + std::to_string (size);

            if (ns.has (name))
                std::printf ("    %5d-sample blocks  %7.2f ns/sample  ratio %.3f%s\n", size, ns.perSample (name),
                             ns.perSample (name) / reference, size == 32 ? "  (target <= 1.15)" : "");
        }
    });
}
