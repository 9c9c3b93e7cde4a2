/*
 * Holds one row per plug-in parameter (identifier, display name, default plain value, range, and a
 * controller number or none) and the rules that turn each row's plain value into words and back. A
 * row's index is its stored index, found from an identifier by parameterIndexForId. valueTexts is
 * read at the same index, so both arrays must keep the same order. createParameter joins them,
 * building each host parameter from the row's range and default and routing the host's text
 * conversions through valueToText and textToValue.
 */
#include "model/ParameterTable.h"

#include <cmath>

namespace
{
    // Fills the controller column of rows that have none.
    constexpr int noController = -1;
    constexpr float continuousInterval = 0.001f;
}

const std::array<ParameterInfo, numParameters> parameterTable {{
    { "sld_Expression",     "Expression",             0.5f, 0.0f,  1.0f, noController },
    { "cmb_Type",           "Instrument Type",        0.0f, 0.0f,  4.0f, noController },
    { "btn_Timbre",         "Timbre",                 0.0f, 0.0f,  1.0f, 12 },
    { "sld_Duration",       "Note Duration",          0.5f, 0.0f,  1.0f, noController },
    { "btn_Vibrato",        "Auto Vibrato",           1.0f, 0.0f,  1.0f, noController },
    { "sld_VibratoRate",    "Vibrato Rate",           0.5f, 0.0f,  1.0f, 13 },
    { "sld_BendRate",       "Auto Bend Rate",         0.5f, 0.0f,  1.0f, noController },
    { "sld_BendUpRange",    "Bender Up Range",        2.0f, 0.0f, 12.0f, noController },
    { "sld_BendDnRange",    "Bender Down Range",      1.0f, 0.0f, 12.0f, noController },
    { "sld_Randomness",     "Randomness",             0.5f, 0.0f,  1.0f, 14 },
    { "btn_AltKey",         "Enable Alternate Key",   0.0f, 0.0f,  1.0f, noController },
    { "btn_PedalBend",      "Enable Pedal Bending",   0.0f, 0.0f,  1.0f, noController },
    { "sld_VelocitySens",   "Velocity Sensitivity",   0.5f, 0.0f,  1.0f, noController },
    { "sld_AftertouchSens", "Aftertouch Sensitivity", 0.5f, 0.0f,  1.0f, noController },
    { "sld_AftertouchLag",  "Aftertouch Lag",         0.5f, 0.0f,  1.0f, noController },
    { "sld_DelayLevel",     "Delay Level",            0.0f, 0.0f,  1.0f, 93 },
    { "sld_DelayTime",      "Delay Time",             0.6f, 0.0f,  1.0f, 20 },
    { "sld_DelayFeedback",  "Delay Feedback",         0.4f, 0.0f,  1.0f, 21 },
    { "sld_DelaySpread",    "Delay Spread",           1.0f, 0.0f,  1.0f, 22 },
    { "sld_ReverbLevel",    "Reverb Level",           0.3f, 0.0f,  1.0f, 91 },
    { "sld_ReverbDecay",    "Reverb Decay",           0.5f, 0.0f,  1.0f, 23 },
    { "sld_ReverbDamp",     "Reverb Damping",         0.5f, 0.0f,  1.0f, 24 },
    { "sld_ReverbSize",     "Reverb Size",            0.5f, 0.0f,  1.0f, 25 },
    { "sld_Volume",         "Volume",                 0.8f, 0.0f,  1.0f, 7 },
    // Appended, so that every index saved before keeps its meaning.
    { "sld_LegatoClarity",  "Legato Clarity",         0.0f, 0.0f,  1.0f, noController },
    { "sld_DynamicRange",   "Dynamic Range",          0.0f, 0.0f,  1.0f, noController },
    { "sld_RegisterBalance", "Register Balance",      0.0f, 0.0f,  1.0f, noController },
    { "btn_OutputCeiling",  "Output Ceiling",         1.0f, 0.0f,  1.0f, noController },
}};

// Checks only the count against the enum's last member; the order of the other rows is kept by
// hand.
static_assert ((int) ParameterIndex::outputCeiling == numParameters - 1, "one index per row, in the table's order");

int parameterIndexForId (const juce::String& id)
{
    for (int i = 0; i < numParameters; ++i)
        if (parameterTable[(size_t) i].id == id)
            return i;

    // An unknown identifier gives -1, which must not be used to index the table.
    return -1;
}

std::optional<float> valueWhenMissing (int index)
{
    // Only rows from firstAppendedParameter on answer, with their default normalised; Output
    // Ceiling (default 1 in 0 ... 1) gives 1.0. Earlier rows and indices outside the table give
    // nothing.
    if (index < firstAppendedParameter || index >= numParameters)
        return std::nullopt;

    const auto& row = parameterTable[(size_t) index];
    return normalisedValue (row, row.value);
}

