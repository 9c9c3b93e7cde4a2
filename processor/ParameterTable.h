#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <optional>

/** One parameter of the instrument: its identifier (which is also the skin's control ID), its
    display name, its default in plain units, its plain range and the MIDI controller wired to it.
    The program bank reuses the record for a stored value, where `value` holds a normalised value
    and `valueString` the text it was read from. */
struct ParameterInfo
{
    juce::String id;
    juce::String name;
    float value = 0.0f;
    float minValue = 0.0f;
    float maxValue = 1.0f;
    int midiCC = -1;
    juce::String valueString;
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

/** The value a parameter holds and a host shows: a discrete row's nearest step, a continuous
    row's value unchanged. */
float steppedValue (const ParameterInfo& row, float normalisedValue);

/** Combo boxes, buttons and any range wider than 0 ... 1 move in whole steps. */
bool isDiscrete (const ParameterInfo& row);

/** The range the host sees: whole steps from 0 for discrete rows, 0 ... 1 in steps of 0.001 otherwise. */
juce::NormalisableRange<float> rangeFor (const ParameterInfo& row);

/** The host-facing parameter built from a row. */
std::unique_ptr<juce::AudioProcessorValueTreeState::Parameter> createParameter (const ParameterInfo& row);
