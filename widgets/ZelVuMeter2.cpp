/*
 * Draws a segmented level meter whose segments run green, then yellow, then red, from the bottom,
 * or from the top when reversed. setLevel stores the level as a 0 … 1 fill fraction, either linear
 * or mapped through the decibel range. paint fills whole segments fully and the partly reached
 * segment at a matching opacity. With peak hold on, paint itself counts down the hold, so the hold
 * time is measured in repaints, not in seconds. Segment gaps are drawn in the background colour
 * over the fills.
 */
#include "widgets/ZelVuMeter2.h"

namespace
{
    constexpr int paintsPerHoldStep = 25;
    constexpr int longestHoldStep = 10;
    constexpr float greenBrightness = 0.7f;
    constexpr float yellowBrightness = 0.8f;
    constexpr float redBrightness = 1.1f;
    constexpr float separatorThickness = 2.0f;
    constexpr float outlineLightening = 0.4f;  // 1 / 1.4 of the way left to white
}

ZelVuMeter2::ZelVuMeter2()
{
    // Builds the colour list from the counts' initial values.
    setThresholds (greenSegments, yellowSegments, redSegments);
}

ZelVuMeter2::~ZelVuMeter2() = default;

void ZelVuMeter2::setThresholds (int green, int yellow, int red)
{
    greenSegments = juce::jmax (0, green);
    yellowSegments = juce::jmax (0, yellow);
    redSegments = juce::jmax (0, red);

    segmentColours.clearQuick();
    // Counts of 8, 3 and 1 give 12 colours: indices 0–7 green, 8–10 yellow and 11 red, with index
    // 0 the segment nearest the meter's start.
    segmentColours.insertMultiple (-1, juce::Colours::green.withBrightness (greenBrightness), greenSegments);
    segmentColours.insertMultiple (-1, juce::Colours::yellow.withBrightness (yellowBrightness), yellowSegments);
    segmentColours.insertMultiple (-1, juce::Colours::red.withBrightness (redBrightness), redSegments);

    // The old peak index may not exist under the new counts, so the marker is dropped.
    peakSegment = -1;
    repaint();
}

void ZelVuMeter2::setHoldTime (int steps)
{
    const auto valid = steps >= 1 && steps <= longestHoldStep;
    // Only 1 … 10 steps are accepted, and anything else falls back to 1. Each step is 25 repaints,
    // so 4 steps hold the peak for 100 repaints.
    holdTime = (valid ? steps : 1) * paintsPerHoldStep;
}

void ZelVuMeter2::setDecibelRange (double minimumDb, double maximumDb)
{
    // The skin's attributes default to 0 … 0, which would divide by zero when mapping.
    if (maximumDb <= minimumDb)
        return;

    minimumDecibels = minimumDb;
    maximumDecibels = maximumDb;
}

void ZelVuMeter2::setReversed (bool shouldBeReversed)
{
    reversed = shouldBeReversed;
    repaint();
}

void ZelVuMeter2::setPeakHold (bool shouldHoldPeak)
{
    peakHold = shouldHoldPeak;
    peakSegment = -1;
    repaint();
}

void ZelVuMeter2::setBackgroundColour (juce::Colour newColour)
{
    backgroundColour = newColour;
    repaint();
}

void ZelVuMeter2::setLevel (double value)
{
    level = juce::jlimit (0.0, 1.0, value);

    if (! linearScale)
    {
        // log10 of 0 is minus infinity, which the clamp turns into the minimum, so silence shows
        // empty. With a −60 … 0 range, a level of 0.1 is −20 dB and fills 40 / 60 ≈ 0.67 of the
        // meter.
        const auto decibels = juce::jlimit (minimumDecibels, maximumDecibels, 20.0 * std::log10 (level));
        level = (decibels - minimumDecibels) / (maximumDecibels - minimumDecibels);
    }

    repaint();
}

juce::Rectangle<float> ZelVuMeter2::getSegmentArea (int segment) const
{
    // Segment 0 is the bottom row unless the meter is reversed. jmax keeps a meter with no
    // segments from dividing by zero.
    const auto segmentHeight = (float) getHeight() / (float) juce::jmax (1, getNumSegments());
    const auto fromTop = reversed ? segment : getNumSegments() - 1 - segment;
    return { 0.0f, (float) fromTop * segmentHeight, (float) getWidth(), segmentHeight };
}

void ZelVuMeter2::updatePeakHold (int topSegment)
{
    // A fall below the marker only counts down while the hold lasts. A rise, or the end of the
    // hold, moves the marker to the current top at once and restarts the hold.
    if (topSegment < peakSegment && holdCounter > 0)
    {
        --holdCounter;
        return;
    }

    peakSegment = topSegment;
    holdCounter = holdTime;
}

void ZelVuMeter2::paint (juce::Graphics& g)
{
    g.fillAll (backgroundColour);

    const auto numSegments = getNumSegments();
    // A level of 0.55 over 12 segments lights 6.6 segments: segments 0–5 are drawn in full and
    // segment 6 at 0.6 opacity.
    const auto litSegments = (float) level * (float) numSegments;
    const auto fullSegments = (int) litSegments;
    const auto fraction = litSegments - (float) fullSegments;

    for (int segment = 0; segment < numSegments; ++segment)
    {
        const auto opacity = segment < fullSegments ? 1.0f : (segment == fullSegments ? fraction : 0.0f);

        if (opacity > 0.0f)
        {
            g.setColour (segmentColours[segment].withMultipliedAlpha (opacity));
            g.fillRect (getSegmentArea (segment));
        }
    }

    if (peakHold)
    {
        // ceil − 1 is the highest segment with any light, 6 for 6.6. A level of 0 gives −1, which
        // draws no marker.
        updatePeakHold ((int) std::ceil (litSegments) - 1);

        if (peakSegment >= 0)
        {
            g.setColour (segmentColours[peakSegment]);
            g.fillRect (getSegmentArea (peakSegment));
        }
    }

    g.setColour (backgroundColour);

    for (int segment = 1; segment < numSegments; ++segment)
    {
        const auto area = getSegmentArea (segment);
        // Each line lies on the edge a segment shares with the next segment down in index.
        const auto boundary = reversed ? area.getY() : area.getBottom();
        g.drawLine (0.0f, boundary, (float) getWidth(), boundary, separatorThickness);
    }

    g.setColour (backgroundColour.brighter (outlineLightening));
    // The outline is the background colour lightened, so it stands apart from the background.
    g.drawRect (getLocalBounds());
}
