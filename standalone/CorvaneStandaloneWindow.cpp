#include "standalone/CorvaneStandaloneWindow.h"

#if JucePlugin_Build_Standalone

#include "model/EmbeddedResources.h"

namespace
{
    const juce::String windowTitle { "Corvane" };
    const juce::String iconFileName { "Corvane_icon1024.png" };
    const juce::String deviceSetupKey { "audioSetup" };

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
    // the user's last word), otherwise the default output, and then every MIDI input too.
    listenToMidiInputs (settings.getXmlValue (deviceSetupKey) == nullptr);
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
