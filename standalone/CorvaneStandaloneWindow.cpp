#include "standalone/CorvaneStandaloneWindow.h"

#if JucePlugin_Build_Standalone

#include "model/EmbeddedResources.h"

namespace
{
    const juce::String windowTitle { "Corvane" };
    const juce::String iconFileName { "Corvane_icon1024.png" };
    const juce::String deviceSetupKey { "audioSetup" };
    const juce::String jackTypeName { "JACK" };

    constexpr int iconSize = 256;
    constexpr int midiPollIntervalMs = 1000;
}

CorvaneStandaloneWindow::CorvaneStandaloneWindow (juce::PropertySet& settings)
    : juce::StandaloneFilterWindow (windowTitle, juce::Colours::black, &settings, false, {}, nullptr, {}, false)
{
    const auto icon = createIcon();
    setIcon (icon);

    if (auto* peer = getPeer())
        peer->setIcon (icon);

    // The holder has just opened the devices: the store's choices when it holds any (that is
    // the user's last word), otherwise the default output, JACK's when a server runs, and then
    // every MIDI input too.
    const auto firstRun = settings.getXmlValue (deviceSetupKey) == nullptr;

    if (firstRun)
        preferJackWhenItRuns();

    listenToMidiInputs (firstRun);
    startTimer (midiPollIntervalMs);
}

CorvaneStandaloneWindow::~CorvaneStandaloneWindow()
{
    stopTimer();
}

juce::Image CorvaneStandaloneWindow::createIcon()
{
    const auto file = findEmbeddedResource (iconFileName);

    if (! file.has_value() || file->size <= 0)
        return {};

    const auto picture = juce::ImageFileFormat::loadFrom (file->data, (size_t) file->size);
    return picture.isValid() ? picture.rescaled (iconSize, iconSize) : picture;
}

/** Most Linux audio setups connect their applications through a JACK server (or PipeWire's JACK
    service), which often holds the sound card itself: the app joins it when one runs. The
    framework lists ALSA first and, where ALSA has a device, has opened it by now. */
void CorvaneStandaloneWindow::preferJackWhenItRuns()
{
    auto& devices = getDeviceManager();

    if (devices.getCurrentAudioDeviceType() == jackTypeName)
        return;

    for (auto* type : devices.getAvailableDeviceTypes())
    {
        if (type->getTypeName() == jackTypeName && ! type->getDeviceNames (false).isEmpty())
        {
            // Closed first, the old device spares the framework's pause between device types.
            devices.closeAudioDevice();
            devices.setCurrentAudioDeviceType (jackTypeName, true);
            return;
        }
    }
}

void CorvaneStandaloneWindow::listenToMidiInputs (bool everyInput)
{
    knownMidiInputs = juce::MidiInput::getAvailableDevices();

    if (everyInput)
        for (const auto& device : knownMidiInputs)
            getDeviceManager().setMidiInputDeviceEnabled (device.identifier, true);
}

/** A MIDI device plugged in while the application runs is heard at once; the ones it knew keep
    the state the user gave them. */
void CorvaneStandaloneWindow::timerCallback()
{
    const auto available = juce::MidiInput::getAvailableDevices();

    for (const auto& device : available)
        if (! knownMidiInputs.contains (device))
            getDeviceManager().setMidiInputDeviceEnabled (device.identifier, true);

    knownMidiInputs = available;
}

#endif
