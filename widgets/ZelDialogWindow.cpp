/*
 * A fixed-size dialog whose show call sets the type, texts and result callable, lays out the
 * buttons for that type and fades the dialog in. The timer runs only for the notice, to shrink its
 * title bar until it dismisses itself, and for the busy form, to swing a pendulum. OK, Cancel,
 * Return and Escape all pass through answer, which fades the dialog out before calling back;
 * dismiss on its own never calls back.
 */
#include "widgets/ZelDialogWindow.h"

#include "widgets/WidgetColours.h"

#include <cmath>

namespace
{
    constexpr int dialogWidth = 400;
    constexpr int dialogHeight = 200;
    constexpr int stepDivisor = 150;
    constexpr int fadeTimeMs = 150;
    constexpr int noticeTickMs = 33;
    constexpr int busyTickMs = 40;
    constexpr float busyPhaseStep = 0.2f;

    constexpr int buttonWidth = 120;
    constexpr int buttonHeight = 30;
    constexpr int buttonBottomGap = 40;
    constexpr int buttonSideGap = 40;

    constexpr float cornerSize = 5.0f;
    constexpr float titleBarHeight = 30.0f;
    constexpr float titleFontHeight = 22.0f;
    constexpr float messageFontHeight = 16.0f;
    constexpr int messageX = 10;
    constexpr int messageBaseline = 60;

    constexpr float pendulumPivotY = 100.0f;
    constexpr float pendulumThickness = 5.0f;
    constexpr float pendulumBobSize = 40.0f;

    const juce::Colour errorBackground { 0xFAC02020 };
    const juce::Colour dialogText { 0xFFFAFAFA };
    const juce::Colour noticeBar { 0x80FFFFFF };
}

//==============================================================================
ZelDialogWindow::ZelDialogWindow()
{
    setSize (dialogWidth, dialogHeight);
    // Integer division makes the step 400 / 150 = 2 px per tick.
    step = (float) (getWidth() / stepDivisor);

    addKeyListener (this);
    setWantsKeyboardFocus (true);

    addAndMakeVisible (okButton);
    addChildComponent (cancelButton);
    // Cancel is placed once, at the right; OK moves by type in layOutButtons.
    cancelButton.setBounds (getWidth() - buttonWidth - buttonSideGap, getHeight() - buttonBottomGap, buttonWidth, buttonHeight);

    okButton.onClick = [this] (const juce::MouseEvent&) { answer (true); };
    cancelButton.onClick = [this] (const juce::MouseEvent&) { answer (false); };
}

ZelDialogWindow::~ZelDialogWindow()
{
    removeKeyListener (this);
}

void ZelDialogWindow::answer (bool confirmed)
{
    dismiss();

    if (onResult != nullptr)
        onResult (confirmed);
}

void ZelDialogWindow::layOutButtons()
{
    const auto buttonY = getHeight() - buttonBottomGap;

    // A question shows OK at the left and Cancel at the right. The busy form has no buttons, so
    // only Return, Escape or dismiss can close it. Every other type gets a single centred OK.
    if (type == question)
    {
        okButton.setBounds (buttonSideGap, buttonY, buttonWidth, buttonHeight);
        cancelButton.setVisible (true);
    }
    else if (type == busy)
    {
        okButton.setVisible (false);
        cancelButton.setVisible (false);
    }
    else
    {
        okButton.setBounds ((getWidth() - buttonWidth) / 2, buttonY, buttonWidth, buttonHeight);
        cancelButton.setVisible (false);
    }
}

void ZelDialogWindow::show (int dialogType, const juce::String& dialogTitle, const juce::String& dialogMessage,
                            std::function<void (bool)> resultCallback)
{
    // The lock lets a background thread raise the dialog.
    const juce::MessageManagerLock lock;

    type = dialogType;
    title = dialogTitle;
    message = dialogMessage;
    onResult = std::move (resultCallback);
    phase = 0.0f;
    background = findColour (juce::AlertWindow::backgroundColourId);
    // This is the accessibility description, the title and message joined into one string.
    setDescription ("Alert window: " + title + "Text: " + message);

    okButton.setVisible (true);

    // A dialog still modal from a previous show leaves that state first, so the enter below starts
    // afresh.
    if (isCurrentlyModal())
        exitModalState (0);

    // This stops any timer left from the previous type before the new one starts its own.
    stopTimer();
    layOutButtons();

    if (type == error)
        background = errorBackground;
    else if (type == notice)
        startTimer (noticeTickMs);
    else if (type == busy)
        startTimer (busyTickMs);

    repaint();
    centreWithSize (getWidth(), getHeight());
    juce::Desktop::getInstance().getAnimator().fadeIn (this, fadeTimeMs);
    toFront (true);

    // Entering the modal state with focus taken also lets keyPressed receive Return and Escape.
    if (modal && ! isCurrentlyModal())
        enterModalState (true);
}

