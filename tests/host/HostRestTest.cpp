#include <gtest/gtest.h>

#include "host/PluginBinaries.h"

#include <cmath>

/* A host that keeps calling an instance nobody plays gets exact zeros from it once the last
   note and its reported tail are over: the instance has stopped computing (the benchmarks
   measure what that silence costs). Every factory program, through both built binaries. */

using PluginBinaries::Format;

namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;
    constexpr int numFactoryPrograms = 10;
    // From the end of the reported tail on, the output must be exact zeros for this long.
    constexpr double restGraceSeconds = 1.0;
    constexpr double checkedSeconds = 3.0;

    struct Case
    {
        Format format;
        int program;
    };

    void PrintTo (const Case& c, std::ostream* stream)
    {
        *stream << PluginBinaries::describe (c.format) << " program " << c.program;
    }

    class HostRest : public testing::TestWithParam<Case>
    {
    protected:
        std::unique_ptr<juce::AudioPluginInstance> instance;
        juce::AudioBuffer<float> buffer;
        juce::MidiBuffer midi;

        void SetUp() override
        {
            instance = PluginBinaries::loadPrepared (GetParam().format, sampleRate, blockSize);
            ASSERT_NE (instance, nullptr);
            buffer.setSize (std::max (2, instance->getTotalNumOutputChannels()), blockSize);

            // VST3 hands a program change to the plug-in with the next block; the values then
            // reach the host's side through messages.
            instance->setCurrentProgram (GetParam().program);

            for (int block = 0; block < 4; ++block)
            {
                processBlock();
                juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
            }
        }

        /** One block; returns its largest magnitude. */
        float processBlock()
        {
            buffer.clear();
            instance->processBlock (buffer, midi);
            midi.clear();
            float peak = 0.0f;

            for (int channel = 0; channel < 2; ++channel)
                peak = std::max (peak, buffer.getMagnitude (channel, 0, blockSize));

            return peak;
        }

        /** The largest magnitude over the next `seconds`. */
        float play (double seconds)
        {
            float peak = 0.0f;

            for (int n = 0; n < (int) (seconds * sampleRate); n += blockSize)
                peak = std::max (peak, processBlock());

            return peak;
        }
    };
}

TEST_P (HostRest, OutputIsExactZerosOnceTheTailIsOver)
{
    // A phrase across the range ends the way players leave an instrument: a last note released.
    for (const auto note : { 48, 60, 67, 72 })
    {
        midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 110), 0);
        play (0.5);
        midi.addEvent (juce::MidiMessage::noteOff (1, note), 0);
        play (0.25);
    }

    const auto tail = instance->getTailLengthSeconds();
    ASSERT_GT (tail, 0.0);
    ASSERT_LT (tail, 60.0);

    play (tail + restGraceSeconds);
    EXPECT_EQ (play (checkedSeconds), 0.0f) << "reported tail " << tail << " s";
}

INSTANTIATE_TEST_SUITE_P (FactoryPrograms, HostRest, testing::ValuesIn ([]
{
    std::vector<Case> cases;

    for (const auto format : { Format::vst3, Format::vst2 })
        for (int program = 0; program < numFactoryPrograms; ++program)
            cases.push_back ({ format, program });

    return cases;
}()), [] (const auto& testCase)
{
    return std::string (PluginBinaries::describe (testCase.param.format)) + "Program" + std::to_string (testCase.param.program);
});
