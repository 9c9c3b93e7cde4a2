#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A segmented level meter, the skin's "vuMeter": green, yellow and red segments lit from the
    bottom (or the top when reversed), the topmost one in proportion, with an optional peak
    segment that is held for a number of repaints. Message thread only.
*/
class ZelVuMeter2 : public juce::Component
{
public:
    ZelVuMeter2();
    ~ZelVuMeter2() override;

    /** Rebuilds the segments: this many green, then yellow, then red ones, bottom to top. */
    void setThresholds (int green, int yellow, int red);

    /** Holds the peak for 25 repaints per step; a step outside 1 … 10 holds for 25. */
    void setHoldTime (int steps);
    int getHoldTime() const noexcept                  { return holdTime; }

    /** The range the decibel scale spans; an empty or inverted range is ignored. */
    void setDecibelRange (double minimumDb, double maximumDb);

    void setLinearScale (bool shouldBeLinear)         { linearScale = shouldBeLinear; }
    void setReversed (bool shouldBeReversed);
    void setPeakHold (bool shouldHoldPeak);
    void setBackgroundColour (juce::Colour newColour);

    /** Value 0 … 1, mapped through the decibel range unless the scale is linear. */
    void setLevel (double value);
    double getLevel() const noexcept                  { return level; }

    int getNumSegments() const noexcept               { return segmentColours.size(); }
    juce::Colour getSegmentColour (int segment) const { return segmentColours[segment]; }

    /** The held peak segment, or −1 when none is lit. */
    int getPeakSegment() const noexcept               { return peakSegment; }

    /** The area of a segment, counted from the end the meter fills from. */
    juce::Rectangle<float> getSegmentArea (int segment) const;

    void paint (juce::Graphics& g) override;

private:
    void updatePeakHold (int topSegment);

    int greenSegments = 7, yellowSegments = 2, redSegments = 1;
    juce::Array<juce::Colour> segmentColours;
    juce::Colour backgroundColour { 0xFF000000 };
    double minimumDecibels = -60.0, maximumDecibels = 0.0;
    bool linearScale = false, reversed = false, peakHold = false;
    int holdTime = 25;
    double level = 0.0;
    int peakSegment = -1;
    int holdCounter = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZelVuMeter2)
};
