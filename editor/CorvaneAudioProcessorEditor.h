#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_events/juce_events.h>

class CorvaneAudioProcessor;

/** The plug-in's window. It hears from the processor through action messages on the message
    thread ("UpdateParameter=<index>", "ProgramChanged"). */
class CorvaneAudioProcessorEditor : public juce::AudioProcessorEditor,
                                    public juce::ActionListener
{
public:
    explicit CorvaneAudioProcessorEditor (CorvaneAudioProcessor& processor);
    ~CorvaneAudioProcessorEditor() override;

    void paint (juce::Graphics& g) override;
    void actionListenerCallback (const juce::String& message) override;

    /** The messages received so far, oldest first (for the host's and the tests' inspection). */
    const juce::StringArray& getReceivedMessages() const noexcept { return receivedMessages; }

private:
    CorvaneAudioProcessor& processor;
    juce::StringArray receivedMessages;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CorvaneAudioProcessorEditor)
};
