#pragma once

#include "widgets/FilmStrip.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** A knob drawn from a film strip, the skin's "ImgKnob": the value picks the frame.

    Dragging in either direction turns it relative to where it was pressed; 128 pixels cover
    the whole range until the skin builder sets another distance. Message thread only.
*/
class ImgRotaryKnob : public juce::Slider
{
public:
    ImgRotaryKnob (const juce::Image& filmStrip, int frames);
    ~ImgRotaryKnob() override;

    /** The frame the current value shows. */
    int getCurrentFrame() const noexcept;

    void paint (juce::Graphics& g) override;

private:
    FilmStrip strip;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ImgRotaryKnob)
};
