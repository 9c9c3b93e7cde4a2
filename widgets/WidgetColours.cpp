/*
 * Two ways to darken a colour, each changing only red, green and blue and keeping alpha:
 * quarterBrightness keeps a quarter of each channel by integer division, so 200 becomes 50, and
 * dimmed divides by 1.4 and truncates, so 200 becomes 142.
 */
#include "widgets/WidgetColours.h"

namespace WidgetColours
{
    namespace
    {
        constexpr int quarterDivisor = 4;
        constexpr float dimmingFactor = 1.4f;
    }

    juce::Colour quarterBrightness (juce::Colour colour)
    {
        return juce::Colour ((juce::uint8) (colour.getRed() / quarterDivisor),
                             (juce::uint8) (colour.getGreen() / quarterDivisor),
                             (juce::uint8) (colour.getBlue() / quarterDivisor),
                             colour.getAlpha());
    }

    juce::Colour dimmed (juce::Colour colour)
    {
        // The cast truncates toward zero, so a channel can only get darker and 0 stays 0.
        auto dim = [] (juce::uint8 channel) { return (juce::uint8) ((float) channel / dimmingFactor); };
        return juce::Colour (dim (colour.getRed()), dim (colour.getGreen()), dim (colour.getBlue()), colour.getAlpha());
    }
}
