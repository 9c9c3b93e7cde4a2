/*
 * A horizontal slider with no text box and no mouse-wheel control, drawn entirely in paint from
 * the size fixed in the constructor. In touch mode, mouseDrag checks each drag through
 * acceptsTouchDrag, which decides once per gesture between the slider and an enclosing viewport.
 * mouseUp resets that decision for the next gesture.
 */
#include "widgets/ZelCustomSlider.h"

namespace
{
    constexpr float cornerSize = 5.0f;
    constexpr int thumbInset = 2;
}

ZelCustomSlider::ZelCustomSlider (int width, int height, bool isMobileStyle)
{
    setSize (width, height);
    mobileStyle = isMobileStyle;
    trackWidth = width;
    // The thumb is 4 px shorter than the slider, leaving a 2 px inset above and below; a 20 px
    // high slider gets a 16 px thumb.
    thumbWidth = height - 2 * thumbInset;

    setSliderStyle (juce::Slider::LinearHorizontal);
    setSliderSnapsToMousePosition (false);
    setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    setScrollWheelEnabled (false);

    setColour (juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack);
    setColour (juce::Slider::textBoxBackgroundColourId, juce::Colours::transparentBlack);
}

ZelCustomSlider::~ZelCustomSlider() = default;

void ZelCustomSlider::setSliderColour (juce::Colour newColour)
{
    sliderColour = newColour;
    repaint();
}

bool ZelCustomSlider::acceptsTouchDrag (const juce::MouseEvent& event)
{
    // The decision is made once per gesture: after a refusal or an acceptance, later drag events
    // return the stored result until mouseUp resets it.
    if (dragState == DragState::undecided)
    {
        // Vertical first: a drag that crosses both thresholds at once belongs to the enclosing view.
        if (std::abs (event.getDistanceFromDragStartY()) > dragThreshold)
        {
            dragState = DragState::refused;
            return false;
        }

        // Movement of 2 px or less in both directions leaves the drag undecided, so the next event
        // decides again.
        if (std::abs (event.getDistanceFromDragStartX()) <= dragThreshold)
            return false;

        // This tells an enclosing viewport to stop scrolling for this drag so the value can move.
        setViewportIgnoreDragFlag (true);
        dragState = DragState::accepted;
    }

    return dragState == DragState::accepted;
}

void ZelCustomSlider::mouseDrag (const juce::MouseEvent& event)
{
    if (mobileStyle && ! acceptsTouchDrag (event))
        return;

    juce::Slider::mouseDrag (event);
}

void ZelCustomSlider::mouseUp (const juce::MouseEvent& event)
{
    if (mobileStyle)
    {
        setViewportIgnoreDragFlag (false);
        dragState = DragState::undecided;
    }

    juce::Slider::mouseUp (event);
}

void ZelCustomSlider::paint (juce::Graphics& g)
{
    const auto height = (float) getHeight();
    const auto track = juce::Rectangle<float> (0.0f, 0.0f, (float) trackWidth, height);

    g.setColour (WidgetColours::quarterBrightness (sliderColour));
    g.fillRoundedRectangle (track, cornerSize);

    // A range may start below 0 (a curve from soft to loud): the thumb sits at the value's
    // proportion of the whole range.
    const auto travel = (float) (trackWidth - thumbWidth - 2 * thumbInset);
    // With width 80 and height 20, travel is 80 - 16 - 4 = 60, so a value halfway through the
    // range puts the thumb at 2 + 30 = 32.
    const auto proportion = (getValue() - getMinimum()) / (getMaximum() - getMinimum());
    const auto thumbX = (float) thumbInset + travel * (float) proportion;

    g.setColour (sliderColour);
    g.fillRoundedRectangle ({ thumbX, (float) thumbInset, (float) thumbWidth, height - (float) (2 * thumbInset) },
                            cornerSize);

    // The outline is drawn after the thumb, in the thumb's colour, so it frames both thumb and
    // track.
    g.drawRoundedRectangle (track, cornerSize, 1.0f);
}
