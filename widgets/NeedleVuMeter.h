#pragma once

#include "widgets/FilmStrip.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** A dial meter, the skin's "NeedleVuMeter": a background picture with a needle from a film
    strip drawn over it. Message thread only.
*/
class NeedleVuMeter : public juce::Component
{
public:
    NeedleVuMeter (const juce::Image& backgroundPicture, const juce::Image& needleStrip, int frames);
    ~NeedleVuMeter() override;

    /** Level 0 … 1; the needle shows frame (frames − 1) × level, truncated. */
    void setLevel (double level);
    int getCurrentFrame() const noexcept              { return currentFrame; }

    void paint (juce::Graphics& g) override;

private:
    juce::Image background;
    FilmStrip needle;
    int currentFrame = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NeedleVuMeter)
};
