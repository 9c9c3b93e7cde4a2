#include "widgets/ImgVerticalSlider.h"

ImgVerticalSlider::ImgVerticalSlider()
{
    setSliderStyle (LinearVertical);
    setTextBoxStyle (NoTextBox, false, 0, 0);
    setRange (0.0, 1.0);
    setSliderSnapsToMousePosition (false);
}

ImgVerticalSlider::~ImgVerticalSlider() = default;

void ImgVerticalSlider::setThumbImage (const juce::Image& picture)
{
    thumb = picture;
    travel = getHeight() - picture.getHeight();

    // A thumb as tall as the slider has no travel; the framework needs a positive distance.
    if (travel > 0)
        setMouseDragSensitivity (travel);

    repaint();
}

int ImgVerticalSlider::getThumbY()
{
    // The proportion equals the value in the default 0 … 1 range and keeps the thumb inside
    // the slider for any other range the skin gives.
    return juce::roundToInt (travel * (1.0 - valueToProportionOfLength (getValue())));
}

void ImgVerticalSlider::mouseEnter (const juce::MouseEvent& e)
{
    toFront (false);
    juce::Slider::mouseEnter (e);
}

void ImgVerticalSlider::paint (juce::Graphics& g)
{
    if (thumb.isValid())
        g.drawImageAt (thumb, 0, getThumbY());
}
