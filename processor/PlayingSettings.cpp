#include "processor/PlayingSettings.h"

#include <algorithm>

namespace
{
    constexpr float largestStored = 127.0f;
    constexpr float curvePercent = 100.0f;

    /** A stored whole number within [lowest, highest]; the default when nothing is stored. */
    int storedNumber (const PlayingSettings::Getter& getSetting, const char* key, int defaultValue, int lowest, int highest)
    {
        return std::clamp (getSetting (key, juce::String (defaultValue)).getIntValue(), lowest, highest);
    }

    bool storedSwitch (const PlayingSettings::Getter& getSetting, const char* key, bool defaultValue)
    {
        return storedNumber (getSetting, key, defaultValue ? 1 : 0, 0, 1) == 1;
    }
}

MidiInput::Options PlayingSettings::decode (const Getter& getSetting, int receiveChannel, bool receiveProgramChange,
                                            int expressionController, int vibratoController)
{
    MidiInput::Options options;
    options.receiveChannel = receiveChannel;
    options.receiveProgramChange = receiveProgramChange;
    options.vibratoController = vibratoController;
    options.dynamics.source = expressionController;

    const auto playing = (MidiInput::Playing) storedNumber (getSetting, "Playing", 0, 0, 2);
    options = MidiInput::withPlaying (options, playing);

    auto& dynamics = options.dynamics;
    dynamics.source = storedNumber (getSetting, "DynamicsSource", dynamics.source, DynamicsSource::channelPressure, 119);
    dynamics.fourteenBit = storedSwitch (getSetting, "Dynamics14Bit", false);
    dynamics.minimum = (float) storedNumber (getSetting, "DynamicsMinimum", 0, 0, 127) / largestStored;
    dynamics.maximum = (float) storedNumber (getSetting, "DynamicsMaximum", 127, 0, 127) / largestStored;
    dynamics.curve = (float) storedNumber (getSetting, "DynamicsCurve", 0, -100, 100) / curvePercent;
    dynamics.invert = storedSwitch (getSetting, "DynamicsInvert", false);

    options.breathStart = storedSwitch (getSetting, "BreathStart", options.breathStart);
    options.breathThreshold = (float) storedNumber (getSetting, "BreathThreshold", 10, 1, 127) / largestStored;
    options.pedalInverted = storedSwitch (getSetting, "PedalPolarity", false);
    return options;
}

