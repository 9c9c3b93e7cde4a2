/*
 * Checks a two-state rocker switch button: the state font size it derives from its height, which
 * half is lit and labelled for each toggle state, half opacity when it or its parent is disabled,
 * and that the mouse release, not the press, toggles it and notifies listeners. Painted images are
 * inspected pixel by pixel with helpers that find undrawn areas and dark, opaque text pixels.
 * ClickCounter counts buttonClicked calls, which tells a notifying change from a silent one.
 */
#include "widgets/ZelRockerSwitch.h"

#include "WidgetTestSupport.h"

using namespace WidgetTestSupport;

namespace
{
    // The colour of the lit half and of the outline; pixels are compared to it exactly.
    const juce::Colour lit { 0xFFA0A0A0 };

    struct ClickCounter : public juce::Button::Listener
    {
        void buttonClicked (juce::Button*) override { ++clicks; }
        void buttonStateChanged (juce::Button*) override {}
        int clicks = 0;
    };

    /** True when no pixel in the area is drawn at all. */
    bool isEmpty (const juce::Image& image, juce::Rectangle<int> area)
    {
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (image.getPixelAt (x, y).getAlpha() != 0)
                    return false;

        return true;
    }

    /** True when some pixel in the area is the black of the state text. */
    bool hasText (const juce::Image& image, juce::Rectangle<int> area)
    {
        // Only fully opaque pixels with brightness below 0.2 count, so anti-aliased edges and the
        // lit fill are not taken for text.
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (image.getPixelAt (x, y).getBrightness() < 0.2f && image.getPixelAt (x, y).getAlpha() == 0xFF)
                    return true;

        return false;
    }
}

TEST (ZelRockerSwitch, StateFontGrowsWithHeightUpToFifteen)
{
    struct Case { int height; float fontHeight; };
    // Heights 30 and 20 both give the cap of 15; below that the font is three quarters of the
    // height, so 16 gives 12 and 10 gives 7.5.
    const Case cases[] = { { 30, 15.0f }, { 20, 15.0f }, { 16, 12.0f }, { 10, 7.5f } };

    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (ZelRockerSwitch::stateFontHeight (c.height), c.fontHeight) << c.height;
}

TEST (ZelRockerSwitch, OnlyTheHalfOfTheCurrentStateIsLitAndCarriesItsText)
{
    struct Case { bool on; juce::Rectangle<int> litHalf, darkHalf; };
    // On a 150-wide component the halves are 38 × 28 at x 1 and x 41, with on lighting the right
    // half and off the left. Everything from x 81 rightwards stays empty.
    const Case cases[] = {
        { true, { 41, 1, 38, 28 }, { 1, 1, 38, 28 } },
        { false, { 1, 1, 38, 28 }, { 41, 1, 38, 28 } },
    };

    for (const auto& c : cases)
    {
        ZelRockerSwitch rocker ("Vibrato");
        rocker.setSize (150, 30);
        rocker.setStateTexts ("NO", "YES");
        rocker.setToggleState (c.on, juce::dontSendNotification);

        const auto image = paintToImage (rocker);
        EXPECT_EQ (image.getPixelAt (c.litHalf.getX() + 1, 2), lit) << "on " << c.on;
        EXPECT_TRUE (hasText (image, c.litHalf)) << "on " << c.on;
        EXPECT_TRUE (isEmpty (image, c.darkHalf)) << "the unlit half shows the panel, on " << c.on;
        EXPECT_TRUE (isEmpty (image, { 81, 0, 69, 30 })) << "the rocker is 80 wide whatever the component's width";
        EXPECT_EQ (image.getPixelAt (0, 15), lit) << "outline";
    }
}

TEST (ZelRockerSwitch, DisabledSwitchIsDrawnAtHalfOpacity)
{
    struct Case { const char* name; bool disableSelf; };
    const Case cases[] = { { "itself disabled", true }, { "parent disabled", false } };

    for (const auto& c : cases)
    {
        juce::Component parent;
        ZelRockerSwitch rocker ("Alternate key");
        parent.addAndMakeVisible (rocker);
        rocker.setSize (100, 30);
        (c.disableSelf ? static_cast<juce::Component&> (rocker) : parent).setEnabled (false);

        const auto pixel = paintToImage (rocker).getPixelAt (2, 2);
        // Alpha within one step of 0x80 is half opacity. Restoring full alpha must give back the
        // lit colour, so only the opacity changed.
        EXPECT_NEAR (pixel.getAlpha(), 0x80, 1) << c.name;
        EXPECT_TRUE (nearlyEqual (pixel.withAlpha ((juce::uint8) 0xFF), lit)) << c.name;
    }
}

TEST (ZelRockerSwitch, ReleaseTogglesAndNotifiesExceptForTheRightButton)
{
    struct Case { const char* name; juce::ModifierKeys buttons; juce::Point<float> releaseAt; bool toggles; };
    const Case cases[] = {
        { "left release on the switch", juce::ModifierKeys::leftButtonModifier, { 20.0f, 10.0f }, true },
        { "left release after dragging off", juce::ModifierKeys::leftButtonModifier, { 300.0f, 90.0f }, true },
        { "right release", juce::ModifierKeys::rightButtonModifier, { 20.0f, 10.0f }, false },
    };

    for (const auto& c : cases)
    {
        ZelRockerSwitch rocker ("Timbre");
        rocker.setSize (100, 30);
        ClickCounter counter;
        rocker.addListener (&counter);

        const juce::Point<float> pressAt { 20.0f, 10.0f };
        auto& component = static_cast<juce::Component&> (rocker);   // the button's press handler is protected
        component.mouseDown (mouseEvent (rocker, pressAt, pressAt, c.buttons));
        EXPECT_FALSE (rocker.getToggleState()) << "the press changes nothing: " << c.name;

        // The last argument marks a drag whenever the release point differs from the press. A left
        // release toggles even after dragging off the switch, and a right release never does.
        component.mouseUp (mouseEvent (rocker, c.releaseAt, pressAt, c.buttons, c.releaseAt != pressAt));
        EXPECT_EQ (rocker.getToggleState(), c.toggles) << c.name;
        EXPECT_EQ (counter.clicks, c.toggles ? 1 : 0) << c.name;

        rocker.removeListener (&counter);
    }
}

TEST (ZelRockerSwitch, SettingTheStateWithoutNotificationRedrawsButTellsNobody)
{
    ZelRockerSwitch rocker ("Pedal bending");
    rocker.setSize (100, 30);
    ClickCounter counter;
    rocker.addListener (&counter);

    rocker.setToggleState (true, juce::dontSendNotification);

    // Pixel (42, 2) is in the right half, which is lit only when on, so the silent change still
    // repainted.
    EXPECT_EQ (paintToImage (rocker).getPixelAt (42, 2), lit);
    EXPECT_EQ (counter.clicks, 0);
    rocker.removeListener (&counter);
}
