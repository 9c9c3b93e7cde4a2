#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

/** A full-panel text-entry overlay (caption, hint, a field with a clear mark and an OK
    button) that stays inside the editor window, as a touch interface would show it. Used to
    name a program when it is stored. Message thread only.
*/
class MobileStyleTextEditor : public juce::Component
{
public:
    /** A single-line field with a round clear mark at its right end. */
    class TextEditorWithClearButton : public juce::TextEditor
    {
    public:
        TextEditorWithClearButton();
        ~TextEditorWithClearButton() override;

        void mouseUp (const juce::MouseEvent& event) override;
        void paint (juce::Graphics& g) override;
        void resized() override;

        juce::Rectangle<float> getClearArea() const noexcept { return clearArea; }

    private:
        juce::Rectangle<float> clearArea;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TextEditorWithClearButton)
    };

    MobileStyleTextEditor (int maximumLength, const juce::String& allowedInput);
    ~MobileStyleTextEditor() override;

    void mouseUp (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;

    /** Shows the overlay with the caption and the initial text in a field of the given size,
        or fades it out when visible is false. */
    void show (bool visible, const juce::String& captionText, const juce::String& initialText,
               int fieldWidth, int height);

    /** The explanatory line under the field. */
    void setHint (const juce::String& hintText);

    /** Raised with the entered text when the user confirms; never on cancel. */
    std::function<void (const juce::String&)> onDone;

    TextEditorWithClearButton& getEditor() noexcept { return editor; }
    juce::TextButton* getOkButton() const noexcept { return okButton.get(); }

private:
    void confirm();
    void cancel();
    void fadeOut();

    juce::Label caption;
    juce::Label hint;
    TextEditorWithClearButton editor;
    std::unique_ptr<juce::TextButton> okButton;
    int maxLength = 0;
    juce::String allowedCharacters;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MobileStyleTextEditor)
};
