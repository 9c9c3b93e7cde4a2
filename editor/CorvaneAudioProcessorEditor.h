#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include "model/ParameterTable.h"

#include <bitset>
#include <memory>

class EditorConnection;
class CZelLogo;
class KeyboardStrip;
class PluginUI;
class ProgramControls;
class TuningControls;
class ZelAnimatedAboutScreen;
class ZelCustomComboBox;
class ZelDialogWindow;

/** The plug-in's window content: the surface built from the embedded skin, kept in step with the
    processor in both directions. Control changes become parameter changes, option changes or
    program commands; the processor's "UpdateParameter=<index>" and "ProgramChanged" messages,
    delivered on the message thread, move the controls and the program combo. Notes of the
    on-screen keyboards go to the processor's keyboard queue. In the standalone application a
    keyboard strip below the surface makes the window taller; in hosts it is off unless switched
    on. Program and bank files dropped on it are imported; a
    tuning's files dropped on it are loaded. Message thread. */
class CorvaneAudioProcessorEditor : public juce::AudioProcessorEditor,
                                    private juce::Timer,
                                    public juce::ActionListener,
                                    public juce::ActionBroadcaster,
                                    public juce::FileDragAndDropTarget
{
public:
    static constexpr int baseWidth = 1024;
    static constexpr int baseHeight = 384;

    CorvaneAudioProcessorEditor (juce::AudioProcessor& host, EditorConnection& connection);
    ~CorvaneAudioProcessorEditor() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** Presses anywhere on the surface: remembers where, and shows a parameter's value; a
        right-click on a parameter's control opens its MIDI learn menu instead. */
    void mouseDown (const juce::MouseEvent& event) override;

    /** The menu a right-click on a parameter's control opens: "Learn MIDI controller" (the
        next controller moved is bound to the parameter) and "Forget" (its binding is removed). */
    static juce::PopupMenu midiLearnMenu();
    void handleMidiLearnChoice (int parameterIndex, int menuResult);

    void actionListenerCallback (const juce::String& message) override;

    /** What PluginUI reports for every user change: a command, an option or a parameter. */
    void handleControlChange (const juce::String& controlId, double value);

    /** Shows a value in words above the control last pressed, for a second. */
    void showValueBubble (const juce::String& controlId, double value);

    /** Only program and bank files, and a tuning's scale and keyboard map, are taken; the host
        keeps any other drop. */
    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    /** The about screen over the whole host window, replacing an earlier one. */
    void openAboutScreen();

    /** Shows or removes the keyboard strip below the surface; the editor grows or shrinks by its
        height. On from the start in the standalone application only. */
    void setKeyboardStripVisible (bool shouldBeVisible);
    KeyboardStrip* getKeyboardStrip() const noexcept         { return keyboardStrip.get(); }

    PluginUI& getPluginUI() noexcept                         { return *ui; }
    ZelCustomComboBox* getProgramCombo() const noexcept     { return programCombo; }
    ZelDialogWindow& getDialogWindow() noexcept              { return *dialogWindow; }
    ProgramControls& getProgramControls() noexcept           { return *programControls; }
    TuningControls& getTuningControls() noexcept             { return *tuningControls; }
    CZelLogo& getLogo() noexcept                             { return *logo; }
    ZelAnimatedAboutScreen* getAboutScreen() const noexcept { return aboutScreen.get(); }
    juce::BubbleMessageComponent& getValueBubble() noexcept  { return *valueBubble; }
    juce::Rectangle<int> getPressedBounds() const noexcept   { return pressedBounds; }

    /** One 33 ms step of the logo, which glows and rocks with the output level, and of the
        keyboard strip's sounding keys. */
    void timerCallback() override;

private:
    void buildSurface();
    void createDialogWindow();
    void speedUpMainSliders();
    void createLogo();
    void createValueBubble();
    void connectControls();

    bool handlePanelCommand (const juce::String& controlId);
    void applyControlToParameter (const juce::String& controlId, double value);
    void setParameterGesture (const juce::String& controlId, bool isStarting);
    void updateParameterControl (int index);
    void showPlayingRange();
    void focusKeyboardStripOnce();
    void updateAllParameterControls();
    void refreshGlobalSettings();
    void openSettingsPage();
    void showSettingsSaveError();
    void showRecoveryNotice();

    juce::Component* findMainControl (const juce::String& controlId) const;

    EditorConnection& processor;

    std::unique_ptr<PluginUI> ui;
    ZelCustomComboBox* programCombo = nullptr;
    std::unique_ptr<ZelDialogWindow> dialogWindow;
    std::unique_ptr<ProgramControls> programControls;
    std::unique_ptr<TuningControls> tuningControls;
    std::unique_ptr<CZelLogo> logo;
    std::unique_ptr<ZelAnimatedAboutScreen> aboutScreen;
    std::unique_ptr<juce::BubbleMessageComponent> valueBubble;
    std::unique_ptr<KeyboardStrip> keyboardStrip;
    bool keyboardStripFocused = false;
    juce::Rectangle<int> pressedBounds;

    // Parameters whose control the user is dragging: their changes already sit inside a gesture.
    std::bitset<numParameters> parametersInGesture;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CorvaneAudioProcessorEditor)
};
