#pragma once

#include <juce_audio_utils/juce_audio_utils.h>

#if JucePlugin_Build_Standalone
 #include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

/** The standalone application's window: the instrument with its editor (and the editor's
    keyboard strip), titled and marked as Corvane. It plays on the system's default output (a
    running JACK server's, where there is one) and hears every MIDI input, and the framework's
    settings dialog and store keep what the user changes: the devices chosen last time open
    again, while a MIDI device plugged in during a run is heard at once. The instrument has no audio input, so no input device is opened and there
    is nothing to mute. Message thread.
*/
class CorvaneStandaloneWindow : public juce::StandaloneFilterWindow,
                                private juce::Timer
{
public:
    /** `settings` keeps the device choices and the instrument's state; it must outlive the window. */
    explicit CorvaneStandaloneWindow (juce::PropertySet& settings);
    ~CorvaneStandaloneWindow() override;

    /** The window's picture for the desktop and the title bar. */
    static juce::Image createIcon();

private:
    void timerCallback() override;
    void preferJackWhenItRuns();
    void listenToMidiInputs (bool everyInput);

    juce::Array<juce::MidiDeviceInfo> knownMidiInputs;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CorvaneStandaloneWindow)
};
#endif
