/*
 * Checks how ZelCustomSlider paints and handles the mouse. Painting tests read the thumb and track
 * from pixels on the middle row of a 150 x 30 slider. Gesture tests call mouseDown, mouseDrag and
 * mouseUp directly with events built at a fixed press point, so no window is needed. The fixture
 * sets a range of 0 to 1, a start value of 0.5 and a drag sensitivity of 150 pixels, so each pixel
 * of horizontal travel is 1/150 of the range. In touch mode, set by the third constructor
 * argument, the first moves decide whether a drag is horizontal, and only then does the value
 * change.
 */
#include "widgets/ZelCustomSlider.h"

#include "WidgetTestSupport.h"

using namespace WidgetTestSupport;

namespace
{
    /** The first column of the thumb on the slider's middle row: the first pixel in the
        slider's colour after the outline. */
    int thumbLeftEdge (ZelCustomSlider& slider, juce::Colour colour)
    {
        const auto image = paintToImage (slider);
        const auto row = slider.getHeight() / 2;

        // A result of -1 means no pixel on that row has the colour.
        for (int x = 1; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, row) == colour)
                return x;

        return -1;
    }

    /** A pressed slider with the given value in 0 ... 1 and a full drag distance of 150 pixels. */
    struct GestureFixture : public ::testing::Test
    {
        void prepare (bool mobileStyle)
        {
            // Width 150, height 30 and the touch-mode flag. The start value is set without
            // notification, so no change is raised.
            slider = std::make_unique<ZelCustomSlider> (150, 30, mobileStyle);
            slider->setRange (0.0, 1.0);
            slider->setValue (0.5, juce::dontSendNotification);
            // With 150 pixels covering the whole range, a drag of 30 moves the value by 0.2.
            slider->setMouseDragSensitivity (150);
        }

        void press()    { slider->mouseDown (mouseEvent (*slider, pressPoint, pressPoint)); }
        void dragBy (float dx, float dy)
        {
            slider->mouseDrag (mouseEvent (*slider, pressPoint + juce::Point<float> (dx, dy), pressPoint,
                                           juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), true));
        }
        void release()  { slider->mouseUp (mouseEvent (*slider, pressPoint, pressPoint, {}, true)); }

        // The centre of the 150 x 30 slider.
        const juce::Point<float> pressPoint { 75.0f, 15.0f };
        std::unique_ptr<ZelCustomSlider> slider;
    };
}

TEST (ZelCustomSlider, ThumbTravelsFromTwoToWidthMinusThumbMinusTwo)
{
    struct Case { double maximum, value; int expectedX; };
    // The thumb is 26 wide and keeps two pixels from each end, so it travels 150 - 26 - 2 - 2 =
    // 120 pixels. A value of 6 of 12 gives 2 + 60 = 62, and 3 of 12 gives 2 + 30 = 32.
    const Case cases[] = {
        { 1.0, 0.0, 2 },      // minimum
        { 1.0, 1.0, 122 },    // maximum: 150 - 26 - 2
        { 12.0, 6.0, 62 },    // halfway between
        { 12.0, 3.0, 32 },
    };

    const juce::Colour colour { 0xFFA0A0A0 };

    for (const auto& c : cases)
    {
        ZelCustomSlider slider (150, 30, false);
        slider.setRange (0.0, c.maximum);
        slider.setValue (c.value, juce::dontSendNotification);

        const auto left = thumbLeftEdge (slider, colour);
        EXPECT_EQ (left, c.expectedX) << "value " << c.value << " of " << c.maximum;

        // The thumb is height - 4 = 26 wide; the track shows again right after it.
        const auto image = paintToImage (slider);
        EXPECT_EQ (image.getPixelAt (left + 25, 15), colour);
        EXPECT_NE (image.getPixelAt (left + 26, 15), colour);
        EXPECT_EQ (image.getPixelAt (left + 10, 2), colour) << "thumb starts at y = 2";
        EXPECT_EQ (image.getPixelAt (left + 10, 27), colour) << "thumb is 26 high";
        EXPECT_NE (image.getPixelAt (left + 10, 28), colour);
    }
}

TEST (ZelCustomSlider, TrackIsTheColourWithEachChannelDividedByFour)
{
    struct Case { juce::uint32 colour, track; };
    const Case cases[] = {
        { 0xFFA0A0A0, 0xFF282828 },   // the default colour
        { 0xF0BDA4CA, 0xF02F2932 },   // alpha kept
    };

    for (const auto& c : cases)
    {
        ZelCustomSlider slider (150, 30, false);
        slider.setRange (0.0, 1.0);
        slider.setValue (0.0, juce::dontSendNotification);
        // At value 0 the thumb sits at the left, so x 100 shows only the track.
        slider.setSliderColour (juce::Colour (c.colour));

        const auto trackPixel = paintToImage (slider).getPixelAt (100, 15);
        EXPECT_TRUE (nearlyEqual (trackPixel, juce::Colour (c.track)))
            << trackPixel.toDisplayString (true) << " for " << juce::Colour (c.colour).toDisplayString (true);
    }
}

