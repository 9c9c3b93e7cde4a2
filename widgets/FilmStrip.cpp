/*
 * Cuts a vertical film strip into frames and draws them; every frame index passes through
 * clampFrame before it selects rows of the picture.
 */
#include "widgets/FilmStrip.h"

FilmStrip::FilmStrip (const juce::Image& picture, int frames)
    : image (picture),
      numFrames (juce::jmax (1, frames)),
      frameHeight (picture.getHeight() / numFrames)
{
}

int FilmStrip::frameForProportion (double proportion) const noexcept
{
    // This form also catches NaN, which fails every comparison. For example, 0.5 with 64 frames
    // gives 31.5, truncated to 31.
    if (! (proportion > 0.0))
        return 0;

    return clampFrame ((int) (proportion * (numFrames - 1)));
}

juce::Rectangle<int> FilmStrip::getFrameArea (int frame) const noexcept
{
    return { 0, clampFrame (frame) * frameHeight, image.getWidth(), frameHeight };
}

void FilmStrip::drawFrame (juce::Graphics& g, int frame, int x, int y) const
{
    drawFrameStretched (g, frame, { x, y, getFrameWidth(), frameHeight });
}

void FilmStrip::drawFrameStretched (juce::Graphics& g, int frame, juce::Rectangle<int> area) const
{
    // frameHeight is 0 when the picture is shorter than its frame count; then nothing is drawn.
    if (! image.isValid() || frameHeight <= 0)
        return;

    const auto source = getFrameArea (frame);
    g.drawImage (image, area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                 source.getX(), source.getY(), source.getWidth(), source.getHeight());
}
