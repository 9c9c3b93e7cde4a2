#pragma once

#include "tools/render/ParameterAssignment.h"
#include "tools/render/PluginFormatKind.h"

#include <juce_core/juce_core.h>

#include <vector>

/** What one run of corvane-render was asked to do, read and checked from its command line. */
struct RenderOptions
{
    juce::File midiFile;
    juce::File outputFile;
    juce::File plotFile;                    ///< no file: no picture
    juce::File pluginFile;                  ///< no file: the default locations of the format
    PluginFormatKind format = PluginFormatKind::vst3;
    juce::String program;                   ///< a position or a name; empty keeps the plug-in's own
    std::vector<ParameterAssignment> parameterSettings;
    double sampleRate = 48000.0;
    int blockSize = 512;
    double tailSeconds = 2.0;
    int bitsPerSample = 32;
    bool showHelp = false;
    bool listPrograms = false;
    bool listParameters = false;

    /** Throws RenderError with ExitCode::badArguments for anything it cannot use. */
    static RenderOptions parse (const juce::StringArray& arguments);

    static juce::String usage();
};
