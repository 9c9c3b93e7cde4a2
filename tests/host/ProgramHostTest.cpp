/*
 * Checks factory programs and saved state in the built VST3 and VST2 binaries through a host
 * instance. A fixture deletes the vendor's settings folder around every test so each begins as a
 * first start, loads and prepares an instance, and changes are read only after processOneBlock has
 * carried them through audio blocks and the message loop. The state test saves values after a
 * program change and two edits, reloads a fresh instance, and compares all 28 leading values.
 */
#include <gtest/gtest.h>

#include "host/PluginBinaries.h"

using PluginBinaries::Format;

namespace
{
    // Reads parameters 0 to 27 by position, so an instance must offer at least this many.
    constexpr int numInstrumentParameters = 28;
    constexpr double sampleRate = 44100.0;
    constexpr int blockSize = 256;

    /** Lets changes travel as they do in a host: VST3 hands parameter and program changes to the
        plug-in with the audio and hears back about them with the next blocks and messages. */
    void processOneBlock (juce::AudioPluginInstance& instance)
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;

        // Two rounds of a block then 20 ms of messages give a change one round to reach the
        // plug-in and another to be reported back.
        for (int block = 0; block < 2; ++block)
        {
            buffer.clear();
            instance.processBlock (buffer, midi);
            juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        }
    }

    juce::Array<float> instrumentValues (juce::AudioPluginInstance& instance)
    {
        juce::Array<float> values;

        for (int i = 0; i < numInstrumentParameters; ++i)
            values.add (instance.getParameters()[i]->getValue());

        return values;
    }
}

/** The programs and the state as a host meets them, in the built binaries. Each test starts from
    a first start, with the factory bank. */
class ProgramsInTheHost : public testing::TestWithParam<Format>
{
protected:
    // Deleting before and after keeps one test's saved settings from reaching the next.
    ProgramsInTheHost()             { brindleworkFolder().deleteRecursively(); }
    ~ProgramsInTheHost() override   { brindleworkFolder().deleteRecursively(); }

    static juce::File brindleworkFolder()
    {
        return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getChildFile ("Brindlework");
    }

    std::unique_ptr<juce::AudioPluginInstance> loadPrepared()
    {
        auto instance = PluginBinaries::load (GetParam(), sampleRate, blockSize);

        // A null instance is passed back so the test's ASSERT_NE reports it.
        if (instance != nullptr)
            instance->prepareToPlay (sampleRate, blockSize);

        return instance;
    }
};

TEST_P (ProgramsInTheHost, ListsTheFactoryProgramsByName)
{
    auto instance = loadPrepared();
    ASSERT_NE (instance, nullptr);

    // Asserted first so that reading names at 5, 7 and 9 stays in range.
    ASSERT_EQ (instance->getNumPrograms(), 10);
    EXPECT_EQ (instance->getProgramName (0), juce::String ("Zel Corvane"));
    EXPECT_EQ (instance->getProgramName (1), juce::String ("Sweet Flugelhorn"));
    EXPECT_EQ (instance->getProgramName (5), juce::String ("Playing miles away"));
    EXPECT_EQ (instance->getProgramName (7), juce::String ("Lazy bone"));
    EXPECT_EQ (instance->getCurrentProgram(), 0);
}

TEST_P (ProgramsInTheHost, SelectingAProgramAppliesItsValues)
{
    auto instance = loadPrepared();
    ASSERT_NE (instance, nullptr);

    instance->setCurrentProgram (9);
    // Without this, getCurrentProgram and the values could still show program 0.
    processOneBlock (*instance);

    EXPECT_EQ (instance->getCurrentProgram(), 9);
    EXPECT_NEAR (instance->getParameters()[1]->getValue(), 1.0f, 1.0e-6f);   // the tuba
}

TEST_P (ProgramsInTheHost, StateRoundTripRestoresEveryValue)
{
    auto instance = loadPrepared();
    ASSERT_NE (instance, nullptr);

    instance->setCurrentProgram (3);
    processOneBlock (*instance);
    // Edits after the program change, so the saved values differ from any factory program.
    instance->getParameters()[23]->setValueNotifyingHost (0.125f);
    instance->getParameters()[25]->setValueNotifyingHost (0.75f);   // an appended one, Dynamic Range
    processOneBlock (*instance);
    const auto saved = instrumentValues (*instance);

    juce::MemoryBlock state;
    instance->getStateInformation (state);
    // The first instance is destroyed before the second loads.
    instance.reset();

    auto restored = loadPrepared();
    ASSERT_NE (restored, nullptr);
    // Guards against a pass by accident: a fresh instance must differ, so matching afterwards
    // proves the state was applied.
    ASSERT_NE (instrumentValues (*restored), saved);

    restored->setStateInformation (state.getData(), (int) state.getSize());
    processOneBlock (*restored);

    const auto values = instrumentValues (*restored);

    for (int i = 0; i < numInstrumentParameters; ++i)
        EXPECT_NEAR (values[i], saved[i], 1.0e-6f) << restored->getParameters()[i]->getName (100);
}

INSTANTIATE_TEST_SUITE_P (BuiltBinaries, ProgramsInTheHost, testing::Values (Format::vst3, Format::vst2),
                          [] (const auto& testInfo) { return std::string (PluginBinaries::describe (testInfo.param)); });
