#include <gtest/gtest.h>

#include "host/PluginBinaries.h"
#include "support/WatchdogExpectations.h"
#include "support/EditorWindow.h"
#include "support/EveryKindOfMidi.h"

#include <atomic>
#include <random>
#include <thread>

/* The thread rule held by the built plug-ins, as a host drives them: every kind of MIDI, automation
   from another thread (the VST3 wrapper applies it inside process), the editor open in a window,
   state saves on the message thread. Counted inside the host's call into the plug-in's process,
   for the calls the plug-in's own code makes. */

#if CORVANE_AUDIO_THREAD_WATCHDOG
using PluginBinaries::Format;

namespace
{
    class HostAudioThreadRules : public testing::TestWithParam<Format> {};

    /** A host's transport, running: automation plays back while it does. */
    struct RunningTransport : public juce::AudioPlayHead
    {
        juce::Optional<PositionInfo> getPosition() const override
        {
            PositionInfo position;
            position.setIsPlaying (true);
            return position;
        }
    };

    bool isMovedByMidi (const juce::String& name)
    {
        return juce::StringArray { "Expression", "Timbre", "Vibrato Rate", "Randomness", "Delay Level", "Delay Time",
                                   "Delay Feedback", "Delay Spread", "Reverb Level", "Reverb Decay", "Reverb Damping",
                                   "Reverb Size", "Volume" }.contains (name);
    }
}

TEST_P (HostAudioThreadRules, NothingInsideProcessAllocatesLocksReadsOrWaits)
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 64;

    auto instance = PluginBinaries::loadPrepared (GetParam(), sampleRate, blockSize);
    ASSERT_NE (instance, nullptr);

    // With its transport stopped, a host's edits reach the framework's VST3 wrapper on the message
    // thread, which passes them to the parameter under the listener lock the wrapper also takes
    // inside process: a framework limit. While the transport runs, as it does when automation
    // plays, the wrapper leaves the values to process alone.
    RunningTransport transport;
    instance->setPlayHead (&transport);

    // The host's own side of the exchange (the framework's hosting classes copy SysEx, for one)
    // is not the plug-in's doing.
    AudioThreadWatchdog::countOnlyCallsFrom (PluginBinaries::pathOf (GetParam()).toRawUTF8());

    std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    EditorWindow window (*editor, { 40, 40 });

    // Two kinds of event stay out of the VST3 run, for the framework's VST3 wrapper: it turns SysEx
    // from the host into a MIDI message of its own before the plug-in's code runs, which allocates
    // (the plug-in reads no SysEx); and a MIDI program change sets every parameter, whose new values
    // the message thread then passes to the host under each parameter's listener lock, the lock the
    // wrapper takes inside process to apply the host's automation.
    const auto isVst3 = GetParam() == Format::vst3;
    auto blocks = everyKindOfMidi (3000, blockSize, 5, ! isVst3, ! isVst3);
    juce::AudioBuffer<float> buffer (juce::jmax (2, instance->getTotalNumOutputChannels()), blockSize);

    // Host automation reaches the plug-in inside process. The framework's VST3 wrapper applies it
    // there under the parameter's listener lock, which the message thread holds while it tells
    // the host of a value the plug-in set from a MIDI controller: a host automating a parameter
    // that the same MIDI stream moves could meet that lock, so the automation here leaves those
    // parameters (Expression and the controller-wired ones) to the MIDI.
    std::vector<juce::AudioProcessorParameter*> automated;
    for (auto* parameter : instance->getParameters())
        if (! isMovedByMidi (parameter->getName (64)))
            automated.push_back (parameter);

    std::atomic<bool> audioDone { false }, stop { false };
    const auto before = AudioThreadWatchdog::counts();   // the warm-up blocks are not watched

    std::thread audio ([&]
    {
        // A few blocks first: the VST3 wrapper's first call on a new thread sets up that thread's
        // own storage, once.
        juce::MidiBuffer none;
        for (int i = 0; i < 20; ++i)
        {
            automated.front()->setValue (i % 2 == 0 ? 0.25f : 0.75f);
            instance->processBlock (buffer, none);
        }

        auto deadline = std::chrono::steady_clock::now();

        for (auto& block : blocks)
        {
            deadline += std::chrono::microseconds ((int) (1.0e6 * blockSize / sampleRate));
            std::this_thread::sleep_until (deadline);

            const AudioThreadWatchdog::Scope watching;
            instance->processBlock (buffer, block);
        }

        audioDone = true;
    });

    std::thread automation ([&]
    {
        std::mt19937 random (9);

        while (! stop.load())
        {
            automated[random() % automated.size()]->setValue ((float) (random() % 1000) / 999.0f);
            std::this_thread::sleep_for (std::chrono::microseconds (200));
        }
    });

    // For the same reason a host's own program change, which sets every value on the message
    // thread, is not made here while the host automates.
    for (int round = 0; ! audioDone.load(); ++round)
    {
        if (round % 25 == 0)
        {
            juce::MemoryBlock state;
            instance->getStateInformation (state);
        }

        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }

    stop = true;
    audio.join();
    automation.join();

    expectNothingCountedSince (before);
}

INSTANTIATE_TEST_SUITE_P (BuiltBinaries, HostAudioThreadRules, testing::Values (Format::vst3, Format::vst2),
                          [] (const auto& testInfo) { return std::string (PluginBinaries::describe (testInfo.param)); });
#endif
