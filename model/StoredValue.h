#pragma once

#include <juce_core/juce_core.h>

/** One parameter's value as a program keeps it: the parameter's identifier and name, its
    normalised value, and the text the value was read from (a stored file may hold a value as
    text only; the bank then keeps the value in force). */
struct StoredValue
{
    juce::String id;
    juce::String name;
    float value = 0.0f;
    juce::String valueString;
};
