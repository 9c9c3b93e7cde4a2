#include "programs/TakenNames.h"

namespace
{
    constexpr int firstNumber = 2;

    juce::String numbered (const juce::String& name, int number)
    {
        return name + " (" + juce::String (number) + ")";
    }
}

void TakenNames::add (const juce::String& name)
{
    taken.insert (name);
}

bool TakenNames::contains (const juce::String& name) const
{
    return taken.count (name) > 0;
}

juce::String TakenNames::claim (const juce::String& name)
{
    if (! contains (name))
    {
        add (name);
        return name;
    }

    // Numbers below the remembered one are all taken already; each number is tried once.
    auto& number = nextNumber.try_emplace (name, firstNumber).first->second;

    while (contains (numbered (name, number)))
        ++number;

    const auto free = numbered (name, number++);
    add (free);
    return free;
}
