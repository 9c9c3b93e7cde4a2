/*
 * Draws a toggle as a fixed-width rocker that flips on mouse release, not on press. paintButton
 * outlines the rocker and fills the half for the current state: the right half when on, the left
 * half when off. It then writes the state text into that half, all faded when the switch is
 * disabled. setStateTexts replaces the two texts, and stateFontHeight sizes them from the
 * component's height.
 */
#include "widgets/ZelRockerSwitch.h"

#include "widgets/WidgetColours.h"

namespace
{
    constexpr int rockerWidth = 80;
    constexpr int halfWidth = rockerWidth / 2;
    constexpr float fontHeightPerPixel = 0.75f;
    constexpr float largestFontHeight = 15.0f;
    constexpr float disabledOpacity = 0.5f;
    const juce::Colour stateText { 0xFF000000 };
}

ZelRockerSwitch::ZelRockerSwitch (const juce::String& caption)
    : juce::ToggleButton (caption)
{
}

ZelRockerSwitch::~ZelRockerSwitch() = default;

void ZelRockerSwitch::setStateTexts (const juce::String& newOffText, const juce::String& newOnText)
{
    offText = newOffText;
    onText = newOnText;
    repaint();
}

float ZelRockerSwitch::stateFontHeight (int height)
{
    // A 16-pixel switch gets a 12-pixel font. From a height of 20 upwards the font stays at 15.
    return juce::jmin (fontHeightPerPixel * (float) height, largestFontHeight);
}

void ZelRockerSwitch::mouseUp (const juce::MouseEvent& event)
{
    // The framework marked the button as pressed on the press; the drawing ignores it, but
    // a stale pressed state would still be reported to anyone asking.
    setState (isMouseOver() ? juce::Button::buttonOver : juce::Button::buttonNormal);

    // A popup-menu click clears the pressed state but leaves the toggle unchanged.
    if (event.mods.isPopupMenu())
        return;

    // Flipping here, after the state reset, means only a completed click changes the value.
    // sendNotification passes the change on to the button's listeners.
    setToggleState (! getToggleState(), juce::sendNotification);
}

void ZelRockerSwitch::paintButton (juce::Graphics& g, bool, bool)
{
    const auto height = getHeight();
    // A disabled switch draws its outline, fill and text at half opacity.
    const auto opacity = isEnabled() ? 1.0f : disabledOpacity;
    const auto grey = WidgetColours::lightGrey.withMultipliedAlpha (opacity);

    g.setColour (grey);
    g.drawRect (0, 0, rockerWidth, height, 1);

    const auto switchedOn = getToggleState();
    // The lit half starts at x = 40 when on and at x = 0 when off. The rocker is drawn 80 pixels
    // wide whatever the component's width.
    const auto litHalf = juce::Rectangle<int> (switchedOn ? halfWidth : 0, 0, halfWidth, height);

    g.fillRect (litHalf);
    g.setColour (stateText.withMultipliedAlpha (opacity));
    g.setFont (stateFontHeight (height));
    g.drawText (switchedOn ? onText : offText, litHalf, juce::Justification::centred, true);
}
