#pragma once

#include <juce_audio_utils/juce_audio_utils.h>

/** The on-screen keyboard, the skin's "Keyboard": the framework's keyboard with translucent
    overlays on pressed and hovered keys and the name of every white key in a small font.
    Message thread only.
*/
class MidiKeyboardWithOverlays : public juce::MidiKeyboardComponent
{
public:
    explicit MidiKeyboardWithOverlays (juce::MidiKeyboardState& keyboardState);
    ~MidiKeyboardWithOverlays() override;

    /** The font height of the key names: at most 10, less on narrow keys. */
    float getNoteNameHeight() const;

    juce::String getWhiteNoteText (int midiNoteNumber) override;

    void drawWhiteNote (int midiNoteNumber, juce::Graphics& g, juce::Rectangle<float> area,
                        bool isDown, bool isOver, juce::Colour lineColour, juce::Colour textColour) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiKeyboardWithOverlays)
};
