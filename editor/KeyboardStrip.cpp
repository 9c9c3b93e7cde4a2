#include "editor/KeyboardStrip.h"

#include <array>

namespace
{
    /** One key of the computer keyboard and the semitones it plays above the chosen C. */
    struct NoteKey
    {
        char character;
        int semitones;
    };

    // The two rows of a tracker: Z to / from C (the middle row gives the black keys), and from Q
    // to P the octave above (the number row gives the black keys).
    constexpr std::array<NoteKey, 34> noteKeys {{
        { 'z', 0 },  { 's', 1 },  { 'x', 2 },  { 'd', 3 },  { 'c', 4 },  { 'v', 5 },  { 'g', 6 },
        { 'b', 7 },  { 'h', 8 },  { 'n', 9 },  { 'j', 10 }, { 'm', 11 }, { ',', 12 }, { 'l', 13 },
        { '.', 14 }, { ';', 15 }, { '/', 16 },
        { 'q', 12 }, { '2', 13 }, { 'w', 14 }, { '3', 15 }, { 'e', 16 }, { 'r', 17 }, { '5', 18 },
        { 't', 19 }, { '6', 20 }, { 'y', 21 }, { '7', 22 }, { 'u', 23 }, { 'i', 24 }, { '9', 25 },
        { 'o', 26 }, { '0', 27 }, { 'p', 28 },
    }};

    constexpr int notesPerOctave = 12;
    // As the manual names notes: middle C is C4.
    constexpr int octaveForMiddleC = 4;
    constexpr float computerKeyVelocity = 100.0f / 127.0f;

    constexpr int sideWidth = 128;
    constexpr int margin = 4;
    constexpr int labelHeight = 22;
    constexpr int buttonWidth = 36;
    constexpr float keyWidth = 26.0f;
    constexpr int scrollButtonWidth = 14;

    const juce::Colour backgroundColour { 0xFF141416 };
    const juce::Colour edgeColour { 0xFF50585A };
    const juce::Colour hintColour { 0xFF909094 };
    const juce::Colour whiteKeyColour { 0xFFF2F0EA };

    int lowerCase (int keyCode)
    {
        return keyCode < 256 ? (int) juce::CharacterFunctions::toLowerCase ((juce::juce_wchar) keyCode) : keyCode;
    }

    /** Semitones above the chosen C for a key, or -1 when the key plays nothing. */
    int semitonesFor (int keyCode)
    {
        for (const auto& key : noteKeys)
            if (key.character == keyCode)
                return key.semitones;

        return -1;
    }

    /** -1 or +1 for the octave keys, 0 for any other. */
    int octaveStepFor (int keyCode)
    {
        if (keyCode == juce::KeyPress::leftKey)     return -1;
        if (keyCode == juce::KeyPress::rightKey)    return 1;
        return 0;
    }

    int firstCFrom (int note)  { return (note + notesPerOctave - 1) / notesPerOctave * notesPerOctave; }
    int lastCUpTo (int note)   { return note / notesPerOctave * notesPerOctave; }
}

KeyboardStrip::KeyboardStrip (juce::MidiKeyboardState& keyboardState)
    : isKeyDown ([] (int keyCode) { return juce::KeyPress::isKeyCurrentlyDown (keyCode); }),
      state (keyboardState),
      keys (keyboardState)
{
    setWantsKeyboardFocus (true);

    // The strip plays the computer keys itself: the framework's own single-row mapping would
    // answer some of the same letters, and a click on a key hands the focus to the strip.
    keys.clearKeyMappings();
    keys.setWantsKeyboardFocus (false);
    keys.setKeyWidth (keyWidth);
    keys.setScrollButtonsVisible (true);
    keys.setScrollButtonWidth (scrollButtonWidth);
    keys.setOctaveForMiddleC (octaveForMiddleC);
    keys.setColour (juce::MidiKeyboardComponent::whiteNoteColourId, whiteKeyColour);
    addAndMakeVisible (keys);

    // Nor may the keyboard's scroll buttons take the focus from a click: the click must land on
    // the strip, which alone hears the keys go up and must hear the focus leave.
    for (auto* child : keys.getChildren())
        child->setWantsKeyboardFocus (false);

    octaveLabel.setFont (juce::Font (17.0f, juce::Font::bold));
    octaveLabel.setColour (juce::Label::textColourId, textColour);
    octaveLabel.setJustificationType (juce::Justification::centred);
    addAndMakeVisible (octaveLabel);

    hintLabel.setText ("Z-M, Q-P: play\nArrow keys: octave", juce::dontSendNotification);
    hintLabel.setFont (juce::Font (11.0f));
    hintLabel.setColour (juce::Label::textColourId, hintColour);
    hintLabel.setJustificationType (juce::Justification::centred);
    addAndMakeVisible (hintLabel);

    for (auto* button : { &octaveDownButton, &octaveUpButton })
    {
        button->setWantsKeyboardFocus (false);
        addAndMakeVisible (*button);
    }

    octaveDownButton.setTooltip ("Octave down (left arrow)");
    octaveUpButton.setTooltip ("Octave up (right arrow)");
    octaveDownButton.onClick = [this] { shiftOctave (-1); };
    octaveUpButton.onClick = [this] { shiftOctave (1); };

    showOctave();
}

