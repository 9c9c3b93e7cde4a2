/*
 * Lays out a caption and a one-line field side by side in a component as wide as both, with one
 * font shared by the two. The field's four events are forwarded through optional callables.
 */
#include "widgets/TextFieldWithLabel.h"

namespace
{
    constexpr int fontInset = 6;
    constexpr int minimumFontHeight = 8;
    const juce::Colour fieldBackground { 0xFF000000 };
    const juce::Colour fieldOutline { 0xFFADD8E6 };
    const juce::Colour fieldFocusedOutline { 0xFFFFFFFF };
}

TextFieldWithLabel::TextFieldWithLabel (const juce::String& id, const juce::String& labelText,
                                        const juce::String& initialText,
                                        int labelWidth, int fieldWidth, int height)
    : label ("lbl_" + id, labelText),
      editor ("txe_" + id)
{
    setSize (labelWidth + fieldWidth, height);
    // The font height is the row height less 6, but at least 8. A 24-pixel row gives 18, and a
    // 12-pixel row gives 8.
    const juce::Font font ((float) juce::jmax (height - fontInset, minimumFontHeight));

    label.setFont (font);
    label.setBounds (0, 0, labelWidth, height);
    addAndMakeVisible (label);

    editor.setBounds (labelWidth, 0, fieldWidth, height);
    editor.setMultiLine (false);
    editor.setFont (font);
    editor.setText (initialText, true);
    editor.setColour (juce::TextEditor::backgroundColourId, fieldBackground);
    editor.setColour (juce::TextEditor::outlineColourId, fieldOutline);
    editor.setColour (juce::TextEditor::focusedOutlineColourId, fieldFocusedOutline);
    addAndMakeVisible (editor);

    // Each forwarder checks for null, so the owner may leave any of them unset. The callables are
    // read when the event happens, so they can be assigned after construction.
    editor.onTextChange = [this] { if (onTextChange != nullptr) onTextChange(); };
    editor.onReturnKey = [this] { if (onReturnKey != nullptr) onReturnKey(); };
    editor.onEscapeKey = [this] { if (onEscapeKey != nullptr) onEscapeKey(); };
    editor.onFocusLost = [this] { if (onFocusLost != nullptr) onFocusLost(); };
}

TextFieldWithLabel::~TextFieldWithLabel() = default;
