#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "widgets/WidgetColours.h"

/** The flat horizontal slider of the skin: a dark rounded track with a rounded thumb and
    outline, all in one colour.

    In touch mode a drag must first prove to be horizontal before it moves the value, so that
    a vertical swipe can scroll an enclosing view instead. Message thread only.
*/
class ZelCustomSlider : public juce::Slider
{
public:
    /** The drawing keeps width and height - 4 (the thumb) for the slider's whole life. */
    ZelCustomSlider (int width, int height, bool mobileStyle);
    ~ZelCustomSlider() override;

    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;

    void setSliderColour (juce::Colour newColour);

private:
    enum class DragState
    {
        undecided,
        refused,
        accepted
    };

    /** Touch mode: decides once per gesture whether the drag belongs to this slider. */
    bool acceptsTouchDrag (const juce::MouseEvent& event);

    int dragThreshold = 2;
    bool mobileStyle = false;
    juce::Colour sliderColour { WidgetColours::lightGrey };
    int trackWidth = 80;
    int thumbWidth = 40;
    DragState dragState = DragState::undecided;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZelCustomSlider)
};
