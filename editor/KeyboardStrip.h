#pragma once

#include "widgets/MidiKeyboardWithOverlays.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <bitset>
#include <functional>

/** The keyboard shown below the panel: the skin's on-screen keyboard across the instrument's
    playing range, played with the mouse or, while the strip has the keyboard focus, with two rows
    of the computer keyboard (Z to / from the chosen C, Q to P an octave higher; the arrow keys
    shift the octave). Notes go into the keyboard state it was given, like those of any on-screen
    keyboard. A held computer key keeps its note until it is released, whatever the octave does
    meanwhile; key repeat plays nothing; losing the focus releases every held key.
    Message thread only.
*/
class KeyboardStrip : public juce::Component
{
public:
    static constexpr int stripHeight = 104;

    explicit KeyboardStrip (juce::MidiKeyboardState& keyboardState);
    ~KeyboardStrip() override;

    /** Shows the notes from lowest to highest and keeps the computer keys' octave inside them. */
    void setPlayingRange (int lowestNote, int highestNote);

    /** Keys the instrument holds from any source, marked as pressed. */
    void setSoundingNotes (const std::bitset<128>& notes);

    /** The note of the computer's Z key, always a C. */
    int getBaseNote() const noexcept    { return baseNote; }

    /** Moves the computer keys by whole octaves, within the playing range. */
    void shiftOctave (int octaves);

    MidiKeyboardWithOverlays& getKeys() noexcept         { return keys; }
    const juce::Label& getOctaveLabel() const noexcept   { return octaveLabel; }

    /** Whether a key of the computer keyboard is still down. The framework only says that some
        key went up, so the strip asks about each held one; tests, which cannot press real keys,
        answer instead. */
    std::function<bool (int keyCode)> isKeyDown;

    void paint (juce::Graphics& g) override;
    void resized() override;
    bool keyPressed (const juce::KeyPress& key) override;
    bool keyStateChanged (bool isKeyDown) override;
    void focusGained (FocusChangeType cause) override;
    void focusLost (FocusChangeType cause) override;
    void focusOfChildComponentChanged (FocusChangeType cause) override;

private:
    struct HeldKey
    {
        int keyCode;
        int note;       // -1: an octave key
    };

    bool isHeld (int keyCode) const;
    void releaseAllKeys();
    void releaseKeysUnlessFocused();
    void showOctave();

    juce::MidiKeyboardState& state;
    MidiKeyboardWithOverlays keys;
    juce::Label octaveLabel;
    juce::Label hintLabel;
    // Drawn arrows: a triangle character is missing from many systems' fonts.
    static inline const juce::Colour textColour { 0xFFC8C8CA };
    juce::ArrowButton octaveDownButton { "Octave down", 0.5f, textColour };
    juce::ArrowButton octaveUpButton { "Octave up", 0.0f, textColour };

    juce::Array<HeldKey> heldKeys;
    int baseNote = 60;
    int lowestBase = 0;
    int highestBase = 120;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KeyboardStrip)
};