TEST (ZelCustomSlider, DrawingKeepsTheConstructedSizeWhenResized)
{
    ZelCustomSlider slider (150, 30, false);
    slider.setRange (0.0, 1.0);
    slider.setValue (1.0, juce::dontSendNotification);
    // After widening to 300, the thumb stays at the 150-wide maximum of 122, and x 200 stays
    // transparent.
    slider.setSize (300, 30);

    EXPECT_EQ (thumbLeftEdge (slider, juce::Colour (0xFFA0A0A0)), 122);
    EXPECT_EQ (paintToImage (slider).getPixelAt (200, 15).getAlpha(), 0) << "nothing drawn past the constructed width";
}

TEST_F (GestureFixture, DragWithoutTouchModeMovesRelativeToThePress)
{
    struct Case { float dx; double expected; };
    // With the 150-pixel sensitivity, 30 gives 0.5 + 0.2, -45 gives 0.5 - 0.3 and 75 gives exactly
    // 1.0. A drag of 120 would give 1.3 but stops at the maximum.
    const Case cases[] = {
        { 0.0f, 0.5 },      // a press alone never jumps to the pointer
        { 30.0f, 0.7 },     // to the right increases
        { -45.0f, 0.2 },
        { 75.0f, 1.0 },     // half the drag distance covers half the range
        { 120.0f, 1.0 },    // clamped at the end
    };

    for (const auto& c : cases)
    {
        prepare (false);
        press();
        EXPECT_DOUBLE_EQ (slider->getValue(), 0.5) << "the press changes nothing";

        if (c.dx != 0.0f)
            dragBy (c.dx, 0.0f);

        release();
        EXPECT_NEAR (slider->getValue(), c.expected, 1.0e-9) << "drag by " << c.dx;
    }
}

TEST_F (GestureFixture, TouchModeDragMustFirstProveHorizontal)
{
    struct Move { float dx, dy; };
    struct Case { const char* name; std::vector<Move> moves; double expected; };

    // Moves are offsets from the press point, not steps. Up to two pixels either way leaves the
    // gesture undecided. Three down first refuses it, and three in both directions at once is
    // refused too. Three sideways first accepts it at 0.5 + 3/150 = 0.52. Once a drag is accepted
    // only dx counts, so (30, 40) gives 0.7. An undecided move changes nothing, and the later 15
    // is measured from the press, giving 0.6.
    const std::vector<Case> cases = {
        { "within two pixels both ways", { { 2.0f, 2.0f }, { -2.0f, 1.0f } }, 0.5 },
        { "down first, then sideways", { { 0.0f, 3.0f }, { 45.0f, 3.0f }, { 60.0f, 0.0f } }, 0.5 },
        { "both thresholds at once is refused", { { 3.0f, 3.0f }, { 45.0f, 0.0f } }, 0.5 },
        { "sideways first", { { 3.0f, 0.0f } }, 0.52 },
        { "sideways first, then also vertical", { { 3.0f, 0.0f }, { 30.0f, 40.0f } }, 0.7 },
        { "undecided moves are ignored", { { 2.0f, 0.0f }, { 15.0f, 0.0f } }, 0.6 },
    };

    for (const auto& c : cases)
    {
        prepare (true);
        press();

        for (const auto& move : c.moves)
            dragBy (move.dx, move.dy);

        EXPECT_NEAR (slider->getValue(), c.expected, 1.0e-9) << c.name;
        release();
    }
}

TEST_F (GestureFixture, TouchModeTellsAnEnclosingViewOnlyDuringAnAcceptedDrag)
{
    prepare (true);
    press();
    dragBy (0.0f, 5.0f);
    EXPECT_FALSE (slider->getViewportIgnoreDragFlag()) << "a refused drag keeps scrolling the view";
    release();

    // The release leaves the next gesture undecided again, so this one may be accepted.
    press();
    dragBy (3.0f, 0.0f);
    EXPECT_TRUE (slider->getViewportIgnoreDragFlag());
    EXPECT_DOUBLE_EQ (slider->getValue(), 0.52);
    release();
    EXPECT_FALSE (slider->getViewportIgnoreDragFlag());
}

TEST_F (GestureFixture, MouseWheelNeverChangesTheValue)
{
    prepare (false);

    juce::MouseWheelDetails wheel;
    wheel.deltaX = 0.0f;
    wheel.deltaY = 1.0f;
    wheel.isReversed = false;
    wheel.isSmooth = false;
    wheel.isInertial = false;

    slider->mouseWheelMove (mouseEvent (*slider, pressPoint, pressPoint, {}), wheel);
    EXPECT_DOUBLE_EQ (slider->getValue(), 0.5);
}
