/*
 * Checks a segmented level meter. It covers how a hold time in steps becomes a count of paints,
 * the default and threshold-built segment colours, and how a value maps onto a 0 to 1 level on a
 * decibel scale. It also covers how painting lights, partly lights and holds segments. The fixture
 * makes a 20 × 100 meter on a linear scale, so a level maps straight onto segments, and reads the
 * painted pixel at the centre of a segment's area.
 */
#include "widgets/ZelVuMeter2.h"

#include "ImageWidgetTestSupport.h"

#include <gtest/gtest.h>

using namespace ImageWidgetTestSupport;

namespace
{
    /** A ten-segment meter 20 × 100: each segment 10 pixels high. */
    struct MeterFixture : public ::testing::Test
    {
        MeterFixture()
        {
            meter.setSize (20, 100);
            meter.setLinearScale (true);
        }

        juce::Colour segmentPixel (int segment)
        {
            const auto area = meter.getSegmentArea (segment);
            return paintToImage (meter).getPixelAt (10, juce::roundToInt (area.getCentreY()));
        }

        ZelVuMeter2 meter;
    };

    const juce::Colour black { 0xFF000000 };
}

TEST (ZelVuMeter2, HoldTimeCountsTwentyFivePaintsPerStepAndFallsBackOutsideOneToTen)
{
    // Each step from one to ten counts 25 paints, so 4 steps give 100. The values 0, 11 and −3
    // fall back to 25.
    const struct { int steps; int paints; } cases[] = { { 0, 25 }, { 1, 25 }, { 4, 100 }, { 10, 250 }, { 11, 25 }, { -3, 25 } };

    for (const auto& c : cases)
    {
        ZelVuMeter2 meter;
        meter.setHoldTime (c.steps);
        EXPECT_EQ (meter.getHoldTime(), c.paints) << "steps " << c.steps;
    }
}

TEST (ZelVuMeter2, DefaultsToSevenGreenTwoYellowAndOneRedSegment)
{
    ZelVuMeter2 meter;
    ASSERT_EQ (meter.getNumSegments(), 10);

    for (int segment = 0; segment < 10; ++segment)
    {
        const auto hue = meter.getSegmentColour (segment).getHue();
        const auto expected = segment < 7 ? juce::Colours::green.getHue()
                                          : (segment < 9 ? juce::Colours::yellow.getHue() : juce::Colours::red.getHue());
        EXPECT_FLOAT_EQ (hue, expected) << "segment " << segment;
    }

    // Green segments sit at brightness 0.7 and yellow at 0.8.
    EXPECT_NEAR (meter.getSegmentColour (0).getBrightness(), 0.7f, 0.01f);
    EXPECT_NEAR (meter.getSegmentColour (7).getBrightness(), 0.8f, 0.01f);
    EXPECT_FLOAT_EQ (meter.getSegmentColour (9).getBrightness(), 1.0f) << "1.1 saturates at full brightness";
}

TEST (ZelVuMeter2, ThresholdsRebuildTheSegments)
{
    ZelVuMeter2 meter;
    // Thresholds 3, 1 and 2 give six segments: three of the first colour, one of the second and
    // two of the third. So segments 2 and 3 differ while segments 4 and 5 match.
    meter.setThresholds (3, 1, 2);

    ASSERT_EQ (meter.getNumSegments(), 6);
    EXPECT_EQ (meter.getSegmentColour (2), meter.getSegmentColour (0));
    EXPECT_NE (meter.getSegmentColour (3), meter.getSegmentColour (2));
    EXPECT_EQ (meter.getSegmentColour (4), meter.getSegmentColour (5));
}

