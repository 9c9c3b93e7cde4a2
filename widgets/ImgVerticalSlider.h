#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A vertical fader drawn as nothing but its thumb picture, the skin's "ImgSlider".

    The thumb travels the component's height less its own; that travel is also the drag
    distance for the whole range until the skin builder sets another. Message thread only.
*/
class ImgVerticalSlider : public juce::Slider
{
public:
    ImgVerticalSlider();
    ~ImgVerticalSlider() override;

    /** Call once the slider has its size: the travel is measured then. */
    void setThumbImage (const juce::Image& picture);

    int getTravel() const noexcept                    { return travel; }

    /** The thumb's top edge: the whole travel down at the minimum, 0 at the maximum. */
    int getThumbY();

    void mouseEnter (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

private:
    juce::Image thumb;
    int travel = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ImgVerticalSlider)
};
