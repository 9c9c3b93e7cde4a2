/*
 * Checks a one-picture button that draws its image scaled to its bounds at a fixed opacity, and
 * calls onClick only for a release without a drag.
 */
#include "widgets/SingleFrameImgButton.h"

#include "ImageWidgetTestSupport.h"

#include <gtest/gtest.h>

using namespace ImageWidgetTestSupport;

TEST (SingleFrameImgButton, DrawsItsPictureScaledDownAtItsOpacity)
{
    // The alpha follows opacity × 255: 0.75 gives 191 (0xBF), and 0.5 gives 127.5, within 1 of
    // 0x80.
    const struct { float opacity; int alpha; } cases[] = { { 1.0f, 0xFF }, { 0.75f, 0xBF }, { 0.5f, 0x80 } };

    for (const auto& c : cases)
    {
        // The 128-pixel picture must be scaled down to cover the 32-pixel button, which is checked
        // near both corners and at the centre.
        SingleFrameImgButton button (makeFlatPicture (128, 128, juce::Colours::white), c.opacity);
        button.setSize (32, 32);
        const auto image = paintToImage (button);

        for (const auto& point : { juce::Point<int> (4, 4), juce::Point<int> (16, 16), juce::Point<int> (27, 27) })
            EXPECT_NEAR (image.getPixelAt (point.x, point.y).getAlpha(), c.alpha, 1) << "opacity " << c.opacity;
    }
}

TEST (SingleFrameImgButton, DrawsNothingWithoutAPicture)
{
    SingleFrameImgButton button ({}, 1.0f);
    button.setSize (32, 32);

    EXPECT_TRUE (paintToImage (button).getPixelAt (16, 16).isTransparent());
}

TEST (SingleFrameImgButton, ShowsThePointingHand)
{
    SingleFrameImgButton button ({}, 1.0f);
    EXPECT_EQ (button.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
}

TEST (SingleFrameImgButton, ClicksOnAStillReleaseButNotAfterADrag)
{
    SingleFrameImgButton button (makeFlatPicture (128, 128, juce::Colours::white), 0.5f);
    button.setSize (32, 32);
    auto clicks = 0;
    // The event passed on must name the button as its component.
    button.onClick = [&] (const juce::MouseEvent& e) { ++clicks; EXPECT_EQ (e.eventComponent, &button); };

    click (button, { 10.0f, 10.0f });
    EXPECT_EQ (clicks, 1);

    // A 4-pixel drag suppresses the click.
    drag (button, { 10.0f, 10.0f }, { 14.0f, 10.0f });
    EXPECT_EQ (clicks, 1);
}
