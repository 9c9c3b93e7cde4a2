#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** One `--set ID=VALUE`: a row of the parameter table and a plain value inside its range.
    Checked when the command line is read, so a typo fails before the plug-in is loaded. */
class ParameterAssignment
{
public:
    /** Reads "ID=VALUE"; throws RenderError for an unknown identifier, a value that is not a
        number, one outside the row's range, or a fraction for a stepped parameter. */
    static ParameterAssignment parse (const juce::String& text);

    /** Sets the hosted plug-in's parameter, found by its display name because the formats
        number and name their parameter IDs differently; throws RenderError when it is missing. */
    void applyTo (juce::AudioPluginInstance& plugin) const;

    /** Sets the hosted plug-in's parameter of a table row to a normalised value, found as
        applyTo finds it. */
    static void setNormalised (juce::AudioPluginInstance& plugin, int rowIndex, float normalisedValue);

    /** The identifiers, names, ranges and defaults that `--set` accepts, one per line. */
    static juce::String describeTable();

    int getIndex() const noexcept          { return index; }
    float getPlainValue() const noexcept   { return plainValue; }
    float getNormalisedValue() const;

private:
    ParameterAssignment (int rowIndex, float value) : index (rowIndex), plainValue (value) {}

    int index;
    float plainValue;
};
