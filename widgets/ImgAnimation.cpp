/*
 * Shows one FilmStrip frame at its own size at the origin. setPosition maps 0 … 1 to a frame and
 * repaints; an invalid picture paints black.
 */
#include "widgets/ImgAnimation.h"

ImgAnimation::ImgAnimation (const juce::Image& filmStrip, int frames)
    : strip (filmStrip, frames)
{
}

ImgAnimation::~ImgAnimation() = default;

void ImgAnimation::setPosition (double position)
{
    currentFrame = strip.frameForProportion (position);
    repaint();
}

void ImgAnimation::paint (juce::Graphics& g)
{
    if (! strip.isValid())
    {
        g.fillAll (juce::Colours::black);
        return;
    }

    strip.drawFrame (g, currentFrame, 0, 0);
}
