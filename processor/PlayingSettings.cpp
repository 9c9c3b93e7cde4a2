/*
 * Turns stored playing settings, text values fetched by key through a getter, into
 * MidiInput::Options, and edits the stored MIDI-learn list. decode starts from its arguments,
 * applies the stored playing preset through MidiInput::withPlaying, and then lets each
 * individually stored value override the preset. Every stored number is clamped to its range and
 * falls back to a default when absent. partsOf gives the stored values a preset implies, in the
 * same keys decode reads. The learn list is text of "controller=parameterId" entries joined by
 * ";". withLearned, withoutLearned and describeLearned all parse it leniently into a controller
 * map before working on it.
 */
#include "processor/PlayingSettings.h"

#include "model/ParameterTable.h"

#include <algorithm>

namespace
{
    // Stored parts are whole numbers: travel in MIDI's 0 ... 127, the curve in percent.
    constexpr int largestStored = 127;
    // The curve is stored from -100 to 100 percent, which becomes -1 ... 1.
    constexpr int curvePercent = 100;

    // From 120 on, controller numbers are channel-mode messages, which neither play the dynamics
    // nor can be learned.
    constexpr int lastController = MidiInput::allSoundOff - 1;

    float storedFraction (int stored, int whole)
    {
        // For example, a stored minimum of 64 becomes 64 / 127, about 0.504.
        return (float) stored / (float) whole;
    }

    constexpr int maximumNoteRange = 96;    // semitones of a finger's full bend, as MIDI's range allows

    /** A stored whole number within [lowest, highest]; the default when nothing is stored. */
    int storedNumber (const PlayingSettings::Getter& getSetting, const char* key, int defaultValue, int lowest, int highest)
    {
        // Text with no number reads as 0, and out-of-range numbers are pulled in: a stored maximum
        // of 200 becomes 127.
        return std::clamp (getSetting (key, juce::String (defaultValue)).getIntValue(), lowest, highest);
    }

    bool storedSwitch (const PlayingSettings::Getter& getSetting, const char* key, bool defaultValue)
    {
        // Clamping to 0 ... 1 makes any stored number above 1 read as on and any negative one as
        // off.
        return storedNumber (getSetting, key, defaultValue ? 1 : 0, 0, 1) == 1;
    }

    MidiInput::Playing playingOf (const juce::String& stored)
    {
        // Stored playing values below 0 read as 0 and those above 2 read as 2.
        return (MidiInput::Playing) std::clamp (stored.getIntValue(), 0, 2);
    }

    juce::String storedSwitchText (bool on)
    {
        return on ? "1" : "0";
    }

    /** The learned controllers, read leniently: an entry that names no controller 0 ... 119 or
        no parameter is passed over. */
    MidiInput::ControllerMap learnedControllersOf (const juce::String& stored)
    {
        auto map = MidiInput::noControllers();

        // Empty tokens and entries without "=" fail the checks below and are dropped.
        for (const auto& entry : juce::StringArray::fromTokens (stored, ";", {}))
        {
            const auto controller = entry.upToFirstOccurrenceOf ("=", false, false).trim();
            const auto parameter = parameterIndexForId (entry.fromFirstOccurrenceOf ("=", false, false).trim());

            // The digits-only test rejects signs such as "-1", and the upper bound keeps the index
            // inside the map; "7=sld_Volume" sets entry 7 to 23. A later entry for the same
            // controller replaces an earlier one.
            if (controller.containsOnly ("0123456789") && controller.isNotEmpty() && controller.getIntValue() <= lastController && parameter >= 0)
                map[(size_t) controller.getIntValue()] = (std::int8_t) parameter;
        }

        return map;
    }

    juce::String learnedText (const MidiInput::ControllerMap& map)
    {
        juce::StringArray entries;

        // Entries are written in ascending controller order, whatever order they were stored in.
        for (size_t controller = 0; controller < map.size(); ++controller)
            if (map[controller] >= 0)
                entries.add (juce::String ((int) controller) + "=" + parameterTable[(size_t) map[controller]].id);

        return entries.joinIntoString (";");
    }

