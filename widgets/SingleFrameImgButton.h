#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** A picture that acts as a button: the menu, write, previous, next, settings and close icons.

    It draws only its picture, stretched to its bounds at a fixed opacity, with no hover or
    pressed look, and reports a click on release unless the pointer was dragged in between.
    Message thread only.
*/
class SingleFrameImgButton : public juce::Component
{
public:
    SingleFrameImgButton (const juce::Image& picture, float opacityToUse = 1.0f);
    ~SingleFrameImgButton() override;

    /** Raised on a release that ends a press without dragging. */
    std::function<void (const juce::MouseEvent&)> onClick;

    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

private:
    juce::Image image;
    float opacity = 1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SingleFrameImgButton)
};
