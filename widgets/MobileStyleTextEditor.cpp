/*
 * Builds a full-panel overlay for entering a short text, made of a caption, a hint, a field with a
 * painted clear mark and an OK button over a black fill. show lays out and fills these parts,
 * fades the overlay in and focuses the field after a delay. Return and OK go through confirm,
 * which hands the text to onDone and fades out. Escape and a release outside the field go through
 * cancel, which fades out without onDone. The clear mark is no child component: the field paints
 * it and tests its own releases against the stored area.
 */
#include "widgets/MobileStyleTextEditor.h"

#include <cmath>

namespace
{
    constexpr float fieldFontPerPixel = 0.85f;
    constexpr float hintFontHeight = 15.0f;
    constexpr int hintHeight = 160;
    constexpr int focusDelayMs = 250;
    constexpr int fadeTimeMs = 200;
    constexpr int okButtonGap = 5;
    constexpr int okButtonWidth = 80;

    constexpr float captionCentreX = 0.5f;
    constexpr float captionCentreY = 0.05f;
    constexpr float fieldCentreX = 0.46f;
    constexpr float fieldCentreY = 0.16f;
    constexpr float hintCentreX = 0.5f;
    constexpr float hintCentreY = 0.25f;

    constexpr int clearMarkInset = 6;
    constexpr float clearCrossInset = 5.0f;
    constexpr float clearCrossThickness = 1.5f;
    constexpr juce::uint8 clearMarkAlpha = 0x59;

    /** A label that shows a text at its own width and lets clicks through to the overlay. */
    void placeTextLabel (juce::Label& label, const juce::String& labelText, const juce::Font& font, int height,
                         float centreX, float centreY)
    {
        label.setText (labelText, juce::dontSendNotification);
        label.setFont (font);
        // The label is exactly as wide as the text in that font, rounded up, so centring the label
        // centres the text.
        label.setSize ((int) std::ceil (font.getStringWidthFloat (labelText)), height);
        label.setCentreRelative (centreX, centreY);
        // Otherwise the labels would swallow releases meant for the overlay's mouseUp, which
        // cancels on any release outside the field.
        label.setInterceptsMouseClicks (false, false);
    }
}

//==============================================================================
MobileStyleTextEditor::TextEditorWithClearButton::TextEditorWithClearButton() = default;

MobileStyleTextEditor::TextEditorWithClearButton::~TextEditorWithClearButton() = default;

void MobileStyleTextEditor::TextEditorWithClearButton::resized()
{
    const auto height = getHeight();
    // The mark is a square at the right end, 6 pixels inside the field's height on each side.
    // Example: height 30 gives an 18-pixel circle at x = width − 24, y = 6. Heights under 12 give
    // size 0.
    const auto markSize = (float) juce::jmax (height - 2 * clearMarkInset, 0);
    clearArea = { (float) (getWidth() - height + clearMarkInset), (float) clearMarkInset, markSize, markSize };

    juce::TextEditor::resized();
}

void MobileStyleTextEditor::TextEditorWithClearButton::paint (juce::Graphics& g)
{
    // The background goes first: painted last, as the framework's editor would, it hides the mark.
    getLookAndFeel().fillTextEditorBackground (g, getWidth(), getHeight(), *this);

    // The circle contrasts with the field background at reduced alpha, and the cross then
    // contrasts with the circle.
    const auto markColour = findColour (juce::TextEditor::backgroundColourId).contrasting().withAlpha (clearMarkAlpha);
    g.setColour (markColour);
    g.fillEllipse (clearArea);

    const auto cross = clearArea.reduced (clearCrossInset);
    g.setColour (markColour.contrasting());
    g.drawLine ({ cross.getTopLeft(), cross.getBottomRight() }, clearCrossThickness);
    g.drawLine ({ cross.getBottomLeft(), cross.getTopRight() }, clearCrossThickness);
}

void MobileStyleTextEditor::TextEditorWithClearButton::mouseUp (const juce::MouseEvent& event)
{
    // A release on the mark clears the text and is still passed on, so the framework finishes its
    // own mouse handling.
    if (clearArea.contains (event.position))
        clear();

    juce::TextEditor::mouseUp (event);
}

