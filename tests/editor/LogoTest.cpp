/*
 * Tests the level-driven logo: how output level maps to colour, the tilt that showOutputLevel
 * sets, how tilting changes the painted pixels, and the click raised on mouse release. Painting
 * goes off screen into an ARGB image of the logo's main-panel size, so two states can be compared
 * pixel by pixel.
 */
#include <gtest/gtest.h>

#include "editor/CZelLogo.h"
#include "tests/editor/MouseClicks.h"

#include <cmath>

namespace
{
/** The logo's size on the main panel. */
constexpr int logoWidth = 150;
constexpr int logoHeight = 50;

juce::Image paintLogo (CZelLogo& logo)
{
    juce::Image image (juce::Image::ARGB, logoWidth, logoHeight, true);
    juce::Graphics g (image);
    // Painting into an image needs no window, so the logo can be drawn without being put on
    // screen.
    logo.paintEntireComponent (g, false);
    return image;
}

bool samePixels (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    // Only pixels inside the area are compared, stopping at the first one that differs.
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;

    return true;
}
} // namespace

TEST (Logo, ColourFollowsTheOutputLevel)
{
    struct Case
    {
        float level, red, green, blue;
    };

    // The table expects red to follow the level between 0.35 and 1, and green to stay at 0.35.
    // Blue follows sin(2 × level) between 0.35 and 0.5. For example, 0.2 gives sin(0.4) ≈ 0.39,
    // while 0.5 gives sin(1) ≈ 0.84, which is capped to 0.5.
    const Case cases[] {
        { 0.0f, 0.35f, 0.35f, 0.35f },   // silence: opaque grey
        { 0.2f, 0.35f, 0.35f, std::sin (0.4f) },
        { 0.5f, 0.5f, 0.35f, 0.5f },
        { 1.0f, 1.0f, 0.35f, 0.5f },
        { 1.5f, 1.0f, 0.35f, 0.35f },    // sin (3) is below the floor
    };

    for (const auto& c : cases)
    {
        const auto colour = CZelLogo::colourForLevel (c.level);
        EXPECT_NEAR (colour.getFloatRed(), c.red, 1.0f / 255.0f) << c.level;
        EXPECT_NEAR (colour.getFloatGreen(), c.green, 1.0f / 255.0f) << c.level;
        EXPECT_NEAR (colour.getFloatBlue(), c.blue, 1.0f / 255.0f) << c.level;
        EXPECT_EQ (colour.getAlpha(), 255) << c.level;
    }
}

TEST (Logo, SilenceLeavesTheEmblemUprightAndLevelTiltsIt)
{
    CZelLogo logo;
    logo.setSize (logoWidth, logoHeight);

    logo.showOutputLevel (0.0f);
    EXPECT_EQ (logo.getTilt(), 0.0f);
    EXPECT_EQ (logo.getLogoColour(), CZelLogo::colourForLevel (0.0f));

    logo.showOutputLevel (1.0f);
    // Full level gives a tilt of 0.05.
    EXPECT_FLOAT_EQ (logo.getTilt(), 0.05f);
}

TEST (Logo, OnlyAPositiveTiltTurnsTheEmblemAndNothingElseMoves)
{
    CZelLogo logo;
    logo.setSize (logoWidth, logoHeight);
    logo.setLogoColour (juce::Colours::white);

    const auto upright = paintLogo (logo);
    logo.setTilt (-0.3f);
    const auto negative = paintLogo (logo);
    logo.setTilt (0.3f);
    const auto tilted = paintLogo (logo);

    const auto whole = upright.getBounds();
    const auto frameSide = logoWidth / 3 - 4;
    const auto turnedCornerReach = 5; // a turned emblem reaches a little beyond its square
    // frameSide is 150 / 3 − 4 = 46, so this is the 23-pixel square from x 125 to 148 and y 23 to
    // 46.
    const juce::Rectangle<int> emblemCorner (2 * frameSide + 10 + frameSide / 2, frameSide / 2, frameSide / 2, frameSide / 2);

    // A negative tilt paints exactly like the upright logo.
    EXPECT_TRUE (samePixels (upright, negative, whole));
    EXPECT_FALSE (samePixels (upright, tilted, emblemCorner));
    // A positive tilt changes that corner, but nothing left of x = 120 (125 less the reach of 5)
    // may change.
    EXPECT_TRUE (samePixels (upright, tilted, whole.withRight (emblemCorner.getX() - turnedCornerReach)));
}

TEST (Logo, ReleasingTheMouseOverItRaisesItsClick)
{
    CZelLogo logo;
    logo.setSize (logoWidth, logoHeight);
    int clicks = 0;
    logo.onClick = [&clicks] { ++clicks; };

    // Pressing alone raises no click.
    logo.mouseDown (leftClickOn (logo));
    EXPECT_EQ (clicks, 0);

    logo.mouseUp (leftClickOn (logo));
    EXPECT_EQ (clicks, 1);
}
