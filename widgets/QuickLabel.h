#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A one-line label of the help viewer that sizes itself to its text at the left margin.

    Its horizontal border is zero, so the text is drawn at its natural width in the box
    measured for it instead of being squeezed by the framework's default 5-pixel insets.
    Message thread only.
*/
class QuickLabel : public juce::Label
{
public:
    QuickLabel (const juce::String& text, int y, juce::Colour textColour);
    ~QuickLabel() override;

    /** Black, as the help viewer's text view behind these labels. */
    static constexpr juce::uint32 backgroundArgb = 0xFF000000;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuickLabel)
};
