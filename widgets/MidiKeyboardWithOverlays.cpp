/*
 * Lets keys look pressed from two sources: the keyboard state that the framework reads, and a
 * bitset of sounding notes set from outside. Both draw overrides OR the sounding bit into isDown
 * before delegating, so the framework's orange overlay covers either case. The white-key override
 * also replaces the framework's label with its own smaller name.
 */
#include "widgets/MidiKeyboardWithOverlays.h"

namespace
{
    // Half alpha lets the key colour show through both overlays.
    constexpr juce::uint8 overlayAlpha = 0x80;
    constexpr float maximumNoteNameHeight = 10.0f;
    constexpr float noteNameWidthRatio = 0.9f;
    constexpr float noteNameBottomInset = 2.0f;
    constexpr int notesPerOctave = 12;
}

MidiKeyboardWithOverlays::MidiKeyboardWithOverlays (juce::MidiKeyboardState& keyboardState)
    : juce::MidiKeyboardComponent (keyboardState, horizontalKeyboard)
{
    setColour (keyDownOverlayColourId, juce::Colours::orange.withAlpha (overlayAlpha));
    setColour (mouseOverKeyOverlayColourId, juce::Colours::yellow.withAlpha (overlayAlpha));
}

MidiKeyboardWithOverlays::~MidiKeyboardWithOverlays() = default;

float MidiKeyboardWithOverlays::getNoteNameHeight() const
{
    // Example: a key 8 pixels wide gives 7.2, and one 20 wide is capped at 10.
    return juce::jmin (maximumNoteNameHeight, getKeyWidth() * noteNameWidthRatio);
}

void MidiKeyboardWithOverlays::setSoundingNotes (const std::bitset<128>& notes)
{
    // Passing the same notes again costs no repaint.
    if (notes == soundingNotes)
        return;

    soundingNotes = notes;
    repaint();
}

bool MidiKeyboardWithOverlays::isSounding (int midiNoteNumber) const
{
    // Numbers outside 0 … 127 count as not sounding instead of indexing past the bitset.
    return juce::isPositiveAndBelow (midiNoteNumber, (int) soundingNotes.size()) && soundingNotes[(size_t) midiNoteNumber];
}

juce::String MidiKeyboardWithOverlays::getWhiteNoteText (int midiNoteNumber)
{
    // Only the C keys carry the octave number; the others would not fit it.
    const auto withOctave = midiNoteNumber % notesPerOctave == 0;
    return juce::MidiMessage::getMidiNoteName (midiNoteNumber, true, withOctave, getOctaveForMiddleC());
}

void MidiKeyboardWithOverlays::drawWhiteNote (int midiNoteNumber, juce::Graphics& g, juce::Rectangle<float> area,
                                              bool isDown, bool isOver, juce::Colour lineColour, juce::Colour textColour)
{
    // The framework draws the overlays and the separator lines; its text is replaced by ours.
    juce::MidiKeyboardComponent::drawWhiteNote (midiNoteNumber, g, area, isDown || isSounding (midiNoteNumber), isOver,
                                                lineColour, juce::Colours::transparentBlack);

    g.setColour (textColour);
    g.setFont (getNoteNameHeight());
    // Trimming 2 pixels off the bottom keeps the centred name clear of the key's lower edge.
    g.drawText (getWhiteNoteText (midiNoteNumber), area.withTrimmedBottom (noteNameBottomInset),
                juce::Justification::centredBottom, false);
}

void MidiKeyboardWithOverlays::drawBlackNote (int midiNoteNumber, juce::Graphics& g, juce::Rectangle<float> area,
                                              bool isDown, bool isOver, juce::Colour noteFillColour)
{
    juce::MidiKeyboardComponent::drawBlackNote (midiNoteNumber, g, area, isDown || isSounding (midiNoteNumber),
                                                isOver, noteFillColour);
}
