#include <gtest/gtest.h>

#include "processor/CorvaneAudioProcessor.h"
#include "support/EditorWindow.h"
#include "support/OutputChecks.h"

#include <atomic>
#include <thread>

// The editor opened and closed again and again on the message thread while the audio thread
// plays: building the surface from the skin, its timers and the processor's messages must not
// disturb the sound or outlive the window.
TEST (EditorStress, EditorOpensAndClosesRepeatedlyWhileTheAudioThreadPlays)
{
    constexpr int blockSize = 256;
    CorvaneAudioProcessor processor;
    processor.prepareToPlay (48000.0, blockSize);

    std::atomic<bool> keepPlaying { true }, outputSane { true };
    std::thread audioThread ([&]
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;

        for (int block = 0; keepPlaying.load(); ++block)
        {
            midi.clear();
            if (block % 8 == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, 48 + block / 8 % 24, (juce::uint8) 100), 0);
            if (block % 8 == 6)
                midi.addEvent (juce::MidiMessage::noteOff (1, 48 + block / 8 % 24), 0);

            processor.processBlock (buffer, midi);

            if (! isOutputSane (buffer))
                outputSane = false;
        }
    });

    for (int round = 0; round < 20; ++round)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);

        {
            EditorWindow window (*editor, { 20, 20 });
            juce::MessageManager::getInstance()->runDispatchLoopUntil (round % 4 == 0 ? 100 : 10);
            EXPECT_TRUE (window.isOnDesktop());
            EXPECT_TRUE (editor->isShowing());
        }

        editor.reset();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }

    keepPlaying = false;
    audioThread.join();
    EXPECT_TRUE (outputSane.load());
}
