#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** Puts a tuning into a hosted Corvane VST3 as a host session that was saved in it brings it
    back: into the plug-in's state, which is read, given the tuning and restored. Message thread. */
namespace SessionTuning
{
    /** Throws RenderError (pluginFailed) when the state is not the one this tool knows.
        @param tuningXml  the tuning as a session keeps it (LoadedTuning::toXml) */
    void restoreWith (juce::AudioPluginInstance& plugin, const juce::String& tuningXml);
}
