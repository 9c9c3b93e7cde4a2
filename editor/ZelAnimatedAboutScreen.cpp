/*
 * Draws a layer over the whole plug-in window and animates it. A 40 ms timer advances a sway phase
 * and a hue phase, turns the emblem by a small amount, and repaints. resized fits the emblem path
 * into a square centred on the layer, and paint rotates that placement about the centre before
 * drawing the box of credits on top. A click stops the timer and fades the layer out. The
 * destructor stops the timer and cancels any fade, so neither reaches the object after it is gone.
 */
#include "editor/ZelAnimatedAboutScreen.h"

#include "editor/Emblem.h"
#include "widgets/WidgetAnimations.h"

#include <cmath>

namespace
{
    // 40 ms per frame is 25 frames a second.
    constexpr int frameIntervalMs = 40;
    constexpr int fadeTimeMs = 250;
    // At 0.1 radians a frame, the sway repeats every 2π / 0.1 ≈ 63 frames, about 2.5 s. The hue
    // advances 0.01 a frame, so it cycles every 100 frames, or 4 s.
    constexpr float phaseStep = 0.1f;
    constexpr float hueStepPerPhaseStep = 0.1f;
    // The angle is the running sum of -0.0025·cos(phase), which is about -0.0025/0.1·sin(phase).
    // The emblem therefore swings to roughly -0.025 rad and back, and the angle stays bounded
    // without wrapping.
    constexpr float swayPerFrame = 0.0025f;
    // The emblem's square is 1.5 times the shorter side, so it spills past the nearer edges; a
    // 600×400 window gets a 600-pixel square.
    constexpr float emblemShare = 1.5f;

    constexpr juce::uint32 shadeColour = 0xF0202020;
    constexpr juce::uint8 emblemAlpha = 0xFA;
    constexpr float topBrightness = 74.0f;
    constexpr float bottomBrightness = 202.0f;
    constexpr float saturationNumerator = 10.0f;

    constexpr float boxWidth = 400.0f;
    constexpr float boxHeight = 200.0f;
    constexpr float boxCorner = 10.0f;
    constexpr juce::uint32 boxColour = 0xE0606666;
    constexpr juce::uint32 aboutTextColour = 0xFFF0F0FA;
    constexpr float aboutTextHeight = 20.0f;

    /** The emblem's colour at one edge of the screen: the darker, the more saturated. */
    juce::Colour emblemShade (float hue, float brightness)
    {
        // Saturation falls as brightness rises: the top edge gets 10/74 ≈ 0.14 at value 74/255 ≈
        // 0.29, and the bottom edge gets 10/202 ≈ 0.05 at about 0.79.
        return juce::Colour::fromHSV (hue, saturationNumerator / brightness, brightness / 255.0f, 1.0f)
            .withAlpha (emblemAlpha);
    }
}

ZelAnimatedAboutScreen::ZelAnimatedAboutScreen()
    : emblem (Emblem::createPath())
{
}

ZelAnimatedAboutScreen::~ZelAnimatedAboutScreen()
{
    stopTimer();
    juce::Desktop::getInstance().getAnimator().cancelAnimation (this, false);
}

juce::String ZelAnimatedAboutScreen::createAboutText()
{
    return juce::String ("\n")
         + "Corvane - physical-model brass instrument\n"
         + "by Brindlework\n"
         + "https://brindlework.org\n"
         + "Licence: GPL-3.0-or-later\n"
         + "\n"
         + "Version: " + JucePlugin_VersionString
         + " - build date: " + juce::Time::getCompilationDate().toString (true, false) + " ";
}

void ZelAnimatedAboutScreen::showOver (juce::Component& editor)
{
    auto* window = editor.getTopLevelComponent();

    // The layer takes the top-level window's whole area. addChildComponent leaves it hidden until
    // something makes it visible.
    setBounds (window->getLocalBounds());
    window->addChildComponent (this);
    // The text is rebuilt on each opening, after the layer has been added.
    aboutText = createAboutText();

    // Raised above the editor's other children without taking keyboard focus.
    toFront (false);
    startTimer (frameIntervalMs);
    WidgetAnimations::fadeIn (*this, fadeTimeMs);
}

void ZelAnimatedAboutScreen::timerCallback()
{
    advanceAnimation();
}

/** The turn accumulates a cosine, so the emblem swings to one side and back again. */
void ZelAnimatedAboutScreen::advanceAnimation()
{
    // Both phases wrap, so they stay small however long the screen stays open.
    swayPhase = std::fmod (swayPhase + phaseStep, juce::MathConstants<float>::twoPi);
    huePhase = std::fmod (huePhase + phaseStep * hueStepPerPhaseStep, 1.0f);
    emblemAngle -= swayPerFrame * std::cos (swayPhase);
    repaint();
}

void ZelAnimatedAboutScreen::resized()
{
    const auto side = emblemShare * (float) juce::jmin (getWidth(), getHeight());
    const auto area = juce::Rectangle<float> (side, side).withCentre (getLocalBounds().getCentre().toFloat());
    // Proportions are kept; paint adds the rotation on top of this transform on every frame.
    emblemPlacement = emblem.getTransformToScaleToFit (area, true);
}

void ZelAnimatedAboutScreen::paint (juce::Graphics& g)
{
    const auto centre = getLocalBounds().getCentre();
    const auto cx = (float) centre.x;
    const auto cy = (float) centre.y;

    g.fillAll (juce::Colour (shadeColour));

    // The gradient runs from the top to the bottom of the layer, not of the emblem, so the colour
    // follows screen height as the emblem turns.
    g.setGradientFill (juce::ColourGradient (emblemShade (huePhase, topBrightness), 0.0f, 0.0f,
                                             emblemShade (huePhase, bottomBrightness), 0.0f, (float) getHeight(),
                                             false));
    g.fillPath (emblem, emblemPlacement.rotated (emblemAngle, cx, cy));

    // The box keeps its fixed 400×200 size, centred, whatever the window's size.
    const auto box = juce::Rectangle<float> (cx - boxWidth / 2.0f, cy - boxHeight / 2.0f, boxWidth, boxHeight);
    g.setColour (juce::Colour (boxColour));
    g.fillRoundedRectangle (box, boxCorner);

    g.setColour (juce::Colour (aboutTextColour));
    g.setFont (aboutTextHeight);
    // Up to 10 lines; drawFittedText squashes the text to fit the box if needed.
    g.drawFittedText (aboutText, box.toNearestInt(), juce::Justification::centred, 10);
}

void ZelAnimatedAboutScreen::mouseDown (const juce::MouseEvent&)
{
    stopTimer();
    // Any fade still running is cancelled first, so the fade-out is the only one acting on the
    // layer.
    juce::Desktop::getInstance().getAnimator().cancelAnimation (this, false);
    WidgetAnimations::fadeOut (*this, fadeTimeMs);
}
