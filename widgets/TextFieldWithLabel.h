#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** A caption and a one-line text field side by side, the skin's "TextField".

    The field's events are passed on through the four callables so that the owner need not
    reach into the field. Message thread only.
*/
class TextFieldWithLabel : public juce::Component
{
public:
    TextFieldWithLabel (const juce::String& id, const juce::String& labelText, const juce::String& initialText,
                        int labelWidth, int fieldWidth, int height);
    ~TextFieldWithLabel() override;

    std::function<void()> onTextChange;
    std::function<void()> onReturnKey;
    std::function<void()> onEscapeKey;
    std::function<void()> onFocusLost;

    juce::Label& getLabel() noexcept                  { return label; }
    juce::TextEditor& getEditor() noexcept            { return editor; }

private:
    juce::Label label;
    juce::TextEditor editor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TextFieldWithLabel)
};
