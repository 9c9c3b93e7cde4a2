#pragma once

#include <juce_core/juce_core.h>

#include <unordered_map>
#include <unordered_set>

/** The program names taken in a bank, and the first free form of a name: the name itself, or
    "Name (2)", "Name (3)", ... Each name remembers the last number it handed out, so adding n
    programs of one name costs time in proportion to n, not n squared or cubed. */
class TakenNames
{
public:
    void add (const juce::String& name);

    bool contains (const juce::String& name) const;

    /** The name itself when it is free, otherwise the name with the first free number from 2
        up; the result is taken from then on. */
    juce::String claim (const juce::String& name);

private:
    std::unordered_set<juce::String> taken;
    std::unordered_map<juce::String, int> nextNumber;
};