void ZelDialogWindow::dismiss()
{
    const juce::MessageManagerLock lock;

    // The framework's fade-out animates a proxy image when showing and hides the dialog at once.
    juce::Desktop::getInstance().getAnimator().fadeOut (this, fadeTimeMs);

    if (isCurrentlyModal())
        exitModalState (0);

    stopTimer();
}

void ZelDialogWindow::timerCallback()
{
    if (type == notice)
    {
        phase += step;

        // A notice lasts 400 px / 2 px = 200 ticks of 33 ms, about 6.6 seconds.
        if (phase >= (float) getWidth())
        {
            stopTimer();
            dismiss();
        }
    }
    else if (type == busy)
    {
        phase += busyPhaseStep;

        // The phase wraps from just above pi back by two pi, staying near (-pi, pi] while sin
        // repeats unchanged.
        if (phase > juce::MathConstants<float>::pi)
            phase -= juce::MathConstants<float>::twoPi;
    }

    repaint();
}

bool ZelDialogWindow::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    const auto isReturn = key.getKeyCode() == juce::KeyPress::returnKey;
    const auto isEscape = key.getKeyCode() == juce::KeyPress::escapeKey;
    const auto hasModifier = key.getModifiers().isAnyModifierKeyDown();

    // Only unmodified Return or Escape counts: Return answers true and Escape false.
    if ((isReturn || isEscape) && ! hasModifier)
        answer (isReturn);

    // Left unhandled so that the editor's own key handling still sees the key.
    return false;
}

void ZelDialogWindow::mouseDown (const juce::MouseEvent& event)
{
    toFront (true);

    if (draggable)
        dragger.startDraggingComponent (this, event);
}

void ZelDialogWindow::mouseDrag (const juce::MouseEvent& event)
{
    // No constrainer is passed, so the dialog can be dragged past the edges of its parent.
    if (draggable)
        dragger.dragComponent (this, event, nullptr);
}

void ZelDialogWindow::paint (juce::Graphics& g)
{
    const auto width = (float) getWidth();
    const auto height = (float) getHeight();

    g.setColour (background);
    g.fillRoundedRectangle (0.0f, 0.0f, width, height, cornerSize);

    g.setColour (WidgetColours::lightGrey);
    g.fillRoundedRectangle (2.0f, 2.0f, width - 4.0f, titleBarHeight, cornerSize);

    g.setColour (dialogText);
    g.setFont (titleFontHeight);
    g.drawText (title, juce::Rectangle<float> (6.0f, 4.0f, width - 12.0f, titleBarHeight),
                juce::Justification::centredLeft, true);

    if (type == busy)
    {
        const auto swing = std::sin (phase);
        // The bob swings 20% of half the width either side of centre, 200 ± 40 px at width 400,
        // and rises 10 px at each extreme, from y 180 to 170.
        const auto bob = juce::Point<float> ((0.2f * swing + 1.0f) * width / 2.0f, (height - 20.0f) - 10.0f * swing * swing);

        g.setColour (dialogText);
        g.drawLine ({ { width / 2.0f, pendulumPivotY }, bob }, pendulumThickness);
        g.fillEllipse (juce::Rectangle<float> (pendulumBobSize, pendulumBobSize).withCentre (bob));
    }
    else if (type == notice && width - phase > 0.0f)
    {
        // The bar shrinks as the notice's time runs out.
        g.setColour (noticeBar);
        // The bar starts the full width and loses 2 px a tick: at phase 100 it is 300 px wide.
        g.fillRoundedRectangle (2.0f, 2.0f, width - phase, titleBarHeight, cornerSize);
    }

    g.setColour (dialogText);
    g.setFont (messageFontHeight);
    g.drawMultiLineText (message, messageX, messageBaseline, getWidth() - 2 * messageX, juce::Justification::left);
}
