#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The about screen: a layer over the whole plug-in window with the emblem swaying in slowly
    changing colours behind a box of credits and the version. Any click fades it out; it stays
    owned by the editor until the next opening or until the editor closes. Message thread. */
class ZelAnimatedAboutScreen : public juce::Component,
                               private juce::Timer
{
public:
    ZelAnimatedAboutScreen();
    ~ZelAnimatedAboutScreen() override;

    /** Covers the window that holds `editor`, from its top-most ancestor, and fades in. */
    void showOver (juce::Component& editor);

    /** Product, maker, web address and licence, then the version and the build date. */
    static juce::String createAboutText();

    const juce::String& getAboutText() const noexcept { return aboutText; }

    /** One 40 ms step of the sway and the colour cycle. */
    void advanceAnimation();

    /** How far the emblem has turned from upright, in radians. */
    float getEmblemAngle() const noexcept { return emblemAngle; }
    float getHuePhase() const noexcept { return huePhase; }

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent& e) override;

private:
    void timerCallback() override;

    juce::String aboutText;
    const juce::Path emblem;
    juce::AffineTransform emblemPlacement;
    float swayPhase = 0.0f;
    float huePhase = 0.0f;
    float emblemAngle = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZelAnimatedAboutScreen)
};