//==============================================================================
MobileStyleTextEditor::MobileStyleTextEditor (int maximumLength, const juce::String& allowedInput)
    : maxLength (maximumLength),
      allowedCharacters (allowedInput)
{
    setColour (juce::Label::backgroundColourId, juce::Colours::black);
    setColour (juce::Label::textColourId, juce::Colours::white);

    // The hint is the only child visible from construction; the caption and field appear in show.
    addChildComponent (caption);
    addChildComponent (hint);
    addChildComponent (editor);
    hint.setVisible (true);

    // Return and Escape take the same paths as the OK button and a release outside the field.
    editor.onReturnKey = [this] { confirm(); };
    editor.onEscapeKey = [this] { cancel(); };
}

MobileStyleTextEditor::~MobileStyleTextEditor() = default;

void MobileStyleTextEditor::show (bool visible, const juce::String& captionText, const juce::String& initialText,
                                  int fieldWidth, int height)
{
    // Hiding ignores the other arguments.
    if (! visible)
    {
        fadeOut();
        return;
    }

    // Example: height 40 gives a 34-pixel font for both the caption and the field.
    const auto font = juce::Font (fieldFontPerPixel * (float) height);
    const auto background = findColour (juce::Label::backgroundColourId);

    caption.setVisible (true);
    placeTextLabel (caption, captionText, font, height, captionCentreX, captionCentreY);

    editor.setVisible (true);
    // The limits given at construction are applied again on every show.
    editor.setInputRestrictions (maxLength, allowedCharacters);
    editor.setSize (fieldWidth, height);
    editor.applyFontToAllText (font);
    editor.setCentreRelative (fieldCentreX, fieldCentreY);
    editor.setColour (juce::TextEditor::backgroundColourId, background);
    editor.setColour (juce::TextEditor::textColourId, background.contrasting (1.0f));
    editor.setText (initialText, false);

    // The overlay is still fading in; focus now would be lost to the component under it.
    juce::Timer::callAfterDelay (focusDelayMs, [safeThis = juce::Component::SafePointer<MobileStyleTextEditor> (this)]
    {
        // If the overlay is deleted before the delay ends, the SafePointer is null and the
        // callback does nothing.
        if (safeThis != nullptr)
        {
            safeThis->editor.setVisible (true);
            safeThis->editor.grabKeyboardFocus();
        }
    });

    // Each show replaces the OK button, deleting the previous one through the unique_ptr, and
    // places the new one 5 pixels right of the field at the field's top and height.
    okButton = std::make_unique<juce::TextButton> ("OK");
    addAndMakeVisible (*okButton);
    okButton->setBounds (editor.getRight() + okButtonGap, editor.getY(), okButtonWidth, height);
    okButton->setColour (juce::TextButton::buttonColourId, background);
    okButton->onClick = [this] { confirm(); };

    juce::Desktop::getInstance().getAnimator().fadeIn (this, fadeTimeMs);
}

void MobileStyleTextEditor::setHint (const juce::String& hintText)
{
    placeTextLabel (hint, hintText, juce::Font (hintFontHeight, juce::Font::italic), hintHeight, hintCentreX, hintCentreY);
}

void MobileStyleTextEditor::confirm()
{
    // onDone may delete this overlay; the pointer taken before the call tells whether fadeOut can
    // still run.
    const juce::Component::SafePointer<MobileStyleTextEditor> safeThis (this);

    if (onDone != nullptr)
        onDone (editor.getText());

    if (safeThis != nullptr)
        fadeOut();
}

void MobileStyleTextEditor::cancel()
{
    fadeOut();
}

void MobileStyleTextEditor::fadeOut()
{
    juce::Desktop::getInstance().getAnimator().fadeOut (this, fadeTimeMs);
}

void MobileStyleTextEditor::mouseUp (const juce::MouseEvent& event)
{
    // A release on the caption or hint also cancels, since those labels let clicks through.
    if (! editor.getBounds().contains (event.getPosition()))
        cancel();
}

void MobileStyleTextEditor::paint (juce::Graphics& g)
{
    // The opaque fill hides whatever lies under the overlay.
    g.fillAll (findColour (juce::Label::backgroundColourId));
}
