/*
 * Checks the two colour helpers against exact ARGB results, including a kept alpha and dropped
 * remainders.
 */
#include "widgets/WidgetColours.h"

#include <gtest/gtest.h>

TEST (WidgetColours, QuarterBrightnessDividesEachChannelByFourAndKeepsAlpha)
{
    struct Case { juce::uint32 colour, expected; };
    const Case cases[] = {
        { 0xFFA0A0A0, 0xFF282828 },
        { 0xF0BDA4CA, 0xF02F2932 },   // 0xBD / 4 = 0x2F: the remainder is dropped
        { 0x00030303, 0x00000000 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (WidgetColours::quarterBrightness (juce::Colour (c.colour)).getARGB(), c.expected)
            << juce::Colour (c.colour).toDisplayString (true);
}

TEST (WidgetColours, DimmedDividesEachChannelByOnePointFourAndKeepsAlpha)
{
    struct Case { juce::uint32 colour, expected; };
    // Results are truncated: 0xFF is 255 and 255 / 1.4 = 182.1 gives 0xB6; 0xFD is 253 and 180.7
    // gives 0xB4; 0x30 is 48 and 34.3 gives 0x22.
    const Case cases[] = {
        { 0xFFFFFFFF, 0xFFB6B6B6 },
        { 0x80FDFB30, 0x80B4B322 },
        { 0xFF000000, 0xFF000000 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (WidgetColours::dimmed (juce::Colour (c.colour)).getARGB(), c.expected)
            << juce::Colour (c.colour).toDisplayString (true);
}
