#include <gtest/gtest.h>

#include "processor/CorvaneAudioProcessor.h"
#include "support/EditorWindow.h"
#include "support/HostAudioThread.h"

// The editor opened and closed again and again on the message thread while the audio thread
// plays: building the surface from the skin, its timers and the processor's messages must not
// disturb the sound or outlive the window.
TEST (EditorStress, EditorOpensAndClosesRepeatedlyWhileTheAudioThreadPlays)
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 256;
    CorvaneAudioProcessor processor;
    processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);
    HostAudioThread audio (processor);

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

    audio.stop();
    EXPECT_TRUE (audio.wasOutputSane());
}
