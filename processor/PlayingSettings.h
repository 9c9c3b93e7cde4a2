#pragma once

#include "midi/MidiInput.h"

#include <juce_core/juce_core.h>

#include <functional>

/** The global options that say how MIDI plays the instrument, from their stored texts: the
    receive channel, program changes, the vibrato controller, and the dynamics (a ready-made way
    of playing, then any of its parts the player set apart). Whole numbers throughout, as the
    settings page stores them:

    | key               | stored                                   | default                    |
    |-------------------|------------------------------------------|----------------------------|
    | "Playing"         | 0 keyboard, 1 breath controller, 2 wind   | 0                          |
    | "DynamicsSource"  | a controller 0 ... 119, or -1 for channel pressure | the way of playing's: "ExpressionCC" for the keyboard, 2 for breath |
    | "Dynamics14Bit"   | 1 with the fine half 32 higher, 0 without | 0                          |
    | "DynamicsMinimum", "DynamicsMaximum" | 0 ... 127 of the source's travel | 0, 127          |
    | "DynamicsCurve"   | -100 (toward soft) ... 100 (toward loud)  | 0                          |
    | "DynamicsInvert"  | 1 or 0                                   | 0                          |
    | "BreathStart"     | 1 or 0                                   | 1 for the wind controller  |
    | "BreathThreshold" | 1 ... 127 of the shaped travel            | 10                         |
    | "PedalPolarity"   | 1 for a pedal that sends 0 when pressed  | 0                          |
    | "MidiLearn"       | learned controllers, "controller=parameter ID" joined by ";" | none |
    | "MpeMode"         | 1 for per-note expression (one channel per finger), 0 without | 0 |
    | "MpeNoteRange"    | 1 ... 96 semitones of a finger's full bend, 0 for the controller's own | 0 |

    Message thread (it reads the settings through `getSetting`).
*/
namespace PlayingSettings
{
    /** The stored text of a key, or the default given when none is stored. */
    using Getter = std::function<juce::String (const juce::String& key, const juce::String& defaultText)>;

    /** The options for MidiInput, the channel, program changes, vibrato and expression
        controllers given as decoded already. */
    MidiInput::Options decode (const Getter& getSetting, int receiveChannel, bool receiveProgramChange,
                               int expressionController, int vibratoController);

    /** The stored texts of the dynamics' parts for a way of playing ("Playing" as stored): what
        choosing it on the settings page writes, so the page then shows its parts. */
    juce::StringPairArray partsOf (const juce::String& storedPlaying, int expressionController);

    /** The stored learned controllers with the controller bound to the parameter, each of
        them bound to nothing else. */
    juce::String withLearned (const juce::String& stored, int controller, int parameterIndex);

    /** The stored learned controllers without the parameter's. */
    juce::String withoutLearned (const juce::String& stored, int parameterIndex);

    /** The stored learned controllers in words, joined by commas ("CC 30: Delay Level, CC 2: Volume"). */
    juce::String describeLearned (const juce::String& stored);
}
