/*
 * Checks one `--set ID=VALUE` against the parameter table and later applies it to the hosted
 * plug-in. parse checks the identifier, the number, the range and, for discrete rows, wholeness,
 * and throws badArguments on any failure. applyTo maps the plain value linearly onto 0 to 1 by the
 * row's range. setNormalised then sets the plug-in parameter whose display name equals the row's
 * name. describeTable prints the same table for --list-parameters.
 */
#include "tools/render/ParameterAssignment.h"

#include "model/ParameterTable.h"
#include "model/NumberText.h"
#include "tools/render/RenderError.h"

namespace
{
    [[noreturn]] void reject (const juce::String& message)
    {
        throw RenderError (ExitCode::badArguments, message.toStdString());
    }

    juce::String describeRange (const ParameterInfo& row)
    {
        // Discrete rows get " in whole steps" after the range, so the message and the listing say
        // fractions are refused.
        const auto kind = isDiscrete (row) ? juce::String (" in whole steps") : juce::String();
        return juce::String (row.minValue) + " ... " + juce::String (row.maxValue) + kind;
    }
}

ParameterAssignment ParameterAssignment::parse (const juce::String& text)
{
    if (! text.containsChar ('='))
        reject ("--set expects ID=VALUE, got \"" + text + "\"");

    // Splits at the first '=' only and trims both sides, so "A = 1" reads the same as "A=1"; a
    // second '=' stays in the value text and makes it fail as a number.
    const auto id = text.upToFirstOccurrenceOf ("=", false, false).trim();
    const auto valueText = text.fromFirstOccurrenceOf ("=", false, false).trim();
    const auto index = parameterIndexForId (id);

    if (index < 0)
        reject ("unknown parameter \"" + id + "\" (--list-parameters shows the identifiers)");

    const auto& row = parameterTable[(size_t) index];
    const auto value = parseNumber (valueText);

    if (! value.has_value())
        reject ("value of " + id + " is not a number: \"" + valueText + "\"");

    // The bounds are inclusive: both the row's minimum and its maximum are accepted.
    if (*value < row.minValue || *value > row.maxValue)
        reject ("value " + valueText + " of " + id + " is out of range " + describeRange (row));

    // Example: 2.5 for a discrete row is refused, while 2 passes.
    if (isDiscrete (row) && *value != std::floor (*value))
        reject ("value " + valueText + " of " + id + " must be a whole number, range " + describeRange (row));

    return { index, static_cast<float> (*value) };
}

float ParameterAssignment::getNormalisedValue() const
{
    const auto& row = parameterTable[(size_t) index];
    // Example: for a range from 20 to 20000, the plain value 10010 gives (10010 - 20) / 19980 =
    // 0.5.
    return (plainValue - row.minValue) / (row.maxValue - row.minValue);
}

void ParameterAssignment::applyTo (juce::AudioPluginInstance& plugin) const
{
    setNormalised (plugin, index, getNormalisedValue());
}

void ParameterAssignment::setNormalised (juce::AudioPluginInstance& plugin, int rowIndex, float normalisedValue)
{
    const auto& row = parameterTable[(size_t) rowIndex];

    for (auto* parameter : plugin.getParameters())
    {
        // Compares the display name cut to 1024 characters with the row's name; the first
        // parameter that matches is set and the search stops.
        if (parameter->getName (1024) == row.name)
        {
            parameter->setValue (normalisedValue);
            return;
        }
    }

    // Thrown as pluginFailed rather than badArguments, because the row is valid but the loaded
    // plug-in has no parameter of that name.
    throw RenderError (ExitCode::pluginFailed,
                       ("the plug-in has no parameter named \"" + row.name + "\" for " + row.id).toStdString());
}

juce::String ParameterAssignment::describeTable()
{
    juce::String text;

    // Pads the columns to 20, 24 and 26 characters, which keeps the rows aligned unless a field is
    // longer.
    for (const auto& row : parameterTable)
        text << row.id.paddedRight (' ', 20) << row.name.paddedRight (' ', 24)
             << describeRange (row).paddedRight (' ', 26) << "default " << row.value << "\n";

    return text;
}
