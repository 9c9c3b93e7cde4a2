/*
 * Builds a help-viewer label sized to its own text, 5 pixels from the left. The width is the
 * font's string width, rounded up, and the height is the font height plus 2, rounded up.
 */
#include "widgets/QuickLabel.h"

namespace
{
    constexpr int leftMargin = 5;
    constexpr float extraHeight = 2.0f;
}

QuickLabel::QuickLabel (const juce::String& text, int y, juce::Colour textColour)
    : juce::Label ({}, text)
{
    setColour (textColourId, textColour);
    setColour (backgroundColourId, juce::Colour (backgroundArgb));
    setBorderSize ({ 1, 0, 1, 0 });
    setDescription (text);

    const auto labelFont = getFont();
    setBounds (leftMargin, y,
               (int) std::ceil (labelFont.getStringWidthFloat (text)),
               (int) std::ceil (labelFont.getHeight() + extraHeight));
}

QuickLabel::~QuickLabel() = default;
