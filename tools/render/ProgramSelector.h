#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** Picks a program of the hosted plug-in by position or by name, through the host's program
    calls only, so it works with whatever bank the plug-in reports. */
class ProgramSelector
{
public:
    /** The position named by `choice`: a whole number is a position counted from 0, anything
        else a program name (exact first, then ignoring case and surrounding blanks). Throws
        RenderError (badArguments) when no program matches or a name matches several. */
    static int resolve (juce::AudioPluginInstance& plugin, const juce::String& choice);

    /** "position  name" per program, for --list-programs. */
    static juce::String describePrograms (juce::AudioPluginInstance& plugin);
};
