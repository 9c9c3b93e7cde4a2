#pragma once

#include "tools/render/PluginFormatKind.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

/** A built Corvane binary loaded through the framework's hosting classes, as a DAW loads it.
    Owns the format object too, because the LV2 host keeps its plug-in world there. Create,
    use and destroy it on the message thread. */
class HostedPlugin
{
public:
    /** Throws RenderError (pluginFailed) with the framework's reason when the file is not a
        loadable plug-in of that format. */
    HostedPlugin (PluginFormatKind kind, const juce::File& binary, double sampleRate, int blockSize);

    juce::AudioPluginInstance& instance() noexcept { return *plugin; }

private:
    juce::PluginDescription describe (const juce::File& binary);

    // Destroyed bottom up: the plug-in before the format that hosts it, both before the folder
    // the LV2 host read the bundle through.
    PluginFormatKind kind;
    juce::TemporaryFile bundleFolder;   ///< LV2 only: holds nothing but a link to the chosen bundle
    std::unique_ptr<juce::AudioPluginFormat> format;
    std::unique_ptr<juce::AudioPluginInstance> plugin;
};
