#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

/** The built plug-in binaries, loaded as a host loads them. */
namespace PluginBinaries
{
    enum class Format { vst3, vst2 };

    inline const char* describe (Format format)     { return format == Format::vst3 ? "VST3" : "VST2"; }

    inline void PrintTo (Format format, std::ostream* stream)   { *stream << describe (format); }

    inline juce::String pathOf (Format format)
    {
        return format == Format::vst3 ? CORVANE_VST3_PATH : CORVANE_VST2_PATH;
    }

    inline std::unique_ptr<juce::AudioPluginFormat> createFormat (Format format)
    {
        if (format == Format::vst3)
            return std::make_unique<juce::VST3PluginFormat>();

        return std::make_unique<juce::VSTPluginFormat>();
    }

    /** The one plug-in description the binary offers; fails the test when there is not exactly one. */
    inline std::unique_ptr<juce::PluginDescription> describePlugin (juce::AudioPluginFormat& format, const juce::String& path)
    {
        juce::OwnedArray<juce::PluginDescription> found;
        format.findAllTypesForFile (found, path);

        if (found.size() != 1)
            return nullptr;

        return std::make_unique<juce::PluginDescription> (*found[0]);
    }

    inline std::unique_ptr<juce::AudioPluginInstance> load (Format format, double sampleRate = 44100.0, int blockSize = 512)
    {
        auto pluginFormat = createFormat (format);
        auto description = describePlugin (*pluginFormat, pathOf (format));

        if (description == nullptr)
            return nullptr;

        juce::String error;
        auto instance = pluginFormat->createInstanceFromDescription (*description, sampleRate, blockSize, error);
        return instance;
    }

    /** An instance ready to process, as a host has it once playback starts. */
    inline std::unique_ptr<juce::AudioPluginInstance> loadPrepared (Format format, double sampleRate, int blockSize)
    {
        auto instance = load (format, sampleRate, blockSize);

        if (instance != nullptr)
            instance->prepareToPlay (sampleRate, blockSize);

        return instance;
    }
}
