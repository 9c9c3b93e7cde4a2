/*
 * Checks which frame an image toggle button paints for each mix of frame count, latching, reversed
 * order, toggle state and press, and how its release drives toggling and callbacks. Here press and
 * release call mouseDown and mouseUp directly at (3, 3). That lets a press be held while the
 * painted centre pixel is decoded with frameOf. A two-frame strip shows the press on a momentary
 * button but the on state on a latching one. Three frames add a separate pressed frame, and
 * reversed swaps the off and on frames.
 */
#include "widgets/ImgToggleButton.h"

#include "ImageWidgetTestSupport.h"

#include <gtest/gtest.h>

using namespace ImageWidgetTestSupport;

namespace
{
    constexpr int frameWidth = 24;
    constexpr int frameHeight = 12;

    // The centre pixel (12, 6) of the single frame the button is sized to.
    int shownFrame (ImgToggleButton& button)
    {
        return frameOf (paintToImage (button).getPixelAt (frameWidth / 2, frameHeight / 2));
    }

    void press (ImgToggleButton& button)
    {
        button.mouseDown (mouseEvent (button, { 3.0f, 3.0f }, { 3.0f, 3.0f }, false));
    }

    void release (ImgToggleButton& button)
    {
        button.mouseUp (mouseEvent (button, { 3.0f, 3.0f }, { 3.0f, 3.0f }, false));
    }

    // Counts listener notifications, which are separate from the onClick and onRelease callables.
    struct ClickCounter : public juce::Button::Listener
    {
        void buttonClicked (juce::Button*) override { ++clicks; }
        int clicks = 0;
    };
}

TEST (ImgToggleButton, IsSizedToOneFrame)
{
    // A four-frame strip 48 pixels tall still gives a button one 12-pixel frame tall.
    ImgToggleButton button (makeFilmStrip (4, frameWidth, frameHeight), 4, false, false);
    EXPECT_EQ (button.getWidth(), frameWidth);
    EXPECT_EQ (button.getHeight(), frameHeight);
}

TEST (ImgToggleButton, ZeroFramesBehaveAsATwoFrameLatchingStrip)
{
    // With a count of 0, the two-frame image is split in two, giving a 12-pixel latching button.
    ImgToggleButton button (makeFilmStrip (2, frameWidth, frameHeight), 0, true, false);
    EXPECT_EQ (button.getHeight(), frameHeight);
    EXPECT_EQ (shownFrame (button), 0);

    press (button);
    // Pressing a two-frame latching button changes nothing on screen; only the toggle state picks
    // the frame.
    EXPECT_EQ (shownFrame (button), 0) << "a two-frame latch shows no pressed look";

    release (button);
    EXPECT_TRUE (button.getToggleState());
    EXPECT_EQ (shownFrame (button), 1);

    // A second full click latches the button off again.
    click (button, { 3.0f, 3.0f });
    EXPECT_FALSE (button.getToggleState());
    EXPECT_EQ (shownFrame (button), 0);
}

TEST (ImgToggleButton, ShowsTheFrameForItsKindStateAndPress)
{
    // In the three-frame rows, frame 1 is the pressed look and frame 2 the on look. Reversed moves
    // on to frame 0 but leaves pressed at frame 1. A four-frame momentary strip still uses frame 1
    // for the press.
    const struct
    {
        int frames;
        bool latching, reversed, on, pressed;
        int frame;
    } cases[] = {
        { 2, false, false, false, false, 0 },
        { 2, false, false, false, true,  1 },
        { 2, false, true,  false, false, 1 },
        { 2, false, true,  false, true,  0 },
        { 2, true,  false, true,  false, 1 },
        { 2, true,  false, true,  true,  1 },
        { 2, true,  true,  true,  false, 0 },
        { 3, true,  false, false, false, 0 },
        { 3, true,  false, false, true,  1 },
        { 3, true,  false, true,  false, 2 },
        { 3, true,  true,  true,  false, 0 },
        { 3, true,  true,  false, true,  1 },
        { 4, false, false, false, true,  1 },
    };

    for (const auto& c : cases)
    {
        ImgToggleButton button (makeFilmStrip (c.frames, frameWidth, frameHeight), c.frames, c.latching, c.reversed);
        // The toggle state is set before pressing and the press is never released, so each case is
        // seen mid-press.
        button.setToggleState (c.on, juce::dontSendNotification);

        if (c.pressed)
            press (button);

        EXPECT_EQ (shownFrame (button), c.frame)
            << c.frames << " frames, latching " << c.latching << ", reversed " << c.reversed
            << ", on " << c.on << ", pressed " << c.pressed;
    }
}

TEST (ImgToggleButton, LatchingReleaseTogglesOnceAndNotifiesListeners)
{
    ImgToggleButton button (makeFilmStrip (2, frameWidth, frameHeight), 2, true, false);
    ClickCounter counter;
    button.addListener (&counter);
    auto releases = 0;
    // One click must raise the listener and the release callable exactly once each.
    button.onRelease = [&] { ++releases; };

    click (button, { 3.0f, 3.0f });

    EXPECT_TRUE (button.getToggleState());
    EXPECT_EQ (counter.clicks, 1);
    EXPECT_EQ (releases, 1);
    button.removeListener (&counter);
}

TEST (ImgToggleButton, MomentaryReleaseClicksWithoutLatching)
{
    ImgToggleButton button (makeFilmStrip (2, frameWidth, frameHeight), 2, false, false);
    button.setVisible (true);
    auto clicks = 0;
    auto releases = 0;
    button.onClick = [&] { ++clicks; };
    // The check inside onRelease fixes the order: the click has already been counted when the
    // release callable runs.
    button.onRelease = [&] { ++releases; EXPECT_EQ (clicks, 1) << "the release callable comes after the click"; };

    press (button);
    EXPECT_EQ (shownFrame (button), 1);

    release (button);
    // A momentary button goes back to frame 0 on release and never latches on.
    EXPECT_EQ (shownFrame (button), 0);
    EXPECT_FALSE (button.getToggleState());
    EXPECT_EQ (clicks, 1);
    EXPECT_EQ (releases, 1);
}

TEST (ImgToggleButton, RightButtonRaisesOnlyTheRightClickCallable)
{
    ImgToggleButton button (makeFilmStrip (2, frameWidth, frameHeight), 2, true, false);
    auto rightClicks = 0;
    auto releases = 0;
    button.onRightClick = [&] (const juce::MouseEvent&) { ++rightClicks; };
    button.onRelease = [&] { ++releases; };

    // A right-button click reaches only onRightClick: the release callable does not run and the
    // button does not toggle.
    click (button, { 3.0f, 3.0f }, juce::ModifierKeys::rightButtonModifier);

    EXPECT_EQ (rightClicks, 1);
    EXPECT_EQ (releases, 0);
    EXPECT_FALSE (button.getToggleState());
}