float plainValue (const ParameterInfo& row, float normalisedValue)
{
    // Linear: Bender Up Range (0 ... 12) at 0.25 gives 3.
    return row.minValue + normalisedValue * (row.maxValue - row.minValue);
}

float normalisedValue (const ParameterInfo& row, float plain)
{
    // Every row has its maximum above its minimum, so the division never divides by zero.
    return (plain - row.minValue) / (row.maxValue - row.minValue);
}

float steppedValue (const ParameterInfo& row, float normalisedValue)
{
    if (! isDiscrete (row))
        return normalisedValue;

    const auto steps = row.maxValue - row.minValue;
    // Discrete rows snap to one of maxValue − minValue steps: Instrument Type (0 ... 4) at 0.6
    // gives round (2.4) / 4 = 0.5.
    return std::round (normalisedValue * steps) / steps;
}

bool isDiscrete (const ParameterInfo& row)
{
    // Switches and choices are recognised by their id prefix; the only other rows whose range
    // passes 1 are the two bender ranges (0 ... 12).
    return row.id.startsWith ("cmb") || row.id.startsWith ("btn") || row.maxValue > 1.0f;
}

juce::NormalisableRange<float> rangeFor (const ParameterInfo& row)
{
    // The range starts at 0 rather than minValue because every row's minimum here is 0. Discrete
    // rows move in whole steps up to maxValue and continuous rows in 0.001 steps over 0 ... 1, so
    // each parameter's value equals its plain value.
    if (isDiscrete (row))
        return { 0.0f, row.maxValue, 1.0f, 1.0f, false };

    return { 0.0f, 1.0f, continuousInterval, 1.0f, false };
}

namespace
{
    /** How a row's value reads: in its own unit (value × scale + offset), as a percentage, an
        interval, a name or a switch. */
    struct ValueText
    {
        // percent shows plain × 100, unit applies scale and offset, the semitone kinds show a
        // signed whole number, and names picks a name by the rounded step.
        enum class Kind { percent, unit, semitonesUp, semitonesDown, names };

        Kind kind;
        const char* unit = nullptr;          // the unit's name for Kind::unit
        float scale = 1.0f, offset = 0.0f;
        std::array<const char*, 5> names {}; // the name of each step for Kind::names
    };

    using Kind = ValueText::Kind;
    // Shared by many rows: percent reads a 0 ... 1 value as a percentage, and onOff names steps 0
    // and 1.
    const ValueText percent { Kind::percent };
    const ValueText onOff { Kind::names, nullptr, 1.0f, 0.0f, { "Off", "On" } };

    /** One per row, in the table's order. */
    const std::array<ValueText, numParameters> valueTexts {{
        percent,                                                                             // expression
        { Kind::names, nullptr, 1.0f, 0.0f, { "Trumpet", "Harmon mute", "Cup mute", "Trombone", "Tuba" } },
        { Kind::names, nullptr, 1.0f, 0.0f, { "Warm", "Shrill" } },                          // timbre
        { Kind::unit, "seconds", 8.0f, 8.0f },                                               // note duration
        onOff,                                                                               // auto vibrato
        { Kind::unit, "Hz", 2.0f, 4.0f },                                                    // vibrato rate
        { Kind::unit, "ms", 150.0f, 100.0f },                                                // auto bend rate
        { Kind::semitonesUp },
        { Kind::semitonesDown },
        percent,                                                                             // randomness
        onOff,                                                                               // alternate key
        onOff,                                                                               // pedal bending
        percent, percent, percent,                                                           // sensitivities, lag
        percent,                                                                             // delay level
        { Kind::unit, "ms", 499.0f, 1.0f },                                                  // delay time
        percent, percent,                                                                    // delay feedback, spread
        percent, percent, percent, percent,                                                  // reverb level, decay, damping, size
        percent,                                                                             // volume
        percent, percent, percent,                                                           // legato clarity, dynamic range, register balance
        onOff,                                                                               // output ceiling
    }};

    constexpr float percentScale = 100.0f;

    /** The number a text starts with, if it starts with one (after spaces and a sign). */
    std::optional<float> leadingNumber (const juce::String& text)
    {
        const auto trimmed = text.trim();
        const auto digits = trimmed.trimCharactersAtStart ("+-");

        // After any signs there must be a digit, or a point followed by one, so "abc" and "." give
        // nothing. The number is then read from the trimmed text with its sign, and anything after
        // it, such as a unit, is ignored.
        if (! juce::CharacterFunctions::isDigit (digits[0]) && ! (digits[0] == '.' && juce::CharacterFunctions::isDigit (digits[1])))
            return std::nullopt;

        return trimmed.getFloatValue();
    }
}

