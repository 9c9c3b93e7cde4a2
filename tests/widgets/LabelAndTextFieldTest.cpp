/*
 * Checks the layout, colours and event forwarding of a label that sizes itself to its text and of
 * a labelled single-line text field. The label's bounds come from its font's string width and
 * height, so the tests recompute them from getFont instead of hard-coding pixels. The field places
 * a label and an editor side by side and passes the editor's callables on to its own.
 */
#include "widgets/QuickLabel.h"
#include "widgets/TextFieldWithLabel.h"

#include "ImageWidgetTestSupport.h"

#include <gtest/gtest.h>

using namespace ImageWidgetTestSupport;

TEST (QuickLabel, SizesItselfToItsTextAtTheLeftMargin)
{
    const juce::String texts[] = { "Help", "A much longer line of help text", "" };

    // The empty string is included, and it must give a width of 0.
    for (const auto& text : texts)
    {
        QuickLabel label (text, 40, juce::Colours::yellow);
        const auto font = label.getFont();

        // The second constructor argument is the top edge. The left edge is always 5, the width is
        // the text width rounded up, and the height is the font height plus 2, rounded up.
        EXPECT_EQ (label.getBounds(), juce::Rectangle<int> (5, 40, (int) std::ceil (font.getStringWidthFloat (text)),
                                                            (int) std::ceil (font.getHeight() + 2.0f)))
            << text;
    }
}

TEST (QuickLabel, TextFitsItsBoxUnsqueezed)
{
    QuickLabel label ("A much longer line of help text", 0, juce::Colours::yellow);
    // The text must still fit once the label's border is taken off the bounds.
    const auto textArea = label.getBorderSize().subtractedFrom (label.getLocalBounds());

    EXPECT_GE ((float) textArea.getWidth(), label.getFont().getStringWidthFloat (label.getText()));
    EXPECT_GE ((float) textArea.getHeight(), label.getFont().getHeight());
}

TEST (QuickLabel, UsesTheGivenTextColourOnTheHelpBackgroundAndDescribesItself)
{
    QuickLabel label ("Tuning", 0, juce::Colours::yellow);

    EXPECT_EQ (label.findColour (juce::Label::textColourId), juce::Colours::yellow);
    EXPECT_EQ (label.findColour (juce::Label::backgroundColourId), juce::Colour (QuickLabel::backgroundArgb));
    EXPECT_EQ (label.getDescription(), "Tuning");
    // The top-left pixel carries the background colour, so the background fills the box out to its
    // corner.
    EXPECT_EQ (paintToImage (label).getPixelAt (0, 0), juce::Colour (QuickLabel::backgroundArgb));
}

TEST (TextFieldWithLabel, LaysOutLabelAndFieldSideBySide)
{
    TextFieldWithLabel field ("name", "Name:", "Brass", 60, 140, 24);

    // The total width is the label width plus the field width: 60 + 140 = 200.
    EXPECT_EQ (field.getWidth(), 200);
    EXPECT_EQ (field.getHeight(), 24);

    // Child names are the given name with the prefixes "lbl_" and "txe_".
    EXPECT_EQ (field.getLabel().getName(), "lbl_name");
    EXPECT_EQ (field.getLabel().getText(), "Name:");
    EXPECT_EQ (field.getLabel().getBounds(), juce::Rectangle<int> (0, 0, 60, 24));

    auto& editor = field.getEditor();
    EXPECT_EQ (editor.getName(), "txe_name");
    EXPECT_EQ (editor.getText(), "Brass");
    EXPECT_EQ (editor.getBounds(), juce::Rectangle<int> (60, 0, 140, 24));
    EXPECT_FALSE (editor.isMultiLine());
    EXPECT_EQ (editor.findColour (juce::TextEditor::backgroundColourId), juce::Colour (0xFF000000));
    EXPECT_EQ (editor.findColour (juce::TextEditor::outlineColourId), juce::Colour (0xFFADD8E6));
    EXPECT_EQ (editor.findColour (juce::TextEditor::focusedOutlineColourId), juce::Colour (0xFFFFFFFF));
}

TEST (TextFieldWithLabel, FontIsSixPixelsBelowTheHeightButAtLeastEight)
{
    // The font height is the box height less 6, with a floor of 8. So 24 gives 18, 14 gives
    // exactly 8, and 10 would give 4 but is raised to 8.
    const struct { int height; float fontHeight; } cases[] = { { 24, 18.0f }, { 14, 8.0f }, { 10, 8.0f } };

    for (const auto& c : cases)
    {
        TextFieldWithLabel field ("x", "X", {}, 20, 80, c.height);
        EXPECT_FLOAT_EQ (field.getLabel().getFont().getHeight(), c.fontHeight) << "height " << c.height;
        EXPECT_FLOAT_EQ (field.getEditor().getFont().getHeight(), c.fontHeight) << "height " << c.height;
    }
}

TEST (TextFieldWithLabel, ForwardsTheFieldsEventsToItsCallables)
{
    TextFieldWithLabel field ("x", "X", {}, 20, 80, 24);
    juce::StringArray events;
    field.onTextChange = [&] { events.add ("change"); };
    field.onReturnKey = [&] { events.add ("return"); };
    field.onEscapeKey = [&] { events.add ("escape"); };
    field.onFocusLost = [&] { events.add ("focus"); };

    auto& editor = field.getEditor();
    // Calling the editor's callables directly works only if the field installed all four when it
    // was built; calling an empty std::function throws.
    editor.onTextChange();
    editor.onReturnKey();
    editor.onEscapeKey();
    editor.onFocusLost();

    EXPECT_EQ (events, juce::StringArray ({ "change", "return", "escape", "focus" }));
}

TEST (TextFieldWithLabel, TypingReachesTheTextChangeCallable)
{
    TextFieldWithLabel field ("x", "X", {}, 20, 80, 24);
    auto changes = 0;
    field.onTextChange = [&] { ++changes; };
    auto returns = 0;
    field.onReturnKey = [&] { ++returns; };

    auto& editor = field.getEditor();
    editor.insertTextAtCaret ("abc");
    editor.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    // The message loop runs for 50 ms so that notifications delivered asynchronously arrive before
    // the counts are read. The change count only has to reach at least one.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);

    EXPECT_EQ (editor.getText(), "abc");
    EXPECT_GE (changes, 1);
    EXPECT_EQ (returns, 1);
}
