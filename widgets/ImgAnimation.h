#pragma once

#include "widgets/FilmStrip.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** A film strip shown one frame at a time, the skin's "ImgAnimation"; a position 0 … 1 picks
    the frame. Message thread only.
*/
class ImgAnimation : public juce::Component
{
public:
    ImgAnimation (const juce::Image& filmStrip, int frames);
    ~ImgAnimation() override;

    void setPosition (double position);
    int getCurrentFrame() const noexcept              { return currentFrame; }

    void paint (juce::Graphics& g) override;

private:
    FilmStrip strip;
    int currentFrame = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ImgAnimation)
};
