#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The flat button of the in-window dialogs: a push button, or a toggle whose face turns light
    while it is on.

    It acts on release only, and not at all when it or an ancestor is disabled or when the
    pointer was dragged since the press. Message thread only.
*/
class SquareButton : public juce::Button
{
public:
    enum Mode
    {
        toggleMode = 0,
        pushMode = 1
    };

    SquareButton (const juce::String& buttonText, int modeToUse);
    ~SquareButton() override;

    /** Raised on every accepted release, after a toggle has changed its state. Hides the
        framework button's own callback on purpose: the dialogs want the mouse event. */
    std::function<void (const juce::MouseEvent&)> onClick;

    /** 0 toggles, 1 pushes; a push button shows the pointing hand. */
    void setMode (int newMode);
    int getMode() const noexcept                      { return mode; }

    void setOn (bool shouldBeOn);
    bool isSwitchedOn() const noexcept                { return isOn; }

    /** A picture drawn in the square at the left end of the face. */
    void setIcon (const juce::Image& newIcon);

    void setStateTexts (const juce::String& newOffText, const juce::String& newOnText);

    /** The caption's font height for the current height: 0.6 of it, at most 14. */
    float getTextHeight() const noexcept;

    void mouseUp (const juce::MouseEvent& e) override;
    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    int mode = toggleMode;
    bool isOn = false;
    juce::Image icon;
    juce::String onText, offText;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SquareButton)
};
