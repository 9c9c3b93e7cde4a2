/*
 * Checks the about screen shown over an editor that sits inside a wrapper inside a host window. It
 * must attach to that outer window rather than the editor, cover it, come to the front and fade
 * in. It must also carry the expected text, hide on a click while staying attached, and move its
 * emblem and hue one animation step at a time. Each test gets a fresh fixture, so the screen
 * starts unshown with its animation at the first step.
 */
#include <gtest/gtest.h>

#include "editor/ZelAnimatedAboutScreen.h"
#include "tests/editor/MouseClicks.h"
#include "widgets/WidgetAnimations.h"

namespace
{
/** A host window holding the editor somewhere inside it. */
class AboutScreen : public testing::Test
{
protected:
    // The wrapper and the editor are both offset from their parents, so an about screen that
    // copied the editor's bounds or parent would fail the bounds and parent checks below.
    AboutScreen()
    {
        window.setSize (1200, 500);
        window.addAndMakeVisible (wrapper);
        wrapper.setBounds (50, 20, 1100, 450);
        wrapper.addAndMakeVisible (editor);
        editor.setBounds (10, 10, 1024, 384);
    }

    juce::Component window, wrapper, editor;
    // Declared after the components, so it is destroyed before the window it gets attached to.
    ZelAnimatedAboutScreen about;
};
} // namespace

TEST_F (AboutScreen, CoversTheWholeWindowAndFadesIn)
{
    about.showOver (editor);

    EXPECT_EQ (about.getParentComponent(), &window);
    EXPECT_EQ (about.getBounds(), window.getLocalBounds());
    EXPECT_EQ (window.getChildren().getLast(), &about) << "in front of everything else";
    EXPECT_TRUE (about.isVisible());
    // Straight after showOver the fade is still running, which is why the alpha is still below
    // one.
    EXPECT_TRUE (WidgetAnimations::isMoving (about));
    EXPECT_LT (about.getAlpha(), 1.0f);
}

TEST_F (AboutScreen, NamesTheProductMakerLicenceAndVersion)
{
    about.showOver (editor);
    const auto& text = about.getAboutText();

    EXPECT_TRUE (text.startsWith ("\n"));
    EXPECT_TRUE (text.endsWith (" "));

    for (const auto* expected : { "Corvane", "Brindlework", "GPL-3.0-or-later", "\n\nVersion: 1.0.0 - build date: " })
        EXPECT_TRUE (text.contains (expected)) << expected;

    EXPECT_TRUE (text.contains (juce::Time::getCompilationDate().toString (true, false)));
}

TEST_F (AboutScreen, AClickFadesItOutButTheEditorStillOwnsIt)
{
    about.showOver (editor);
    about.mouseDown (leftClickOn (about));

    EXPECT_FALSE (about.isVisible());
    // Hiding must not detach it: it stays a child of the window and can be shown again without
    // being re-added.
    EXPECT_EQ (about.getParentComponent(), &window);
}

TEST_F (AboutScreen, TheEmblemSwaysToOneSideAndBackWhileTheColoursCycle)
{
    // At 0.1 per step, one full turn takes 2π / 0.1 ≈ 62.8 steps, rounded to 63. After that many
    // steps the angle must be back within a tenth of its largest swing.
    const auto stepsPerSway = (int) std::round (juce::MathConstants<float>::twoPi / 0.1f);
    auto furthest = 0.0f;
    auto highestHue = 0.0f;

    for (int step = 0; step < stepsPerSway; ++step)
    {
        about.advanceAnimation();
        furthest = juce::jmax (furthest, std::abs (about.getEmblemAngle()));
        highestHue = juce::jmax (highestHue, about.getHuePhase());
    }

    EXPECT_GT (furthest, 0.02f);
    EXPECT_LT (std::abs (about.getEmblemAngle()), 0.1f * furthest);

    for (int step = 0; step < 100; ++step)
    {
        about.advanceAnimation();
        highestHue = juce::jmax (highestHue, about.getHuePhase());
    }

    // After 163 steps in all, the hue phase has come near the top of its range but never reached
    // 1, so it wraps within [0, 1).
    EXPECT_GT (highestHue, 0.95f);
    EXPECT_LT (highestHue, 1.0f);
}
