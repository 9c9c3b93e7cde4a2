/*
 * Draws a background picture with a needle frame from a film strip over it. setLevel turns a level
 * into a frame through the strip and repaints, and paint draws both at the top-left corner.
 */
#include "widgets/NeedleVuMeter.h"

NeedleVuMeter::NeedleVuMeter (const juce::Image& backgroundPicture, const juce::Image& needleStrip, int frames)
    : background (backgroundPicture),
      needle (needleStrip, frames)
{
}

NeedleVuMeter::~NeedleVuMeter() = default;

void NeedleVuMeter::setLevel (double level)
{
    currentFrame = needle.frameForProportion (level);
    repaint();
}

void NeedleVuMeter::paint (juce::Graphics& g)
{
    if (background.isValid())
        g.drawImageAt (background, 0, 0);

    needle.drawFrame (g, currentFrame, 0, 0);
}