TEST (ZelVuMeter2, DecibelScaleMapsTheValueIntoTheRange)
{
    const struct { double value; double level; } cases[] = {
        { 1.0, 1.0 }, { 0.1, 2.0 / 3.0 }, { 0.001, 0.0 }, { 0.0, 0.0 }, { 2.0, 1.0 }, { -1.0, 0.0 }
    };

    for (const auto& c : cases)
    {
        ZelVuMeter2 meter;
        meter.setLevel (c.value);
        EXPECT_NEAR (meter.getLevel(), c.level, 1.0e-9) << "value " << c.value;
    }
}

TEST (ZelVuMeter2, AnEmptyDecibelRangeKeepsTheDefaultInsteadOfDividingByZero)
{
    ZelVuMeter2 meter;
    // A zero-width range is ignored, so the old range still maps 0.1 to 2/3.
    meter.setDecibelRange (0.0, 0.0);
    meter.setLevel (0.1);

    EXPECT_NEAR (meter.getLevel(), 2.0 / 3.0, 1.0e-9);
}

TEST_F (MeterFixture, LightsFullSegmentsFromTheBottomAndTheLastInProportion)
{
    // With ten segments, 0.35 fully lights segments 0 to 2 and lights segment 3 half way, blended
    // about half over black. Segment 4 stays black.
    meter.setLevel (0.35);

    EXPECT_EQ (segmentPixel (0), meter.getSegmentColour (0));
    EXPECT_EQ (segmentPixel (2), meter.getSegmentColour (2));
    EXPECT_EQ (segmentPixel (4), black);

    const auto partial = segmentPixel (3);
    EXPECT_NEAR (partial.getGreen(), meter.getSegmentColour (3).getGreen() / 2, 2) << "half lit over black";
    EXPECT_GT (meter.getSegmentArea (0).getY(), meter.getSegmentArea (9).getY()) << "segment 0 at the bottom";
}

TEST_F (MeterFixture, ReversedMeterFillsFromTheTop)
{
    meter.setReversed (true);
    meter.setLevel (0.2);

    EXPECT_FLOAT_EQ (meter.getSegmentArea (0).getY(), 0.0f);
    // Reversed, segment 0 covers y 0 to 10, so level 0.2 colours y 5 while y 95, in segment 9,
    // stays black.
    EXPECT_EQ (paintToImage (meter).getPixelAt (10, 5), meter.getSegmentColour (0));
    EXPECT_EQ (paintToImage (meter).getPixelAt (10, 95), black);
}

TEST_F (MeterFixture, SeparatorsInTheBackgroundAndALighterOutline)
{
    meter.setBackgroundColour (juce::Colour (0xFF102030));
    meter.setLevel (1.0);
    const auto image = paintToImage (meter);

    // y 90 is the boundary between segment 0 (y 90 to 100) and segment 1, where the background
    // shows as a separator. x 0 is the outline, drawn 0.4 brighter than the background.
    EXPECT_EQ (image.getPixelAt (10, 90), juce::Colour (0xFF102030)) << "line between segments 0 and 1";
    EXPECT_EQ (image.getPixelAt (0, 50), juce::Colour (0xFF102030).brighter (0.4f));
}

TEST_F (MeterFixture, PeakIsHeldForTheHoldTimeInPaints)
{
    meter.setPeakHold (true);
    // A hold time of 1 means 25 paints. After the level drops, paints 1 to 24 in the loop and the
    // 25th, inside segmentPixel, still show segment 9, and the 26th clears the peak to −1.
    meter.setHoldTime (1);

    meter.setLevel (1.0);
    paintToImage (meter);
    EXPECT_EQ (meter.getPeakSegment(), 9);

    meter.setLevel (0.0);

    for (int paint = 1; paint < 25; ++paint)
    {
        paintToImage (meter);
        ASSERT_EQ (meter.getPeakSegment(), 9) << "paint " << paint;
    }

    EXPECT_EQ (segmentPixel (9), meter.getSegmentColour (9)) << "the 25th paint still shows the peak";
    paintToImage (meter);
    EXPECT_EQ (meter.getPeakSegment(), -1);
}
