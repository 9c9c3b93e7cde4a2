#pragma once

#include <juce_audio_utils/juce_audio_utils.h>

#include <bitset>

/** The on-screen keyboard, the skin's "Keyboard": the framework's keyboard with translucent
    overlays on pressed and hovered keys and the name of every white key in a small font. Keys
    the instrument holds from elsewhere (a MIDI device, the host) can be marked as pressed too.
    Message thread only.
*/
class MidiKeyboardWithOverlays : public juce::MidiKeyboardComponent
{
public:
    explicit MidiKeyboardWithOverlays (juce::MidiKeyboardState& keyboardState);
    ~MidiKeyboardWithOverlays() override;

    /** The font height of the key names: at most 10, less on narrow keys. */
    float getNoteNameHeight() const;

    /** Keys drawn as pressed besides those of the keyboard state; repaints when they change. */
    void setSoundingNotes (const std::bitset<128>& notes);
    bool isSounding (int midiNoteNumber) const;

    juce::String getWhiteNoteText (int midiNoteNumber) override;

    void drawWhiteNote (int midiNoteNumber, juce::Graphics& g, juce::Rectangle<float> area,
                        bool isDown, bool isOver, juce::Colour lineColour, juce::Colour textColour) override;
    void drawBlackNote (int midiNoteNumber, juce::Graphics& g, juce::Rectangle<float> area,
                        bool isDown, bool isOver, juce::Colour noteFillColour) override;

private:
    std::bitset<128> soundingNotes;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiKeyboardWithOverlays)
};
