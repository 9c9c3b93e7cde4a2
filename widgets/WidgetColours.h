#pragma once

#include <juce_graphics/juce_graphics.h>

/** The colours and colour arithmetic that several widgets share, so a change of the house
    grey or of a shading rule reaches every control at once. */
namespace WidgetColours
{
    /** The light grey of slider faces, lit rocker halves and dialog title bars. */
    inline const juce::Colour lightGrey { 0xFFA0A0A0 };

    /** A quarter of the brightness of each of red, green and blue (integer division), alpha
        kept: the dark track of a slider drawn in that colour. */
    juce::Colour quarterBrightness (juce::Colour colour);

    /** Red, green and blue divided by 1.4, alpha kept: a muted line in a text's colour. */
    juce::Colour dimmed (juce::Colour colour);
}
