#pragma once

#include "widgets/FilmStrip.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** A button drawn from a film strip, the skin's "ImgButton": latching (a switch whose last
    frame shows "on") or momentary (frame 1 while held).

    A strip of 0 frames is read as two. The toggling is the widget's own, not the framework's,
    so that a latching button changes state exactly once per release. Message thread only.
*/
class ImgToggleButton : public juce::ToggleButton
{
public:
    ImgToggleButton (const juce::Image& filmStrip, int frames, bool latching, bool reversed);
    ~ImgToggleButton() override;

    /** Raised when the right button goes down; nothing else happens for that click. */
    std::function<void (const juce::MouseEvent&)> onRightClick;

    /** Raised after every left-button release, once the button has acted. */
    std::function<void()> onRelease;

    /** The frame shown now, reversal included. */
    int getCurrentFrame() const noexcept;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    FilmStrip strip;
    bool isLatching = false;
    bool isReversed = false;
    bool isPressed = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ImgToggleButton)
};
