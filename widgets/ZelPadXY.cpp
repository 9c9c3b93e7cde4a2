/*
 * Draws a knob picture over a background picture and turns clicks and drags into an x/y pair in 0
 * … 1. moveKnobTo maps the pointer into the travel area and stores the result through setPosition,
 * which clamps it. paint maps the stored pair back through getKnobTopLeft. Both directions use
 * getTravelArea, so the knob's top-left corner can move only over the pad less both margins and
 * the knob's own size.
 */
#include "widgets/ZelPadXY.h"

ZelPadXY::ZelPadXY (const juce::Image& backgroundPicture, const juce::Image& knobPicture, int marginXToUse, int marginYToUse)
    : background (backgroundPicture),
      knob (knobPicture),
      marginX (marginXToUse),
      marginY (marginYToUse)
{
}

ZelPadXY::~ZelPadXY() = default;

void ZelPadXY::setPosition (double x, double y)
{
    positionX = juce::jlimit (0.0, 1.0, x);
    positionY = juce::jlimit (0.0, 1.0, y);
    repaint();
}

juce::Rectangle<int> ZelPadXY::getTravelArea() const
{
    // Each side loses one margin, and the knob's own size is taken off too, with a floor of 0. A
    // 200-pixel pad with margin 10 and a 40-pixel knob gives 200 − 20 − 40 = 140 pixels of travel
    // starting at x = 10.
    return { marginX, marginY,
             juce::jmax (0, getWidth() - 2 * marginX - knob.getWidth()),
             juce::jmax (0, getHeight() - 2 * marginY - knob.getHeight()) };
}

juce::Point<int> ZelPadXY::getKnobTopLeft() const
{
    const auto area = getTravelArea();
    // y is flipped so that 1 puts the knob at the top. With 140 pixels of travel, y = 0.25 gives a
    // top edge of 10 + 0.75 × 140 = 115.
    return { area.getX() + juce::roundToInt (positionX * area.getWidth()),
             area.getY() + juce::roundToInt ((1.0 - positionY) * area.getHeight()) };
}

void ZelPadXY::moveKnobTo (juce::Point<float> pointer)
{
    const auto area = getTravelArea().toFloat();
    // Taking off half the knob size puts the knob's centre, not its corner, under the pointer.
    const auto topLeft = pointer - juce::Point<float> ((float) knob.getWidth(), (float) knob.getHeight()) * 0.5f;

    // A pad no larger than its knob has no travel; the knob then rests in the middle.
    const auto x = area.getWidth() > 0.0f ? (topLeft.x - area.getX()) / area.getWidth() : 0.5f;
    const auto y = area.getHeight() > 0.0f ? 1.0f - (topLeft.y - area.getY()) / area.getHeight() : 0.5f;

    // Drags past the edges are clamped here, so the callback below always gets values in 0 … 1.
    setPosition (x, y);

    if (onPositionChange != nullptr)
        onPositionChange (positionX, positionY);
}

void ZelPadXY::mouseDown (const juce::MouseEvent& e)
{
    moveKnobTo (e.position);
}

void ZelPadXY::mouseDrag (const juce::MouseEvent& e)
{
    moveKnobTo (e.position);
}

void ZelPadXY::paint (juce::Graphics& g)
{
    if (background.isValid())
        g.drawImageAt (background, 0, 0);

    if (knob.isValid())
    {
        const auto topLeft = getKnobTopLeft();
        g.drawImageAt (knob, topLeft.x, topLeft.y);
    }
}
