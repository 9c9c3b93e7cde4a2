#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The two-position switch of the skin: an 80-pixel rocker whose lit half carries the text of
    the current state. It toggles on release so that a press alone never changes a parameter.
    Message thread only.
*/
class ZelRockerSwitch : public juce::ToggleButton
{
public:
    explicit ZelRockerSwitch (const juce::String& caption);
    ~ZelRockerSwitch() override;

    void mouseUp (const juce::MouseEvent& event) override;
    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    /** Replaces the texts of the lit half, such as "NO" / "YES" or "W" / "S". */
    void setStateTexts (const juce::String& newOffText, const juce::String& newOnText);

    /** The state text's font height for a switch of the given height: it grows with the
        switch but never past 15. */
    static float stateFontHeight (int height);

private:
    juce::String offText { "OFF" };
    juce::String onText { "ON" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZelRockerSwitch)
};
