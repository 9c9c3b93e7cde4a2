/*
 * Draws a film-strip button whose frame comes from its own pressed flag, its latching mode and the
 * toggle state. It replaces the framework's toggling so that a latching button flips once per left
 * release. mouseDown sets the flag and passes the press on. mouseUp clears the flag, then either
 * toggles directly or lets the framework raise the click, and only then calls onRelease.
 */
#include "widgets/ImgToggleButton.h"

namespace
{
    constexpr int framesWhenNoneGiven = 2;
    constexpr int pressedFrame = 1;
    // A latching strip of two frames holds only off and on, so it shows no pressed look; three or
    // more frames give frame 1 while held.
    constexpr int framesForLatchingPressedLook = 3;
}

ImgToggleButton::ImgToggleButton (const juce::Image& filmStrip, int frames, bool latching, bool reversed)
    : strip (filmStrip, frames == 0 ? framesWhenNoneGiven : frames),
      isLatching (latching),
      isReversed (reversed)
{
    setClickingTogglesState (false);
    setSize (strip.getFrameWidth(), strip.getFrameHeight());
}

ImgToggleButton::~ImgToggleButton() = default;

int ImgToggleButton::getCurrentFrame() const noexcept
{
    const auto lastFrame = strip.getNumFrames() - 1;
    // Example: a latching two-frame button held down shows frame 0 when off and frame 1 when on,
    // because 2 is below 3.
    const auto showsPress = isPressed && (! isLatching || strip.getNumFrames() >= framesForLatchingPressedLook);

    auto frame = 0;

    if (showsPress)
        frame = pressedFrame;
    else if (isLatching && getToggleState())
        frame = lastFrame;

    // Reversal mirrors the index: with 4 frames, 0 becomes 3 and 1 becomes 2.
    return isReversed ? lastFrame - frame : frame;
}

void ImgToggleButton::mouseDown (const juce::MouseEvent& e)
{
    // A right press neither sets the pressed flag nor reaches the framework, so it never toggles
    // or raises onRelease.
    if (e.mods.isPopupMenu())
    {
        if (onRightClick != nullptr)
            onRightClick (e);

        return;
    }

    isPressed = true;
    juce::ToggleButton::mouseDown (e);
    repaint();
}

void ImgToggleButton::mouseUp (const juce::MouseEvent& e)
{
    if (e.mods.isPopupMenu())
        return;

    isPressed = false;

    if (isLatching)
    {
        // The framework button would raise a second click; it only needs to leave its pressed state.
        setState (buttonNormal);
        // The synchronous notification runs the toggle listeners before onRelease below.
        setToggleState (! getToggleState(), juce::sendNotificationSync);
    }
    else
    {
        // The framework raises the click when the release is still over the button.
        juce::ToggleButton::mouseUp (e);
    }

    repaint();

    if (onRelease != nullptr)
        onRelease();
}

void ImgToggleButton::paintButton (juce::Graphics& g, bool, bool)
{
    strip.drawFrameStretched (g, getCurrentFrame(), getLocalBounds());
}
