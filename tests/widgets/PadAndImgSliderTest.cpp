/*
 * Checks a two-axis pad whose knob picture is dragged over a background picture, and a vertical
 * slider drawn as a thumb picture. The pad maps the knob centre's place between its margins to 0
 * ... 1 on each axis. It reports drags through onPositionChange and accepts positions through
 * setPosition without reporting them. The slider's thumb travels the component height less the
 * thumb height, and that travel also sets its drag sensitivity.
 */
#include "widgets/ImgVerticalSlider.h"
#include "widgets/ZelPadXY.h"

#include "ImageWidgetTestSupport.h"

#include <gtest/gtest.h>

using namespace ImageWidgetTestSupport;

namespace
{
    /** A 120 × 120 pad with margins 10 and a 20 × 20 knob: the knob's corner travels 80 pixels
        on each axis, from 10 to 90. */
    struct PadFixture : public ::testing::Test
    {
        PadFixture()
        {
            pad.setSize (120, 120);
            pad.onPositionChange = [this] (double x, double y) { reports.push_back ({ x, y }); };
        }

        ZelPadXY pad { makeFlatPicture (120, 120, juce::Colours::darkblue), makeFlatPicture (20, 20, juce::Colours::red), 10, 10 };
        std::vector<std::pair<double, double>> reports;
    };
}

TEST_F (PadFixture, DragMapsTheKnobCentreIntoZeroToOneWithYGrowingUpwards)
{
    // The knob centre runs from 20 to 100, so x = (pointer x − 20) ÷ 80 and y = (100 − pointer y)
    // ÷ 80. For example, (40, 80) gives 0.25 on both axes. Pointers beyond the pad clamp to 0 or
    // 1.
    const struct { juce::Point<float> pointer; double x, y; } cases[] = {
        { { 20.0f, 100.0f }, 0.0, 0.0 },
        { { 100.0f, 20.0f }, 1.0, 1.0 },
        { { 60.0f, 60.0f }, 0.5, 0.5 },
        { { 40.0f, 80.0f }, 0.25, 0.25 },
        { { -50.0f, 500.0f }, 0.0, 0.0 },
        { { 500.0f, -50.0f }, 1.0, 1.0 },
    };

    for (const auto& c : cases)
    {
        reports.clear();
        // Every drag starts from the centre, so the result depends only on where the pointer ends.
        drag (pad, { 60.0f, 60.0f }, c.pointer);

        // The last report is the one for the end point.
        ASSERT_FALSE (reports.empty());
        EXPECT_DOUBLE_EQ (reports.back().first, c.x) << c.pointer.toString();
        EXPECT_DOUBLE_EQ (reports.back().second, c.y) << c.pointer.toString();
    }
}

TEST_F (PadFixture, SetPositionPlacesTheKnobWithoutReporting)
{
    pad.setPosition (0.25, 1.0);

    EXPECT_TRUE (reports.empty());
    // The corner x is 10 + 0.25 × 80 = 30, and y = 1.0 puts the corner at the top margin, 10.
    EXPECT_EQ (pad.getKnobTopLeft(), juce::Point<int> (30, 10));

    const auto image = paintToImage (pad);
    // (40, 20) lies inside the knob drawn from (30, 10) to (49, 29); (60, 60) lies outside it.
    EXPECT_EQ (image.getPixelAt (40, 20), juce::Colours::red);
    EXPECT_EQ (image.getPixelAt (60, 60), juce::Colours::darkblue);
}

TEST (ZelPadXY, APadNoLargerThanItsKnobKeepsItCentred)
{
    // With margins of 0 and a pad the size of its knob there is no travel, and a drag reports the
    // centre value 0.5 instead of dividing by zero.
    ZelPadXY pad ({}, makeFlatPicture (20, 20, juce::Colours::red), 0, 0);
    pad.setSize (20, 20);
    double reportedX = -1.0;
    pad.onPositionChange = [&] (double x, double) { reportedX = x; };

    drag (pad, { 10.0f, 10.0f }, { 15.0f, 10.0f });
    EXPECT_DOUBLE_EQ (reportedX, 0.5);
}

TEST (ImgVerticalSlider, ThumbTravelsTheHeightLessThePicture)
{
    ImgVerticalSlider slider;
    slider.setSize (30, 200);
    slider.setThumbImage (makeFlatPicture (30, 40, juce::Colours::red));

    // 200 − 40 = 160 pixels of travel.
    EXPECT_EQ (slider.getTravel(), 160);
    EXPECT_EQ (slider.getMouseDragSensitivity(), 160);

    // The thumb's top sits at (1 − value) × 160, so 0.25 puts it at 120.
    const struct { double value; int y; } cases[] = { { 0.0, 160 }, { 0.25, 120 }, { 1.0, 0 } };

    for (const auto& c : cases)
    {
        slider.setValue (c.value, juce::dontSendNotification);
        EXPECT_EQ (slider.getThumbY(), c.y) << "value " << c.value;

        const auto image = paintToImage (slider);
        EXPECT_EQ (image.getPixelAt (15, c.y + 20), juce::Colours::red) << "value " << c.value;
        // For each case, (y + 100) mod 200 falls outside the 40-pixel thumb, where nothing else is
        // drawn.
        EXPECT_TRUE (image.getPixelAt (15, (c.y + 100) % 200).isTransparent()) << "value " << c.value;
    }
}

TEST (ImgVerticalSlider, ThumbStaysInsideForARangeOtherThanZeroToOne)
{
    ImgVerticalSlider slider;
    slider.setSize (30, 200);
    slider.setThumbImage (makeFlatPicture (30, 40, juce::Colours::red));
    slider.setRange (0.0, 127.0, 1.0);
    slider.setValue (127.0, juce::dontSendNotification);

    // The thumb follows the value's proportion of the range, so 127 out of 0 ... 127 puts it at
    // the top.
    EXPECT_EQ (slider.getThumbY(), 0);
}

TEST (ImgVerticalSlider, DragUpRaisesTheValueRelativeToThePress)
{
    ImgVerticalSlider slider;
    slider.setSize (30, 200);
    slider.setThumbImage (makeFlatPicture (30, 40, juce::Colours::red));
    slider.setValue (0.5, juce::dontSendNotification);

    // A press near the bottom does not jump the value to the pointer.
    click (slider, { 15.0f, 190.0f });
    EXPECT_DOUBLE_EQ (slider.getValue(), 0.5);

    // 40 pixels up over 160 pixels of travel adds 0.25.
    drag (slider, { 15.0f, 100.0f }, { 15.0f, 60.0f });
    EXPECT_NEAR (slider.getValue(), 0.75, 1.0e-9);
}

TEST (ImgVerticalSlider, MouseEnterBringsItToTheFront)
{
    juce::Component parent;
    ImgVerticalSlider slider;
    juce::Component other;
    parent.addAndMakeVisible (slider);
    parent.addAndMakeVisible (other);
    ASSERT_EQ (parent.getIndexOfChildComponent (&slider), 0);

    slider.mouseEnter (mouseEvent (slider, { 1.0f, 1.0f }, { 1.0f, 1.0f }, false));
    // Higher child indices are in front, so entering moves the slider from index 0 to 1, above the
    // other child.
    EXPECT_EQ (parent.getIndexOfChildComponent (&slider), 1);
}
