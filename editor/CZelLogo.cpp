/*
 * Draws the logo as three rounded square frames with a letter each, and the emblem path scaled
 * into the last frame. Colour and tilt are set directly or both derived from an output level, and
 * each setter repaints.
 */
#include "editor/CZelLogo.h"

#include "editor/Emblem.h"

#include <cmath>

namespace
{
    constexpr const char* letters[] = { "Z", "e", "l" };
    constexpr float frameOrigin = 2.0f;
    constexpr float frameGap = 4.0f;
    constexpr float letterHeightDivisor = 1.75f;

    constexpr float quietComponent = 0.35f;
    constexpr float loudestBlue = 0.5f;
    constexpr float tiltPerLevel = 0.05f;
}

CZelLogo::CZelLogo()
    : emblem (Emblem::createPath())
{
}

void CZelLogo::setLogoColour (juce::Colour newColour)
{
    colour = newColour;
    repaint();
}

void CZelLogo::setTilt (float radians)
{
    tilt = radians;
    repaint();
}

void CZelLogo::showOutputLevel (float level)
{
    colour = colourForLevel (level);
    tilt = tiltForLevel (level);
    repaint();
}

juce::Colour CZelLogo::colourForLevel (float level)
{
    // Level 0 gives grey (0.35, 0.35, 0.35); level 1 gives red 1 and blue sin 2 ≈ 0.91, clamped to
    // 0.5.
    return juce::Colour::fromFloatRGBA (juce::jlimit (quietComponent, 1.0f, level),
                                        quietComponent,
                                        juce::jlimit (quietComponent, loudestBlue, std::sin (2.0f * level)),
                                        1.0f);
}

float CZelLogo::tiltForLevel (float level)
{
    // A level of 1 tilts the emblem by 0.05 radians.
    return tiltPerLevel * level;
}

void CZelLogo::paint (juce::Graphics& g)
{
    const auto width = (float) getWidth();
    // For a width of 150: side 46, frames at x 2, 52 and 102, corner 3.75, thickness 1.
    const auto side = width / 3.0f - frameGap;
    const auto corner = width / 40.0f;
    const auto thickness = juce::jmax (1.0f, width / 200.0f);

    g.setColour (colour);
    g.setFont (juce::Font (side / letterHeightDivisor, juce::Font::bold));

    for (int i = 0; i < 3; ++i)
    {
        const juce::Rectangle<float> frame (frameOrigin + (float) i * (side + frameGap), frameOrigin, side, side);
        g.drawRoundedRectangle (frame, corner, thickness);
        g.drawText (letters[i], frame.reduced (2.0f * thickness), juce::Justification::topLeft, false);
    }

    // The emblem sits in the lower right quarter of the last frame.
    const auto emblemSide = side / 2.0f - 2.0f;
    // For side 46 this is a 21-unit square at (125, 25).
    const juce::Rectangle<float> emblemArea (2.5f * side + 10.0f, side / 2.0f + 2.0f, emblemSide, emblemSide);
    auto placement = emblem.getTransformToScaleToFit (emblemArea, true);

    if (tilt > 0.0f)
        placement = placement.rotated (tilt, emblemArea.getCentreX(), emblemArea.getCentreY());

    g.fillPath (emblem, placement);
}

void CZelLogo::mouseUp (const juce::MouseEvent&)
{
    if (onClick != nullptr)
        onClick();
}
