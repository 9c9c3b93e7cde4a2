#include "editor/CorvaneAudioProcessorEditor.h"

#include "processor/CorvaneAudioProcessor.h"

namespace
{
    constexpr int editorWidth = 1024;
    constexpr int editorHeight = 384;
}

CorvaneAudioProcessorEditor::CorvaneAudioProcessorEditor (CorvaneAudioProcessor& p)
    : AudioProcessorEditor (p), processor (p)
{
    setSize (editorWidth, editorHeight);
}

CorvaneAudioProcessorEditor::~CorvaneAudioProcessorEditor()
{
    processor.removeActionListener (this);
}

void CorvaneAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xFF202020));
    g.setColour (juce::Colours::white);
    g.setFont (24.0f);
    g.drawText ("Corvane", getLocalBounds(), juce::Justification::centred);
}

void CorvaneAudioProcessorEditor::actionListenerCallback (const juce::String& message)
{
    receivedMessages.add (message);
}