float valueInUnit (int index, float plain)
{
    const auto& text = valueTexts[(size_t) index];
    // Note Duration at 0.5 gives 0.5 × 8 + 8 = 12 seconds, and Delay Time at 0.6 gives 300.4 ms;
    // other kinds pass the plain value through.
    return text.kind == Kind::unit ? plain * text.scale + text.offset : plain;
}

float reverbSizeFactor (float plain)
{
    constexpr float smallestSize = 0.5f;
    // Maps 0 ... 1 to 0.5 ... 1.5.
    return plain + smallestSize;
}

juce::String valueToText (int index, float plain)
{
    const auto& text = valueTexts[(size_t) index];

    switch (text.kind)
    {
        // The value is truncated rather than rounded: 0.5 shows "50%", and a value just under a
        // whole percent shows the percent below it.
        case Kind::percent:       return juce::String::formatted ("%d%%", (int) (plain * percentScale));
        case Kind::unit:          return juce::String::formatted ("%.1f ", valueInUnit (index, plain)) + text.unit;
        case Kind::semitonesUp:   return juce::String::formatted ("%+d semitones", (int) plain);
        // The down range is stored positive and shown negative: plain 2 gives "-2 semitones".
        case Kind::semitonesDown: return juce::String::formatted ("%+d semitones", -(int) plain);
        case Kind::names:         break;
    }

    // The step is rounded and clamped to 0 ... maxValue, so only the row's own names are ever
    // indexed.
    const auto step = juce::jlimit (0, (int) parameterTable[(size_t) index].maxValue, (int) std::lround (plain));
    return text.names[(size_t) step];
}

std::optional<float> textToValue (int index, const juce::String& typed)
{
    const auto& row = parameterTable[(size_t) index];
    const auto& text = valueTexts[(size_t) index];
    const auto inRange = [&row] (float plain) { return juce::jlimit (row.minValue, row.maxValue, plain); };

    if (text.kind == Kind::names)
    {
        // A name matches regardless of case and surrounding spaces: "on" gives 1.
        for (int step = 0; step <= (int) row.maxValue; ++step)
            if (typed.trim().equalsIgnoreCase (text.names[(size_t) step]))
                return (float) step;

        // Otherwise a number is taken as a step, rounded and clamped: "7" for Instrument Type
        // gives 4.
        if (const auto number = leadingNumber (typed))
            return inRange (std::round (*number));

        return std::nullopt;
    }

    const auto number = leadingNumber (typed);

    if (! number)
        return std::nullopt;

    switch (text.kind)
    {
        // Typed values are clamped to the row's range: "50" gives 0.5 and "150%" gives 1.0.
        case Kind::percent:       return inRange (*number / percentScale);
        // This is the inverse of valueInUnit: "12 seconds" for Note Duration gives (12 − 8) / 8 =
        // 0.5.
        case Kind::unit:          return inRange ((*number - text.offset) / text.scale);
        case Kind::semitonesUp:   return inRange (std::round (*number));
        // The sign is dropped, so "-2" and "2" both give 2 and the shown "-2 semitones" reads
        // back.
        case Kind::semitonesDown: return inRange (std::round (std::abs (*number)));
        case Kind::names:         break;
    }

    return std::nullopt;
}

std::unique_ptr<juce::AudioProcessorValueTreeState::Parameter> createParameter (const ParameterInfo& row)
{
    // Hosts show and take each value in the same words as the editor's value bubble.
    const auto index = parameterIndexForId (row.id);
    const auto attributes = juce::AudioProcessorValueTreeStateParameterAttributes()
                                .withCategory (juce::AudioProcessorParameter::genericParameter)
                                .withAutomatable (true)
                                .withMeta (false)
                                .withDiscrete (isDiscrete (row))
                                .withBoolean (false)
                                .withStringFromValueFunction ([index] (float value, int maximumLength)
                                {
                                    // Text is cut to the host's length limit: "12.0 seconds"
                                    // becomes "12.0 s" at six characters.
                                    return valueToText (index, value).substring (0, maximumLength);
                                })
                                .withValueFromStringFunction ([index, fallback = row.value] (const juce::String& typed)
                                {
                                    // A text that means nothing gives the default.
                                    return textToValue (index, typed).value_or (fallback);
                                });

    // Each identifier is registered at version 1, with the row's plain default, which for these
    // ranges is also the parameter's value.
    return std::make_unique<juce::AudioProcessorValueTreeState::Parameter> (juce::ParameterID { row.id, 1 },
                                                                            row.name,
                                                                            rangeFor (row),
                                                                            row.value,
                                                                            attributes);
}
