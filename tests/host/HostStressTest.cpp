#include <gtest/gtest.h>

#include "host/PluginBinaries.h"
#include "support/OutputChecks.h"

#include <atomic>
#include <functional>
#include <thread>

using PluginBinaries::Format;

namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 256;

    /** The host's audio thread: renders blocks with a note every few blocks until stopped, and
        remembers whether any sample was not finite or out of bounds. `beforeBlock` runs on
        that thread before each block, as hosts do with program changes and automation. */
    class AudioThread
    {
    public:
        template <typename BeforeBlock>
        AudioThread (juce::AudioPluginInstance& instanceToDrive, BeforeBlock beforeBlockToRun)
            : instance (instanceToDrive), beforeBlock (std::move (beforeBlockToRun)),
              thread ([this] { run(); })
        {
            while (blocksRendered.load() == 0)
                std::this_thread::yield();
        }

        explicit AudioThread (juce::AudioPluginInstance& instanceToDrive)
            : AudioThread (instanceToDrive, [] (int) {})
        {
        }

        ~AudioThread()
        {
            stop();
        }

        void stop()
        {
            keepRunning = false;

            if (thread.joinable())
                thread.join();
        }

        int getBlocksRendered() const   { return blocksRendered.load(); }
        bool wasOutputSane() const      { return outputSane.load(); }

    private:
        void run()
        {
            juce::AudioBuffer<float> buffer (juce::jmax (2, instance.getTotalNumOutputChannels()), blockSize);
            juce::MidiBuffer midi;

            for (int block = 0; keepRunning.load(); ++block)
            {
                beforeBlock (block);

                midi.clear();
                if (block % 8 == 0)
                    midi.addEvent (juce::MidiMessage::noteOn (1, 48 + block / 8 % 24, (juce::uint8) 100), 0);
                if (block % 8 == 6)
                    midi.addEvent (juce::MidiMessage::noteOff (1, 48 + block / 8 % 24), 0);

                buffer.clear();
                instance.processBlock (buffer, midi);

                if (! isOutputSane (buffer))
                    outputSane = false;

                ++blocksRendered;
            }
        }

        juce::AudioPluginInstance& instance;
        std::function<void (int)> beforeBlock;
        std::atomic<bool> keepRunning { true };
        std::atomic<int> blocksRendered { 0 };
        std::atomic<bool> outputSane { true };
        std::thread thread;
    };

    std::unique_ptr<juce::AudioPluginInstance> loadPrepared (Format format)
    {
        auto instance = PluginBinaries::load (format, sampleRate, blockSize);

        if (instance != nullptr)
            instance->prepareToPlay (sampleRate, blockSize);

        return instance;
    }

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
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);

    for (auto& instance : instances)
    {
        buffer.clear();
        instance->processBlock (buffer, midi);
        EXPECT_TRUE (isOutputSane (buffer));
    }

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
        AudioThread audio (*instance);

        for (int round = 0; round < 200; ++round)
        {
            juce::MemoryBlock state;
            instance->getStateInformation (state);
            instance->setStateInformation (state.getData(), (int) state.getSize());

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

    std::atomic<int> lastSelected { -1 };
    AudioThread audio (*instance, [&] (int block)
    {
        if (block % 3 == 0)
        {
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
    EXPECT_EQ (instance->getCurrentProgram(), lastSelected.load());
}

INSTANTIATE_TEST_SUITE_P (BuiltBinaries, HostStress, testing::Values (Format::vst3, Format::vst2),
                          [] (const auto& parameter) { return std::string (PluginBinaries::describe (parameter.param)); });
