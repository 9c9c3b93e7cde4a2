/*
 * A slider drawn as a film strip, dragged either way without a text box. The value is mapped to a
 * frame by its proportion of the slider's current range.
 */
#include "widgets/ImgRotaryKnob.h"

namespace
{
    // Dragging 128 pixels sweeps the whole range.
    constexpr int fullDragDistance = 128;
    constexpr float disabledOpacity = 0.5f;
}

ImgRotaryKnob::ImgRotaryKnob (const juce::Image& filmStrip, int frames)
    : strip (filmStrip, frames)
{
    setSliderStyle (RotaryHorizontalVerticalDrag);
    setTextBoxStyle (NoTextBox, false, 0, 0);
    setRange (0.0, 1.0);
    setSliderSnapsToMousePosition (false);
    setMouseDragSensitivity (fullDragDistance);
}

ImgRotaryKnob::~ImgRotaryKnob() = default;

int ImgRotaryKnob::getCurrentFrame() const noexcept
{
    const auto minimum = getMinimum();
    // Normalising against the current range maps its ends to the first and last frames even if the
    // range is later changed from 0 … 1.
    return strip.frameForProportion ((getValue() - minimum) / (getMaximum() - minimum));
}

void ImgRotaryKnob::paint (juce::Graphics& g)
{
    // A disabled knob draws the same frame at half opacity.
    if (! isEnabled())
        g.setOpacity (disabledOpacity);

    strip.drawFrame (g, getCurrentFrame(), 0, 0);
}
