#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "widgets/SquareButton.h"

#include <functional>

/** A 400 x 200 message box that lives inside the editor window rather than in a window of
    its own: information, a notice that closes itself, an error, a question and a busy
    indicator. It fades in and out and reports the answer through onResult.

    show() and dismiss() take the message-manager lock, so a background thread may raise a
    dialog; everything else runs on the message thread.
*/
class ZelDialogWindow : public juce::Component,
                        public juce::KeyListener,
                        public juce::Timer
{
public:
    enum Type
    {
        information = 0,
        notice = 1,
        error = 2,
        question = 3,
        busy = 4
    };

    ZelDialogWindow();
    ~ZelDialogWindow() override;

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;

    using juce::Component::keyPressed;
    bool keyPressed (const juce::KeyPress& key, juce::Component* originatingComponent) override;

    /** Raises the dialog; the callable gets true for OK or Return, false for Cancel or Escape. */
    void show (int dialogType, const juce::String& dialogTitle, const juce::String& dialogMessage,
               std::function<void (bool)> resultCallback);

    /** Fades the dialog out without calling back. */
    void dismiss();

    void setDraggable (bool shouldBeDraggable) noexcept { draggable = shouldBeDraggable; }
    void setModal (bool shouldBeModal) noexcept { modal = shouldBeModal; }

    /** Advances the shrinking bar of a notice or the pendulum of the busy form; the timer's
        only work, on the message thread. */
    void timerCallback() override;

private:
    void answer (bool confirmed);
    void layOutButtons();

    SquareButton okButton { "OK", SquareButton::pushMode };
    SquareButton cancelButton { "Cancel", SquareButton::pushMode };
    int type = -1;
    juce::String title;
    juce::String message;
    juce::Colour background;
    bool draggable = false;
    bool modal = true;
    float phase = 0.0f;
    float step = 2.0f;
    std::function<void (bool)> onResult;
    juce::ComponentDragger dragger;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZelDialogWindow)
};