KeyboardStrip::~KeyboardStrip()
{
    releaseAllKeys();
}

//==============================================================================
void KeyboardStrip::setPlayingRange (int lowestNote, int highestNote)
{
    keys.setAvailableRange (lowestNote, highestNote);

    lowestBase = firstCFrom (lowestNote);
    highestBase = juce::jmax (lowestBase, lastCUpTo (highestNote));
    baseNote = juce::jlimit (lowestBase, highestBase, baseNote);
    showOctave();
}

void KeyboardStrip::setSoundingNotes (const std::bitset<128>& notes)
{
    keys.setSoundingNotes (notes);
}

void KeyboardStrip::shiftOctave (int octaves)
{
    baseNote = juce::jlimit (lowestBase, highestBase, baseNote + octaves * notesPerOctave);
    showOctave();
}

void KeyboardStrip::showOctave()
{
    octaveLabel.setText ("Octave " + juce::MidiMessage::getMidiNoteName (baseNote, true, true, octaveForMiddleC),
                         juce::dontSendNotification);

    // The computer keys' lowest C, with the octave below it for context, is in view.
    keys.setLowestVisibleKey (baseNote - notesPerOctave);
}

//==============================================================================
void KeyboardStrip::paint (juce::Graphics& g)
{
    g.fillAll (backgroundColour);
    g.setColour (edgeColour);
    g.fillRect (getLocalBounds().removeFromTop (1));

    // The frame says the computer keys play now.
    if (hasKeyboardFocus (false))
    {
        g.setColour (hintColour);
        g.drawRect (getLocalBounds().removeFromLeft (sideWidth).reduced (2), 1);
    }
}

void KeyboardStrip::resized()
{
    auto area = getLocalBounds().reduced (margin);
    auto side = area.removeFromLeft (sideWidth - margin);
    area.removeFromLeft (margin);
    keys.setBounds (area);

    octaveLabel.setBounds (side.removeFromTop (labelHeight));
    auto buttons = side.removeFromTop (labelHeight).withSizeKeepingCentre (2 * buttonWidth + margin, labelHeight);
    octaveDownButton.setBounds (buttons.removeFromLeft (buttonWidth));
    octaveUpButton.setBounds (buttons.removeFromRight (buttonWidth));
    hintLabel.setBounds (side);
}

//==============================================================================
bool KeyboardStrip::keyPressed (const juce::KeyPress& key)
{
    // Shortcuts of the application and the host pass through.
    if (key.getModifiers().isCommandDown() || key.getModifiers().isAltDown())
        return false;

    const auto keyCode = lowerCase (key.getKeyCode());
    const auto octaveStep = octaveStepFor (keyCode);
    const auto semitones = semitonesFor (keyCode);

    if (octaveStep == 0 && semitones < 0)
        return false;

    // A key that is already down is repeating: it plays nothing new.
    if (isHeld (keyCode))
        return true;

    if (octaveStep != 0)
    {
        heldKeys.add ({ keyCode, -1 });
        shiftOctave (octaveStep);
        return true;
    }

    const auto note = baseNote + semitones;

    if (! juce::isPositiveAndBelow (note, 128))
        return true;

    heldKeys.add ({ keyCode, note });
    state.noteOn (keys.getMidiChannel(), note, computerKeyVelocity);
    return true;
}

bool KeyboardStrip::keyStateChanged (bool)
{
    bool released = false;

    for (int i = heldKeys.size(); --i >= 0;)
    {
        const auto held = heldKeys.getReference (i);

        if (isKeyDown (held.keyCode))
            continue;

        heldKeys.remove (i);
        released = true;

        // The note the key started, even when the octave has moved since.
        if (held.note >= 0)
            state.noteOff (keys.getMidiChannel(), held.note, 0.0f);
    }

    return released;
}

void KeyboardStrip::focusGained (FocusChangeType)
{
    repaint();
}

void KeyboardStrip::focusLost (FocusChangeType)
{
    releaseKeysUnlessFocused();
    repaint();
}

void KeyboardStrip::focusOfChildComponentChanged (FocusChangeType)
{
    releaseKeysUnlessFocused();
}

void KeyboardStrip::releaseKeysUnlessFocused()
{
    // Without the focus the strip hears no key going up: nothing may stay held. Keys pressed
    // while one of its own parts has the focus still reach it.
    if (! hasKeyboardFocus (true))
        releaseAllKeys();
}

bool KeyboardStrip::isHeld (int keyCode) const
{
    for (const auto& held : heldKeys)
        if (held.keyCode == keyCode)
            return true;

    return false;
}

void KeyboardStrip::releaseAllKeys()
{
    for (const auto& held : heldKeys)
        if (held.note >= 0)
            state.noteOff (keys.getMidiChannel(), held.note, 0.0f);

    heldKeys.clear();
}
