#pragma once

#include "editor/SkinDescription.h"
#include "editor/ZelTabbedComponent.h"

#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <map>
#include <memory>
#include <vector>

/** The editor's surface, built once from a skin description: one page per skin panel, each
    holding the controls the skin names. It owns everything it builds, reports every user change
    through onControlChanged under the control's ID, and lets its owner move controls by ID and
    switch pages by name. It knows nothing of the processor. Message thread only. */
class PluginUI : public juce::Component,
                 public juce::Slider::Listener,
                 public juce::Button::Listener,
                 public juce::ComboBox::Listener,
                 public juce::MidiKeyboardState::Listener
{
public:
    /** A text that acts as a button: the status bar and any "Label" the skin makes clickable. */
    class ClickableLabel : public juce::Label
    {
    public:
        ClickableLabel (const juce::String& labelName, const juce::String& labelText);

        void mouseUp (const juce::MouseEvent& event) override;

        std::function<void()> onClick;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ClickableLabel)
    };

    PluginUI();
    ~PluginUI() override;

    /** Raised with the index and Name of the panel that became current. */
    std::function<void (int, const juce::String&)> onPanelChanged;

    /** Raised for every change the user makes: product code, control ID, value. The value is
        the slider value, the selected item ID, or 1 / 0 for buttons. */
    std::function<void (const juce::String&, const juce::String&, double)> onControlChanged;

    /** Raised when the user starts (true) and ends (false) dragging a control: product code,
        control ID. */
    std::function<void (const juce::String&, const juce::String&, bool)> onControlGesture;

    /** Note on and note off of the on-screen keyboards. */
    std::function<void (const juce::MidiMessage&)> onKeyboardMidi;

    /** Parses a skin description and builds its panels and controls; called once. A text that
        does not parse, or has another root than `Product`, builds nothing. */
    void buildFromSkin (const juce::String& skinText);

    /** Moves every control with this ID to a value without reporting it back, so that the
        processor's own changes do not loop back to it. */
    void setControlValue (const juce::String& controlId, double value);

    /** Makes the panel with exactly this Name current (the last of several); no match, no change. */
    void showPanel (const juce::String& panelName);

    /** The content of the first panel with this Name, or nullptr. */
    juce::Component* getPanel (const juce::String& panelName) const;

    /** The first direct child of the panel with this component ID, or nullptr. */
    juce::Component* findControl (const juce::String& controlId, juce::Component* panel) const;

    /** The first label ("Label" controls and attached labels) with this component ID, or nullptr. */
    juce::Label* findLabel (const juce::String& controlId) const;

    ZelTabbedComponent& getTabbedComponent() noexcept { return tabs; }

    /** The state every on-screen keyboard plays into; the owner may listen to it too. */
    juce::MidiKeyboardState& getKeyboardState() noexcept { return keyboardState; }

    const juce::String& getProductCode() const noexcept { return productCode; }
    const juce::String& getProductName() const noexcept { return productName; }
    int getNumPanels() const noexcept { return panels.size(); }
    /** Every label on the surface: the skin's "Label" controls and the captions attached to controls. */
    juce::Array<juce::Label*> getLabels() const;

    void paint (juce::Graphics& g) override;
    void resized() override;

    void sliderValueChanged (juce::Slider* slider) override;
    void sliderDragStarted (juce::Slider* slider) override;
    void sliderDragEnded (juce::Slider* slider) override;
    void buttonClicked (juce::Button* button) override;
    void comboBoxChanged (juce::ComboBox* comboBox) override;
    void handleNoteOn (juce::MidiKeyboardState* source, int midiChannel, int midiNoteNumber, float velocity) override;
    void handleNoteOff (juce::MidiKeyboardState* source, int midiChannel, int midiNoteNumber, float velocity) override;

private:
    /** Renders the documents of the html views on a panel that is shown for the first time. */
    void showDeferredDocuments (juce::Component* panel);
    void buildPanel (const SkinDescription::Panel& description);
    void buildDevicePage (const SkinDescription::Panel& description, juce::Component& panel);
    void buildParameter (const SkinParameter& parameter, juce::Component& panel);

    using Builder = void (PluginUI::*) (const SkinParameter&, juce::Component&);

    /** The builder for each skin type. */
    static const std::map<juce::String, Builder>& builders();

    /** Takes a control this surface built into its ownership. */
    template <typename Control>
    Control* own (Control* control);

    /** How setControlValue moves a control with this ID; several controls may share one. */
    void bindValue (const juce::String& controlId, std::function<void (double)> setValue);
    void bindSlider (juce::Slider& slider);
    void bindButton (juce::Button& button);

    /** Range, default, double-click reset and drag distance of any slider-like control. */
    void setUpValue (juce::Slider& slider, const SkinParameter& parameter, int dragDistance);

    /** The framework's attached caption, where the control's kind and position word want one. */
    void attachLabel (juce::Component& control, const SkinParameter& parameter, juce::Component& panel);

    void buildImageKnob (const SkinParameter& parameter, juce::Component& panel);
    void buildImageButton (const SkinParameter& parameter, juce::Component& panel);
    void buildSingleFrameButton (const SkinParameter& parameter, juce::Component& panel);
    void buildImageSlider (const SkinParameter& parameter, juce::Component& panel);
    void buildSlider (const SkinParameter& parameter, juce::Component& panel);
    void buildCustomSlider (const SkinParameter& parameter, juce::Component& panel);
    void buildComboBox (const SkinParameter& parameter, juce::Component& panel);
    void buildCustomComboBox (const SkinParameter& parameter, juce::Component& panel);
    void buildToggleButton (const SkinParameter& parameter, juce::Component& panel);
    void buildTextButton (const SkinParameter& parameter, juce::Component& panel);
    void buildLabel (const SkinParameter& parameter, juce::Component& panel);
    void buildPad (const SkinParameter& parameter, juce::Component& panel);
    void buildNeedleMeter (const SkinParameter& parameter, juce::Component& panel);
    void buildKeyboard (const SkinParameter& parameter, juce::Component& panel);
    void buildHtmlView (const SkinParameter& parameter, juce::Component& panel);
    void buildTable (const SkinParameter& parameter, juce::Component& panel);
    void buildSlideSelector (const SkinParameter& parameter, juce::Component& panel);
    void buildTextField (const SkinParameter& parameter, juce::Component& panel);
    void buildTextEditor (const SkinParameter& parameter, juce::Component& panel);
    void buildLevelMeter (const SkinParameter& parameter, juce::Component& panel);
    void buildAnimation (const SkinParameter& parameter, juce::Component& panel);
    void buildSlideMenu (const SkinParameter& parameter, juce::Component& panel);
    void buildRockerSwitch (const SkinParameter& parameter, juce::Component& panel);
    void buildGroup (const SkinParameter& parameter, juce::Component& panel);

    void reportChange (const juce::String& controlId, double value);
    void reportChange (const juce::Component& control, double value);

    juce::String productCode;
    juce::String productName;

    juce::LookAndFeel_V4 lookAndFeel;
    juce::MidiKeyboardState keyboardState;
    ZelTabbedComponent tabs;

    juce::OwnedArray<juce::Component> panels;

    // Every control the skin built, in building order; they die newest first, before the panels.
    std::vector<std::unique_ptr<juce::Component>> controls;
    std::multimap<juce::String, std::function<void (double)>> valueSetters;

    std::unique_ptr<juce::AudioDeviceSelectorComponent> devicePage;
    std::unique_ptr<juce::Viewport> devicePageView;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginUI)
};
