/*
 * Holds the instrument's parameter rows and converts a row's values between plain, normalised and
 * host-facing forms. Each row gives an identifier, a display name, a default in plain units, a
 * plain range, a MIDI controller and an empty valueString. A row's position is its index
 * everywhere, so rows are only ever appended. Whether a row is discrete depends on its
 * identifier's prefix or on a range wider than 1. That choice decides both the host range in
 * rangeFor and the rounding in steppedValue.
 */
#include "processor/ParameterTable.h"

#include <cmath>

namespace
{
    // Marks a row with no wired controller, the same value as ParameterInfo::midiCC's default.
    constexpr int noController = -1;
    // Continuous rows move in steps of one-thousandth across 0 ... 1.
    constexpr float continuousInterval = 0.001f;
}

// Defaults are plain values: Bender Up Range defaults to 2 semitones within 0 ... 12.
const std::array<ParameterInfo, numParameters> parameterTable {{
    { "sld_Expression",     "Expression",             0.5f, 0.0f,  1.0f, noController, {} },
    { "cmb_Type",           "Instrument Type",        0.0f, 0.0f,  4.0f, noController, {} },
    { "btn_Timbre",         "Timbre",                 0.0f, 0.0f,  1.0f, 12,           {} },
    { "sld_Duration",       "Note Duration",          0.5f, 0.0f,  1.0f, noController, {} },
    { "btn_Vibrato",        "Auto Vibrato",           1.0f, 0.0f,  1.0f, noController, {} },
    { "sld_VibratoRate",    "Vibrato Rate",           0.5f, 0.0f,  1.0f, 13,           {} },
    { "sld_BendRate",       "Auto Bend Rate",         0.5f, 0.0f,  1.0f, noController, {} },
    { "sld_BendUpRange",    "Bender Up Range",        2.0f, 0.0f, 12.0f, noController, {} },
    { "sld_BendDnRange",    "Bender Down Range",      1.0f, 0.0f, 12.0f, noController, {} },
    { "sld_Randomness",     "Randomness",             0.5f, 0.0f,  1.0f, 14,           {} },
    { "btn_AltKey",         "Enable Alternate Key",   0.0f, 0.0f,  1.0f, noController, {} },
    { "btn_PedalBend",      "Enable Pedal Bending",   0.0f, 0.0f,  1.0f, noController, {} },
    { "sld_VelocitySens",   "Velocity Sensitivity",   0.5f, 0.0f,  1.0f, noController, {} },
    { "sld_AftertouchSens", "Aftertouch Sensitivity", 0.5f, 0.0f,  1.0f, noController, {} },
    { "sld_AftertouchLag",  "Aftertouch Lag",         0.5f, 0.0f,  1.0f, noController, {} },
    { "sld_DelayLevel",     "Delay Level",            0.0f, 0.0f,  1.0f, 93,           {} },
    { "sld_DelayTime",      "Delay Time",             0.6f, 0.0f,  1.0f, 20,           {} },
    { "sld_DelayFeedback",  "Delay Feedback",         0.4f, 0.0f,  1.0f, 21,           {} },
    { "sld_DelaySpread",    "Delay Spread",           1.0f, 0.0f,  1.0f, 22,           {} },
    { "sld_ReverbLevel",    "Reverb Level",           0.3f, 0.0f,  1.0f, 91,           {} },
    { "sld_ReverbDecay",    "Reverb Decay",           0.5f, 0.0f,  1.0f, 23,           {} },
    { "sld_ReverbDamp",     "Reverb Damping",         0.5f, 0.0f,  1.0f, 24,           {} },
    { "sld_ReverbSize",     "Reverb Size",            0.5f, 0.0f,  1.0f, 25,           {} },
    { "sld_Volume",         "Volume",                 0.8f, 0.0f,  1.0f, 7,            {} },
    // Appended, so that every index saved before keeps its meaning.
    { "sld_LegatoClarity",  "Legato Clarity",         0.0f, 0.0f,  1.0f, noController, {} },
    { "sld_DynamicRange",   "Dynamic Range",          0.0f, 0.0f,  1.0f, noController, {} },
    { "sld_RegisterBalance", "Register Balance",      0.0f, 0.0f,  1.0f, noController, {} },
    { "btn_OutputCeiling",  "Output Ceiling",         1.0f, 0.0f,  1.0f, noController, {} },
}};

// This checks only that the count matches the last enumerator; the enumerators' order must still
// follow the rows by hand.
static_assert ((int) ParameterIndex::outputCeiling == numParameters - 1, "one index per row, in the table's order");

int parameterIndexForId (const juce::String& id)
{
    // Linear search over the rows with case-sensitive comparison; an empty or unknown id gives -1.
    for (int i = 0; i < numParameters; ++i)
        if (parameterTable[(size_t) i].id == id)
            return i;

    return -1;
}

std::optional<float> valueWhenMissing (int index)
{
    // Original rows and out-of-range indexes give nothing, leaving the value in force.
    if (index < firstAppendedParameter || index >= numParameters)
        return std::nullopt;

    const auto& row = parameterTable[(size_t) index];
    // Every appended row spans 0 ... 1, so its default is returned as is: Output Ceiling gives 1,
    // Legato Clarity gives 0.
    return (row.value - row.minValue) / (row.maxValue - row.minValue);
}

float plainValue (const ParameterInfo& row, float normalisedValue)
{
    // Bender Up Range at 0.25 gives 0 + 0.25 * 12 = 3 semitones.
    return row.minValue + normalisedValue * (row.maxValue - row.minValue);
}

float steppedValue (const ParameterInfo& row, float normalisedValue)
{
    // Continuous values are not snapped to the 0.001 interval here.
    if (! isDiscrete (row))
        return normalisedValue;

    const auto steps = row.maxValue - row.minValue;
    // Instrument Type has 4 steps, so 0.6 gives round(2.4) = 2, returned as 2 / 4 = 0.5.
    return std::round (normalisedValue * steps) / steps;
}

bool isDiscrete (const ParameterInfo& row)
{
    // This covers every btn and cmb row plus the two bender ranges, whose maximum is 12.
    return row.id.startsWith ("cmb") || row.id.startsWith ("btn") || row.maxValue > 1.0f;
}

juce::NormalisableRange<float> rangeFor (const ParameterInfo& row)
{
    // The range starts at 0 rather than minValue; every row's minValue is 0, so this matches the
    // row's plain range, for example 0 ... 4 in whole steps for Instrument Type.
    if (isDiscrete (row))
        return { 0.0f, row.maxValue, 1.0f, 1.0f, false };

    return { 0.0f, 1.0f, continuousInterval, 1.0f, false };
}

std::unique_ptr<juce::AudioProcessorValueTreeState::Parameter> createParameter (const ParameterInfo& row)
{
    // No text conversion of our own: hosts show the framework's default text for the value.
    const auto attributes = juce::AudioProcessorValueTreeStateParameterAttributes()
                                .withCategory (juce::AudioProcessorParameter::genericParameter)
                                .withAutomatable (true)
                                .withMeta (false)
                                .withDiscrete (isDiscrete (row))
                                .withBoolean (false);

    // Every parameter is created with version 1 of its identifier, and row.value serves as the
    // host's default in the range's own units.
    return std::make_unique<juce::AudioProcessorValueTreeState::Parameter> (juce::ParameterID { row.id, 1 },
                                                                            row.name,
                                                                            rangeFor (row),
                                                                            row.value,
                                                                            attributes);
}
