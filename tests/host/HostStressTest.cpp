/*
 * Stress tests for the built VST3 and VST2 binaries loaded through the framework's hosting
 * classes. Fifty instances are loaded, each plays one block, they are destroyed in an interleaved
 * order and then loaded again one at a time. A host audio thread renders while the test thread
 * repeatedly saves and restores state, or while that audio thread switches programs and the test
 * thread queries them. Between bursts of work the message loop is run, so that what the plug-ins
 * post gets delivered.
 */
#include <gtest/gtest.h>

#include "host/PluginBinaries.h"
#include "support/HostAudioThread.h"
#include "support/OutputChecks.h"

#include <atomic>

using PluginBinaries::Format;

namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 256;

    std::unique_ptr<juce::AudioPluginInstance> loadPrepared (Format format)
    {
        return PluginBinaries::loadPrepared (format, sampleRate, blockSize);
    }

    // Pumps the message loop for up to this many milliseconds, delivering messages posted by the
    // plug-ins or by the hosting classes.
    void letTheMessageThreadRun (int milliseconds)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
    }
}

class HostStress : public testing::TestWithParam<Format> {};

TEST_P (HostStress, FiftyInstancesLiveTogetherAndDieInAnyOrder)
{
    constexpr int numInstances = 50;
    std::vector<std::unique_ptr<juce::AudioPluginInstance>> instances;

    for (int i = 0; i < numInstances; ++i)
    {
        instances.push_back (loadPrepared (GetParam()));
        ASSERT_NE (instances.back(), nullptr) << "instance " << i;
    }

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    // The MIDI buffer is never cleared, so each instance receives the same note-on at the start of
    // its block.
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);

    for (auto& instance : instances)
    {
        buffer.clear();
        instance->processBlock (buffer, midi);
        EXPECT_TRUE (isOutputSane (buffer));
    }

    // Delivers the messages posted during these first blocks while every instance is still alive.
    letTheMessageThreadRun (50);

    // Every other one first, then the rest from the back: no instance may depend on another.
    for (size_t i = 0; i < instances.size(); i += 2)
        instances[i].reset();

    while (! instances.empty())
        instances.pop_back();

    // And once more one at a time, each gone before the next arrives.
    for (int i = 0; i < numInstances; ++i)
        ASSERT_NE (loadPrepared (GetParam()), nullptr) << "instance " << i;
}

TEST_P (HostStress, StateSavedAndRestoredWhileTheAudioThreadPlays)
{
    auto instance = loadPrepared (GetParam());
    ASSERT_NE (instance, nullptr);

    juce::MemoryBlock original;
    instance->getStateInformation (original);

    {
        // The braces make the audio thread stop and be destroyed before the final state is read.
        HostAudioThread audio (*instance);

        for (int round = 0; round < 200; ++round)
        {
            juce::MemoryBlock state;
            instance->getStateInformation (state);
            instance->setStateInformation (state.getData(), (int) state.getSize());

            // This runs on rounds 0, 20, …, 180, ten times in all.
            if (round % 20 == 0)
                letTheMessageThreadRun (1);
        }

        audio.stop();
        EXPECT_TRUE (audio.wasOutputSane());
    }

    // Saving and restoring changed nothing: the state reads as it did before.
    juce::MemoryBlock after;
    instance->getStateInformation (after);
    EXPECT_EQ (after, original);
}

TEST_P (HostStress, ProgramsSwitchFromTheAudioThread)
{
    auto instance = loadPrepared (GetParam());
    ASSERT_NE (instance, nullptr);

    const auto numPrograms = instance->getNumPrograms();
    ASSERT_GT (numPrograms, 0);

    // This is atomic because it is written on the audio thread and read on the test thread after
    // stop().
    std::atomic<int> lastSelected { -1 };
    HostAudioThread audio (*instance, [&] (int block)
    {
        if (block % 3 == 0)
        {
            // Every third block moves to the next program and wraps around. For example, with 10
            // programs, block 9 selects 3 and block 30 selects 0.
            const auto program = block / 3 % numPrograms;
            instance->setCurrentProgram (program);
            lastSelected = program;
        }
    });

    // Meanwhile the message thread asks what hosts ask and delivers what the plug-in posts.
    while (audio.getBlocksRendered() < 600)
    {
        for (int program = 0; program < numPrograms; ++program)
            instance->getProgramName (program);

        instance->getCurrentProgram();
        letTheMessageThreadRun (1);
    }

    audio.stop();
    EXPECT_TRUE (audio.wasOutputSane());
    // The check comes after stop(), so no further selection can race with it.
    EXPECT_EQ (instance->getCurrentProgram(), lastSelected.load());
}

// Each test runs once per format and is named by describe().
INSTANTIATE_TEST_SUITE_P (BuiltBinaries, HostStress, testing::Values (Format::vst3, Format::vst2),
                          [] (const auto& parameter) { return std::string (PluginBinaries::describe (parameter.param)); });
