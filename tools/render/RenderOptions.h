#pragma once

#include "programs/Program.h"
#include "tools/render/ParameterAssignment.h"
#include "tools/render/PluginFormatKind.h"

#include <juce_core/juce_core.h>

#include <vector>

/** What one run of corvane-render was asked to do, read and checked from its command line. */
struct RenderOptions
{
    juce::File midiFile;                    ///< no file: the MIDI file comes on standard input ("-")
    juce::File outputFile;
    juce::File plotFile;                    ///< no file: no picture
    juce::File pluginFile;                  ///< no file: the default locations of the format
    PluginFormatKind format = PluginFormatKind::vst3;
    juce::String program;                   ///< a position or a name; empty keeps the plug-in's own
    juce::File programFile;                 ///< a program file whose values are set instead
    Program programFromFile;                ///< its program, read and checked with the command line
    juce::String programFileNotice;         ///< what reading it changed (values brought into range)
    juce::File tuningFile;                  ///< a Scala scale to play in (--tuning)
    juce::File keyboardMapFile;             ///< its keyboard map (--keyboard-map)
    juce::String tuningXml;                 ///< both, read and checked with the command line, as a session keeps them
    std::vector<ParameterAssignment> parameterSettings;
    double sampleRate = 48000.0;
    int blockSize = 512;
    double tailSeconds = 2.0;
    int bitsPerSample = 32;
    bool showHelp = false;
    bool listPrograms = false;
    bool listParameters = false;

    bool readsStandardInput() const     { return midiFile == juce::File(); }

    /** Throws RenderError with ExitCode::badArguments for anything it cannot use. */
    static RenderOptions parse (const juce::StringArray& arguments);

    static juce::String usage();
};
