#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The logo at the top right of the main panel: three framed letters and the emblem, coloured
    and tilted by the output level so the logo glows and rocks as the instrument plays. Clicking
    it opens the about screen. Message thread. */
class CZelLogo : public juce::Component
{
public:
    CZelLogo();

    void setLogoColour (juce::Colour newColour);
    juce::Colour getLogoColour() const noexcept { return colour; }

    /** The emblem's tilt in radians; it is drawn upright for anything but a positive angle. */
    void setTilt (float radians);
    float getTilt() const noexcept { return tilt; }

    /** Shows an output level (about 0 .. 1) as colour and tilt; the editor's 33 ms timer calls
        this with the output stage's level. */
    void showOutputLevel (float level);

    /** Dark grey at silence, turning red and a little blue as the level rises. */
    static juce::Colour colourForLevel (float level);
    static float tiltForLevel (float level);

    /** Raised when a mouse button is released over the logo. */
    std::function<void()> onClick;

    void paint (juce::Graphics& g) override;
    void mouseUp (const juce::MouseEvent& e) override;

private:
    juce::Colour colour;
    float tilt = 0.0f;
    const juce::Path emblem;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CZelLogo)
};
