/*
 * Checks that film-strip images are split into equal stacked frames, and that the knob, animation
 * and needle-meter widgets built on them choose and paint the right frame. In each strip from
 * makeFilmStrip, frame k is one flat colour whose red channel is k × 8, so frameOf on a single
 * painted pixel tells which frame a widget drew. Each widget reports a frame index, and painting
 * it checks that the drawing agrees with that index.
 */
#include "widgets/FilmStrip.h"
#include "widgets/ImgAnimation.h"
#include "widgets/ImgRotaryKnob.h"
#include "widgets/NeedleVuMeter.h"

#include "ImageWidgetTestSupport.h"

#include <gtest/gtest.h>

using namespace ImageWidgetTestSupport;

namespace
{
    // Thirty frames keep the red channel in range: the last frame has red 29 × 8 = 232.
    constexpr int stripFrames = 30;
    constexpr int frameWidth = 20;
    constexpr int frameHeight = 16;

    // Samples the centre of the first frame-sized area, at (10, 8), away from the edges.
    int shownFrame (juce::Component& component)
    {
        return frameOf (paintToImage (component).getPixelAt (frameWidth / 2, frameHeight / 2));
    }
}

TEST (FilmStrip, ProportionsPickTruncatedFramesInsideTheStrip)
{
    const FilmStrip strip (makeFilmStrip (stripFrames, frameWidth, frameHeight), stripFrames);

    // These expectations match proportion × (frames − 1), rounded down and clamped. For example,
    // 0.5 × 29 = 14.5 gives 14 and 0.999 × 29 = 28.97 gives 28. Proportions outside 0 ... 1 clamp
    // to the ends, and NaN falls to frame 0.
    const struct { double proportion; int frame; } cases[] = {
        { 0.0, 0 }, { 0.5, 14 }, { 1.0, 29 }, { 0.999, 28 }, { -0.5, 0 }, { 2.0, 29 },
        { std::numeric_limits<double>::quiet_NaN(), 0 }
    };

    for (const auto& c : cases)
        EXPECT_EQ (strip.frameForProportion (c.proportion), c.frame) << "proportion " << c.proportion;
}

TEST (FilmStrip, FrameAreasAreEqualRowsOfTheFullWidth)
{
    const FilmStrip strip (makeFilmStrip (stripFrames, frameWidth, frameHeight), stripFrames);

    // Frames stack vertically at the full width, so frame k starts at y = k × 16 and frame 14
    // begins at 224.
    EXPECT_EQ (strip.getFrameArea (0), juce::Rectangle<int> (0, 0, frameWidth, frameHeight));
    EXPECT_EQ (strip.getFrameArea (14), juce::Rectangle<int> (0, 14 * frameHeight, frameWidth, frameHeight));
    EXPECT_EQ (strip.getFrameArea (29), juce::Rectangle<int> (0, 29 * frameHeight, frameWidth, frameHeight));
    // An index past the end clamps to the last frame instead of reaching outside the image.
    EXPECT_EQ (strip.getFrameArea (99), strip.getFrameArea (29));
}

TEST (FilmStrip, ACountOfZeroReadsAsOneFrameInsteadOfDividingByZero)
{
    // One 16-pixel frame, given with a frame count of 0.
    const FilmStrip strip (makeFilmStrip (1, frameWidth, frameHeight), 0);

    // The count is raised to 1, so the frame height is the whole image height and every proportion
    // maps to frame 0.
    EXPECT_EQ (strip.getNumFrames(), 1);
    EXPECT_EQ (strip.getFrameHeight(), frameHeight);
    EXPECT_EQ (strip.frameForProportion (1.0), 0);
}

TEST (ImgRotaryKnob, ShowsFirstMiddleAndLastFrameOfAThirtyFrameStrip)
{
    ImgRotaryKnob knob (makeFilmStrip (stripFrames, frameWidth, frameHeight), stripFrames);
    knob.setSize (frameWidth, frameHeight);
    // Value 0 is the middle of −12 ... 12, proportion 0.5, which lands on frame 14 as it does for
    // the strip.
    knob.setRange (-12.0, 12.0);

    const struct { double value; int frame; } cases[] = { { -12.0, 0 }, { 0.0, 14 }, { 12.0, 29 } };

    for (const auto& c : cases)
    {
        knob.setValue (c.value, juce::dontSendNotification);
        EXPECT_EQ (knob.getCurrentFrame(), c.frame) << "value " << c.value;
        // The painted pixel must agree with the reported frame.
        EXPECT_EQ (shownFrame (knob), c.frame) << "value " << c.value;
    }
}

