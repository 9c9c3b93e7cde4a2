#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** A two-axis pad, the skin's "PadXY": a knob picture dragged over a background picture.

    The knob stays inside the pad less the margins, and its position is reported as x and y in
    0 … 1, x growing to the right and y growing upwards as on any other vertical control.
    Message thread only.
*/
class ZelPadXY : public juce::Component
{
public:
    ZelPadXY (const juce::Image& backgroundPicture, const juce::Image& knobPicture, int marginX, int marginY);
    ~ZelPadXY() override;

    /** Raised with (x, y) whenever the user moves the knob. */
    std::function<void (double, double)> onPositionChange;

    /** Places the knob without raising anything. */
    void setPosition (double x, double y);

    double getPositionX() const noexcept              { return positionX; }
    double getPositionY() const noexcept              { return positionY; }

    /** The knob picture's top-left corner for the current position. */
    juce::Point<int> getKnobTopLeft() const;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

private:
    /** The rectangle the knob's top-left corner may travel in. */
    juce::Rectangle<int> getTravelArea() const;
    void moveKnobTo (juce::Point<float> pointer);

    juce::Image background, knob;
    int marginX = 0, marginY = 0;
    double positionX = 0.5, positionY = 0.5;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZelPadXY)
};
