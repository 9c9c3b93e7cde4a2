#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <optional>

/** One parameter of the instrument: its identifier (which is also the skin's control ID), its
    display name, its default in plain units, its plain range and the MIDI controller wired to it. */
struct ParameterInfo
{
    juce::String id;
    juce::String name;
    float value = 0.0f;
    float minValue = 0.0f;
    float maxValue = 1.0f;
    int midiCC = -1;
};

constexpr int numParameters = 28;

/** The parameters by index, in the table's order; the processor switches on these. */
enum class ParameterIndex : int
{
    expression, instrumentType, timbre, noteDuration, autoVibrato, vibratoRate, bendRate,
    bendUpRange, bendDownRange, randomness, alternateKey, pedalBend, velocitySensitivity,
    aftertouchSensitivity, aftertouchLag, delayLevel, delayTime, delayFeedback, delaySpread,
    reverbLevel, reverbDecay, reverbDamping, reverbSize, volume,
    legatoClarity, dynamicRange, registerBalance, outputCeiling
};

/** The 28 parameters; a row's position is the parameter's index everywhere. */
extern const std::array<ParameterInfo, numParameters> parameterTable;

/** Rows from this index on were appended after banks, program files and host sessions had been
    saved without them. */
constexpr int firstAppendedParameter = 24;

/** What a stored program that lacks the row plays: an appended row's default (normalised), so
    that every program saved before it sounds as it did; nothing for the original rows, which
    keep the value in force. */
std::optional<float> valueWhenMissing (int index);

/** The row whose identifier equals `id` exactly (case-sensitive), or -1. */
int parameterIndexForId (const juce::String& id);

/** minValue + x * (maxValue - minValue), unclamped and unrounded. */
float plainValue (const ParameterInfo& row, float normalisedValue);

/** The inverse of plainValue: (plain - minValue) / (maxValue - minValue), unclamped. */
float normalisedValue (const ParameterInfo& row, float plain);

/** The value a parameter holds and a host shows: a discrete row's nearest step, a continuous
    row's value unchanged. */
float steppedValue (const ParameterInfo& row, float normalisedValue);

/** Combo boxes, buttons and any range wider than 0 ... 1 move in whole steps. */
bool isDiscrete (const ParameterInfo& row);

/** The range the host sees: whole steps from 0 for discrete rows, 0 ... 1 in steps of 0.001 otherwise. */
juce::NormalisableRange<float> rangeFor (const ParameterInfo& row);

/** The value of row `index` in its own unit (seconds, Hz, ms) for a row that has one, the
    plain value otherwise: the voice takes the vibrato rate in Hz and the bend time in ms. */
float valueInUnit (int index, float plain);

/** The reverb's size factor for a Reverb Size value: 0.5 (half the tank) ... 1.5. */
float reverbSizeFactor (float plain);

/** The value of row `index` as hosts and the editor show it, from its plain value (the host's
    range value, which equals it for every row): "52%", "5.2 Hz", "180.0 ms", "+7 semitones",
    "Trumpet", "On". */
juce::String valueToText (int index, float plain);

/** The plain value a text typed into a host means for row `index`, within its range: the inverse
    of valueToText, taking the number at its start (or a name, or on/off). Nothing for a text
    that means no value. */
std::optional<float> textToValue (int index, const juce::String& text);

/** The host-facing parameter built from a row. */
std::unique_ptr<juce::AudioProcessorValueTreeState::Parameter> createParameter (const ParameterInfo& row);