TEST (ImgRotaryKnob, DrawsAtReducedOpacityWhenDisabled)
{
    ImgRotaryKnob knob (makeFilmStrip (stripFrames, frameWidth, frameHeight), stripFrames);
    knob.setSize (frameWidth, frameHeight);

    // Pixel (5, 5) lies inside frame 0, which is fully opaque while the knob is enabled.
    EXPECT_EQ (paintToImage (knob).getPixelAt (5, 5).getAlpha(), 0xFF);

    knob.setEnabled (false);
    const auto alpha = paintToImage (knob).getPixelAt (5, 5).getAlpha();
    // Disabled drawing is dimmed, not hidden: the alpha lies strictly between 0 and 0xFF.
    EXPECT_GT (alpha, 0);
    EXPECT_LT (alpha, 0xFF);
}

TEST (ImgRotaryKnob, DragsRelativeToThePressOver128PixelsWithoutJumping)
{
    ImgRotaryKnob knob (makeFilmStrip (stripFrames, frameWidth, frameHeight), stripFrames);
    knob.setSize (frameWidth, frameHeight);
    knob.setValue (0.25, juce::dontSendNotification);

    // A press alone must not move the value to the pointer.
    click (knob, { 2.0f, 2.0f });
    EXPECT_DOUBLE_EQ (knob.getValue(), 0.25);

    // Moving 64 pixels up, from y 100 to y 36, adds 64 ÷ 128 = 0.5, so 0.25 becomes 0.75.
    drag (knob, { 10.0f, 100.0f }, { 10.0f, 36.0f });
    EXPECT_NEAR (knob.getValue(), 0.75, 1.0e-9);

    // Horizontal movement counts as well: 32 pixels to the left subtracts 0.25, taking 0.75 to
    // 0.5.
    drag (knob, { 10.0f, 10.0f }, { -22.0f, 10.0f });
    EXPECT_NEAR (knob.getValue(), 0.5, 1.0e-9);
}

TEST (ImgAnimation, PositionPicksTheTruncatedFrameClampedToTheStrip)
{
    ImgAnimation animation (makeFilmStrip (stripFrames, frameWidth, frameHeight), stripFrames);
    animation.setSize (frameWidth, frameHeight);

    // Positions clamp like proportions: 1.5 shows the last frame and −1 shows the first.
    const struct { double position; int frame; } cases[] = { { 0.0, 0 }, { 0.5, 14 }, { 1.0, 29 }, { 1.5, 29 }, { -1.0, 0 } };

    for (const auto& c : cases)
    {
        animation.setPosition (c.position);
        EXPECT_EQ (animation.getCurrentFrame(), c.frame) << "position " << c.position;
        EXPECT_EQ (shownFrame (animation), c.frame) << "position " << c.position;
    }
}

TEST (ImgAnimation, IsBlackWithoutAPicture)
{
    // With an empty image the widget fills itself black rather than leaving transparent pixels.
    ImgAnimation animation ({}, stripFrames);
    animation.setSize (frameWidth, frameHeight);

    EXPECT_EQ (paintToImage (animation).getPixelAt (3, 3), juce::Colours::black);
}

TEST (NeedleVuMeter, DrawsTheNeedleFrameForTheLevelOverTheBackground)
{
    const auto backgroundColour = juce::Colour (0xFF123456);
    // The 30 × 26 background is larger than one 20 × 16 needle frame, so the area below and right
    // of the frame shows only the background.
    NeedleVuMeter meter (makeFlatPicture (frameWidth + 10, frameHeight + 10, backgroundColour),
                         makeFilmStrip (stripFrames, frameWidth, frameHeight), stripFrames);
    meter.setSize (frameWidth + 10, frameHeight + 10);

    const struct { double level; int frame; } cases[] = { { 0.0, 0 }, { 0.5, 14 }, { 1.0, 29 } };

    for (const auto& c : cases)
    {
        meter.setLevel (c.level);
        const auto image = paintToImage (meter);
        // (5, 5) lies inside the needle frame drawn at the top-left, so its red channel names the
        // frame chosen for the level.
        EXPECT_EQ (frameOf (image.getPixelAt (5, 5)), c.frame) << "level " << c.level;
        // (25, 21) is beyond the needle frame, so the needle must leave the background untouched
        // there.
        EXPECT_EQ (image.getPixelAt (frameWidth + 5, frameHeight + 5), backgroundColour);
    }
}