    MidiInput::ControllerMap withoutParameter (MidiInput::ControllerMap map, int parameterIndex)
    {
        for (auto& entry : map)
            if (entry == parameterIndex)
                entry = -1;

        return map;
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

    // The preset must be applied before the individual keys below, because each key's default is
    // the preset's value.
    options = MidiInput::withPlaying (options, playingOf (getSetting ("Playing", "0")));

    auto& dynamics = options.dynamics;
    // Clamped between the channel-pressure source and 119, so channel-mode controllers are never
    // used.
    dynamics.source = storedNumber (getSetting, "DynamicsSource", dynamics.source, DynamicsSource::channelPressure, lastController);
    dynamics.fourteenBit = storedSwitch (getSetting, "Dynamics14Bit", false);
    dynamics.minimum = storedFraction (storedNumber (getSetting, "DynamicsMinimum", 0, 0, largestStored), largestStored);
    dynamics.maximum = storedFraction (storedNumber (getSetting, "DynamicsMaximum", largestStored, 0, largestStored), largestStored);
    dynamics.curve = storedFraction (storedNumber (getSetting, "DynamicsCurve", 0, -curvePercent, curvePercent), curvePercent);
    dynamics.invert = storedSwitch (getSetting, "DynamicsInvert", false);

    options.breathStart = storedSwitch (getSetting, "BreathStart", options.breathStart);
    // Clamped to at least 1, so the threshold is never zero; the default of 10 gives about 0.079.
    options.breathThreshold = storedFraction (storedNumber (getSetting, "BreathThreshold", 10, 1, largestStored), largestStored);
    options.pedalInverted = storedSwitch (getSetting, "PedalPolarity", false);
    options.learnedControllers = learnedControllersOf (getSetting ("MidiLearn", {}));
    options.mpe = storedSwitch (getSetting, "MpeMode", false);
    // 0 ... 96 semitones.
    options.mpeNoteRange = (float) storedNumber (getSetting, "MpeNoteRange", 0, 0, maximumNoteRange);
    return options;
}


juce::StringPairArray PlayingSettings::partsOf (const juce::String& storedPlaying, int expressionController)
{
    MidiInput::Options options;
    options.dynamics.source = expressionController;
    // This is the same preset step as decode's, but with no stored overrides applied.
    options = MidiInput::withPlaying (options, playingOf (storedPlaying));
    const auto& dynamics = options.dynamics;

    juce::StringPairArray parts;
    parts.set ("DynamicsSource", juce::String (dynamics.source));
    parts.set ("Dynamics14Bit", storedSwitchText (dynamics.fourteenBit));
    // The inverse of storedFraction: 0.504 * 127 rounds back to 64.
    parts.set ("DynamicsMinimum", juce::String (juce::roundToInt (dynamics.minimum * (float) largestStored)));
    parts.set ("DynamicsMaximum", juce::String (juce::roundToInt (dynamics.maximum * (float) largestStored)));
    parts.set ("DynamicsCurve", juce::String (juce::roundToInt (dynamics.curve * (float) curvePercent)));
    parts.set ("DynamicsInvert", storedSwitchText (dynamics.invert));
    parts.set ("BreathStart", storedSwitchText (options.breathStart));
    return parts;
}

juce::String PlayingSettings::withLearned (const juce::String& stored, int controller, int parameterIndex)
{
    // The parameter is cleared first, so it moves to the new controller instead of answering two
    // of them, and the controller's old parameter is displaced.
    auto map = withoutParameter (learnedControllersOf (stored), parameterIndex);
    // controller is used as an index without a check, so it must lie within the map.
    map[(size_t) controller] = (std::int8_t) parameterIndex;
    return learnedText (map);
}

juce::String PlayingSettings::withoutLearned (const juce::String& stored, int parameterIndex)
{
    // Because the list is rewritten from the parsed map, malformed entries in the stored text
    // disappear from the result.
    return learnedText (withoutParameter (learnedControllersOf (stored), parameterIndex));
}

juce::String PlayingSettings::describeLearned (const juce::String& stored)
{
    const auto map = learnedControllersOf (stored);
    juce::StringArray lines;

    for (size_t controller = 0; controller < map.size(); ++controller)
        if (map[controller] >= 0)
            lines.add ("CC " + juce::String ((int) controller) + ": " + parameterTable[(size_t) map[controller]].name);

    return lines.joinIntoString (", ");
}
