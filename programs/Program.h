#pragma once

#include "processor/ParameterTable.h"

/** One stored program of the bank: a named set of normalised parameter values.

    A plain value type that the bank hands out as copies, so the editor can browse programs
    on the message thread while the bank reloads its list on another.
*/
struct Program
{
    int id = 0;
    juce::String name;
    juce::String description;
    bool favorite = false;
    int programChange = 0;

    /** One entry per stored parameter; only id, name, value and valueString carry meaning. */
    juce::Array<ParameterInfo> values;
};
