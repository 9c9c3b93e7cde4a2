#pragma once

#include "model/StoredValue.h"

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

    /** The programChange of a program that no MIDI program change number of its own selects. */
    static constexpr int noProgramChange = -1;

    /** One entry per stored parameter. */
    juce::Array<StoredValue> values;
};
