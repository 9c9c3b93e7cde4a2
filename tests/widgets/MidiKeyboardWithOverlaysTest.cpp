/*
 * Checks how the keyboard component draws its overlays, note names and held keys on top of the
 * standard MIDI keyboard. Held keys are checked by painting to an image and sampling low on a
 * white key. This is done once for a note turned on in the shared MidiKeyboardState and once for a
 * note marked through setSoundingNotes, which must leave that state alone.
 */
#include "widgets/MidiKeyboardWithOverlays.h"

#include "ImageWidgetTestSupport.h"

#include <gtest/gtest.h>

using namespace ImageWidgetTestSupport;

namespace
{
    /** C to B on white keys 30 wide: C's lower half is at x 0 ... 29, D's at 30 ... 59. */
    void showOneWhiteOctave (MidiKeyboardWithOverlays& keyboard)
    {
        keyboard.setColour (juce::MidiKeyboardComponent::whiteNoteColourId, juce::Colours::white);
        // Notes 60 ... 71 hold seven white keys, and 7 × 30 = 210 matches the width set below.
        keyboard.setAvailableRange (60, 71);
        keyboard.setKeyWidth (30.0f);
        keyboard.setSize (210, 80);
    }
}

TEST (MidiKeyboardWithOverlays, OverlaysAreHalfTransparent)
{
    juce::MidiKeyboardState state;
    MidiKeyboardWithOverlays keyboard (state);

    EXPECT_EQ (keyboard.findColour (juce::MidiKeyboardComponent::keyDownOverlayColourId).getAlpha(), 0x80);
    EXPECT_EQ (keyboard.findColour (juce::MidiKeyboardComponent::mouseOverKeyOverlayColourId).getAlpha(), 0x80);
}

TEST (MidiKeyboardWithOverlays, NoteNamesUseAFontOfAtMostTenPoints)
{
    juce::MidiKeyboardState state;
    MidiKeyboardWithOverlays keyboard (state);

    // The name height is 0.9 × the key width, capped at 10: 40 gives 10, 11 gives 9.9 and 5 gives
    // 4.5.
    const struct { float keyWidth; float height; } cases[] = { { 40.0f, 10.0f }, { 11.0f, 9.9f }, { 5.0f, 4.5f } };

    for (const auto& c : cases)
    {
        keyboard.setKeyWidth (c.keyWidth);
        EXPECT_NEAR (keyboard.getNoteNameHeight(), c.height, 1.0e-5f) << "key width " << c.keyWidth;
    }
}

TEST (MidiKeyboardWithOverlays, NamesEveryWhiteKeyWithTheOctaveOnC)
{
    juce::MidiKeyboardState state;
    MidiKeyboardWithOverlays keyboard (state);

    // Only C carries its octave number, with note 60 named C3; other white keys show the letter
    // alone.
    EXPECT_EQ (keyboard.getWhiteNoteText (60), "C3");
    EXPECT_EQ (keyboard.getWhiteNoteText (62), "D");
}

TEST (MidiKeyboardWithOverlays, APressedKeyIsDrawnWithTheOverlay)
{
    juce::MidiKeyboardState state;
    MidiKeyboardWithOverlays keyboard (state);
    showOneWhiteOctave (keyboard);

    // (5, 70) lies in C's lower half, which only the white key covers.
    const auto before = paintToImage (keyboard).getPixelAt (5, 70);
    state.noteOn (1, 60, 1.0f);
    const auto after = paintToImage (keyboard).getPixelAt (5, 70);

    EXPECT_EQ (before, juce::Colours::white);
    EXPECT_NE (after, juce::Colours::white);
    // The key-down overlay is orange at alpha 0x80 over white; the tolerance of 2 allows for
    // rounding in the blend.
    const auto expected = juce::Colours::white.overlaidWith (juce::Colours::orange.withAlpha ((juce::uint8) 0x80));
    EXPECT_NEAR (after.getRed(), expected.getRed(), 2);
    EXPECT_NEAR (after.getGreen(), expected.getGreen(), 2);
    EXPECT_NEAR (after.getBlue(), expected.getBlue(), 2);
}

TEST (MidiKeyboardWithOverlays, AKeyHeldFromElsewhereIsDrawnPressedWithoutTouchingTheState)
{
    juce::MidiKeyboardState state;
    MidiKeyboardWithOverlays keyboard (state);
    showOneWhiteOctave (keyboard);
    const auto unpressed = paintToImage (keyboard).getPixelAt (5, 70);

    std::bitset<128> sounding;
    sounding[60] = true;
    // Notes are marked by index in a 128-bit set, one bit per MIDI note number.
    keyboard.setSoundingNotes (sounding);
    const auto marked = paintToImage (keyboard);

    EXPECT_NE (marked.getPixelAt (5, 70), unpressed) << "C is marked";
    // D, at x 35, is not marked, so only the set bits change the drawing.
    EXPECT_EQ (marked.getPixelAt (35, 70), unpressed) << "D is not";
    EXPECT_FALSE (state.isNoteOn (1, 60)) << "marking plays nothing";

    // An empty set clears every mark and brings back the plain drawing.
    keyboard.setSoundingNotes ({});
    EXPECT_EQ (paintToImage (keyboard).getPixelAt (5, 70), unpressed);
}
