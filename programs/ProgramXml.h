#pragma once

#include <juce_core/juce_core.h>

/** The element and attribute names of a program in XML, which the bank file, the host's state
    and program files all write the same way. */
namespace ProgramXml
{
    inline const juce::String programTag ("Program");
    inline const juce::String parameterTag ("Parameter");

    inline const juce::String idAttribute ("ID");
    inline const juce::String nameAttribute ("Name");
    inline const juce::String descriptionAttribute ("Description");
    inline const juce::String valueAttribute ("Value");

    /** What a program without a name (a blank one) is called. */
    inline const juce::String unnamedProgramName ("NEW PROGRAM");
}
