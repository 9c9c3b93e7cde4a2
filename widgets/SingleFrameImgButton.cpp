/*
 * Draws one picture stretched to the component at a fixed opacity. A release counts as a click
 * only when the pointer did not drag after the press.
 */
#include "widgets/SingleFrameImgButton.h"

SingleFrameImgButton::SingleFrameImgButton (const juce::Image& picture, float opacityToUse)
    : image (picture),
      opacity (opacityToUse)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

SingleFrameImgButton::~SingleFrameImgButton() = default;

void SingleFrameImgButton::mouseUp (const juce::MouseEvent& e)
{
    if (e.mouseWasDraggedSinceMouseDown())
        return;

    if (onClick != nullptr)
        onClick (e);
}

void SingleFrameImgButton::paint (juce::Graphics& g)
{
    // The picture is scaled to bounds of any size, so high-quality resampling keeps it smooth.
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.setOpacity (opacity);

    if (image.isValid())
        g.drawImage (image, 0, 0, getWidth(), getHeight(), 0, 0, image.getWidth(), image.getHeight());
}
