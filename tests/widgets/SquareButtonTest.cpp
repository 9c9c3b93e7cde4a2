/*
 * Checks SquareButton by painting it into images and sending it clicks and drags. It covers the
 * face colour after each click in both modes, the text colour by on state and enablement, the on
 * and off texts, ignored releases, font height, cursor and icon placement. Colours are read from
 * painted pixels rather than from the button's fields, so each case tests what is actually drawn.
 * Every helper call repaints the button, so a state change shows in the next reading.
 */
#include "widgets/SquareButton.h"

#include "ImageWidgetTestSupport.h"

#include <gtest/gtest.h>

using namespace ImageWidgetTestSupport;

namespace
{
    const juce::Colour darkFace { 0xFF404244 };
    const juce::Colour lightFace { 0xFFFFFAFA };

    // Samples a point near the bottom-left corner, inside the face of these 120 x 30 buttons.
    juce::Colour faceColour (SquareButton& button)
    {
        return paintToImage (button).getPixelAt (2, button.getHeight() - 3);
    }

    /** Counts the pixels of the face that carry a colour close to the given text colour. */
    int textPixels (SquareButton& button, juce::Colour textColour)
    {
        const auto image = paintToImage (button);
        auto count = 0;

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
            {
                const auto pixel = image.getPixelAt (x, y);
                // Only fully opaque pixels count, and each channel may differ from the text colour
                // by at most 23. Anti-aliased edges that blend into the face are therefore left
                // out, while solid glyph pixels are counted.
                if (pixel.getAlpha() == 0xFF
                    && std::abs (pixel.getRed() - textColour.getRed()) < 24
                    && std::abs (pixel.getGreen() - textColour.getGreen()) < 24
                    && std::abs (pixel.getBlue() - textColour.getBlue()) < 24)
                    ++count;
            }

        return count;
    }
}

TEST (SquareButton, ToggleModeAlternatesFacesAndPushModeStaysDark)
{
    // Each case lists the face colour before any click, after one and after two. Toggle mode flips
    // dark, light, dark; push mode stays dark. Both modes raise onClick on every click.
    const struct { int mode; juce::Colour faces[3]; } cases[] = {
        { SquareButton::toggleMode, { darkFace, lightFace, darkFace } },
        { SquareButton::pushMode, { darkFace, darkFace, darkFace } },
    };

    for (const auto& c : cases)
    {
        SquareButton button ("OK", c.mode);
        button.setSize (120, 30);
        auto clicks = 0;
        button.onClick = [&] (const juce::MouseEvent&) { ++clicks; };

        EXPECT_EQ (faceColour (button), c.faces[0]) << "mode " << c.mode;
        click (button, { 5.0f, 5.0f });
        EXPECT_EQ (faceColour (button), c.faces[1]) << "mode " << c.mode;
        click (button, { 5.0f, 5.0f });
        EXPECT_EQ (faceColour (button), c.faces[2]) << "mode " << c.mode;
        EXPECT_EQ (clicks, 2) << "mode " << c.mode;
    }
}

TEST (SquareButton, TextIsWhiteWhenOffBlackWhenOnAndGreyWhenDisabled)
{
    SquareButton button ("Cancel", SquareButton::toggleMode);
    button.setSize (120, 30);
    EXPECT_GT (textPixels (button, juce::Colours::white), 0);

    button.setOn (true);
    EXPECT_GT (textPixels (button, juce::Colours::black), 0);

    // The button itself stays enabled, so the grey text and the zero count of black show that the
    // text follows the enablement inherited from its parent.
    juce::Component parent;
    parent.addAndMakeVisible (button);
    parent.setEnabled (false);
    EXPECT_GT (textPixels (button, juce::Colour (0xFF808080)), 0) << "a disabled ancestor greys the text";
    EXPECT_EQ (textPixels (button, juce::Colours::black), 0);
}

TEST (SquareButton, ShowsTheOnTextWhileOnAndTheOffTextOtherwise)
{
    SquareButton button ("I", SquareButton::toggleMode);
    button.setSize (120, 30);
    // The one-letter off text gives a baseline count. Once the wide on text is shown, more than
    // three times as many black text pixels must appear, which holds only if the on text is the
    // one drawn.
    const auto shortText = textPixels (button, juce::Colours::white);

    button.setStateTexts ("I", "WIDE TEXT");
    button.setOn (true);
    EXPECT_GT (textPixels (button, juce::Colours::black), shortText * 3);
}

TEST (SquareButton, DisabledOrDraggedReleasesDoNothing)
{
    SquareButton button ("OK", SquareButton::toggleMode);
    button.setSize (120, 30);
    auto clicks = 0;
    button.onClick = [&] (const juce::MouseEvent&) { ++clicks; };

    // A 25-pixel sideways drag is not a click, and later a disabled button ignores a plain click;
    // neither raises onClick nor switches the toggle on.
    drag (button, { 5.0f, 5.0f }, { 30.0f, 5.0f });
    EXPECT_EQ (clicks, 0);
    EXPECT_FALSE (button.isSwitchedOn());

    button.setEnabled (false);
    click (button, { 5.0f, 5.0f });
    EXPECT_EQ (clicks, 0);
    EXPECT_FALSE (button.isSwitchedOn());
}

TEST (SquareButton, FontHeightIsSixTenthsOfTheHeightAtMostFourteen)
{
    // The font is 0.6 of the height, capped at 14: 30 gives 18, cut to 14; 20 gives 12; 10 gives
    // 6.
    const struct { int height; float fontHeight; } cases[] = { { 30, 14.0f }, { 20, 12.0f }, { 10, 6.0f } };

    for (const auto& c : cases)
    {
        SquareButton button ("OK", SquareButton::pushMode);
        button.setSize (100, c.height);
        EXPECT_FLOAT_EQ (button.getTextHeight(), c.fontHeight) << "height " << c.height;
    }
}

TEST (SquareButton, OnlyPushModeShowsThePointingHand)
{
    SquareButton push ("OK", SquareButton::pushMode);
    SquareButton toggle ("OK", SquareButton::toggleMode);

    EXPECT_EQ (push.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
    EXPECT_EQ (toggle.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));
}

TEST (SquareButton, DrawsItsIconInTheLeftSquare)
{
    SquareButton button ("OK", SquareButton::pushMode);
    button.setSize (120, 30);
    // A 30-high button gives a 30 x 30 left square, so the red picture must cover its centre at
    // (15, 15), while (40, 28) lies outside that square.
    button.setIcon (makeFlatPicture (64, 64, juce::Colours::red));
    const auto image = paintToImage (button);

    EXPECT_EQ (image.getPixelAt (15, 15), juce::Colours::red);
    EXPECT_NE (image.getPixelAt (40, 28), juce::Colours::red);
}
