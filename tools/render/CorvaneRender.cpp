// corvane-render: plays a MIDI file through the Corvane plug-in and writes a WAV file,
// so the instrument can be heard and checked without a DAW. `corvane-render --help` tells how.

#include "tools/render/ConsoleProgress.h"
#include "tools/render/HostedPlugin.h"
#include "tools/render/MidiScore.h"
#include "tools/render/OfflineRenderer.h"
#include "tools/render/PendingFile.h"
#include "tools/render/PluginLocator.h"
#include "tools/render/ProgramSelector.h"
#include "tools/render/RenderError.h"
#include "tools/render/RenderOptions.h"
#include "tools/render/RenderPlot.h"
#include "tools/render/SessionTuning.h"
#include "tools/render/WavOutput.h"

#include <juce_events/juce_events.h>

#include <cmath>
#include <iostream>
#include <optional>

namespace
{
    /** Long enough for the plug-in's deferred changes (a 50 ms wait, a 50 ms fade-out and a
        50 ms fade-in) and its output fade-in to finish before the score starts. */
    constexpr double settleSeconds = 0.3;

    /** The hosting classes narrate every load on stderr ("Attempting to load VST: ..."); the
        tool reports failures itself, in one line scripts can read. */
    class SilentLogger : public juce::Logger
    {
    public:
        SilentLogger()              { juce::Logger::setCurrentLogger (this); }
        ~SilentLogger() override    { juce::Logger::setCurrentLogger (nullptr); }

    private:
        void logMessage (const juce::String&) override {}
    };

    juce::File chosenPlugin (const RenderOptions& options)
    {
        return options.pluginFile != juce::File() ? options.pluginFile : PluginLocator::findDefault (options.format);
    }

    void listPrograms (const RenderOptions& options)
    {
        HostedPlugin hosted (options.format, chosenPlugin (options), options.sampleRate, options.blockSize);
        std::cout << ProgramSelector::describePrograms (hosted.instance()) << std::flush;
    }

    /** The tuning first (restoring a state also restores the program it was saved with), then
        the program, then --set on top of it, each followed by silent blocks: the VST3
        build ignores parameter changes made before it has processed a block, and a format may
        apply a program and parameters given in one block in an order of its own. */
    void prepareSound (juce::AudioPluginInstance& plugin, OfflineRenderer& renderer, const RenderOptions& options)
    {
        renderer.settle (settleSeconds);

        if (options.tuningXml.isNotEmpty())
        {
            std::cout << "tuning " << options.tuningFile.getFileName()
                      << (options.keyboardMapFile != juce::File() ? " + " + options.keyboardMapFile.getFileName() : juce::String()) << std::endl;
            SessionTuning::restoreWith (plugin, options.tuningXml);
            renderer.settle (settleSeconds);
        }

        if (options.program.isNotEmpty())
        {
            const auto position = ProgramSelector::resolve (plugin, options.program);
            std::cout << "program " << position << ": " << plugin.getProgramName (position) << std::endl;
            plugin.setCurrentProgram (position);
            renderer.settle (settleSeconds);
        }

        if (options.programFile != juce::File())
        {
            std::cout << "program file " << options.programFile.getFileName() << ": " << options.programFromFile.name << std::endl;

            if (options.programFileNotice.isNotEmpty())
                std::cerr << "corvane-render: warning: " << options.programFileNotice << std::endl;

            for (int row = 0; row < options.programFromFile.values.size(); ++row)
                ParameterAssignment::setNormalised (plugin, row, options.programFromFile.values.getReference (row).value);

            renderer.settle (settleSeconds);
        }

        for (const auto& setting : options.parameterSettings)
            setting.applyTo (plugin);

        renderer.settle (settleSeconds);
    }

    juce::String describeResult (const RenderOptions& options, juce::int64 totalSamples, float peak)
    {
        const auto format = options.bitsPerSample == 32 ? juce::String ("32-bit float") : juce::String (options.bitsPerSample) + "-bit";

        return "wrote " + options.outputFile.getFullPathName() + " (" + juce::String ((double) totalSamples / options.sampleRate, 1) + " s, "
             + juce::String ((int) options.sampleRate) + " Hz, " + format + ", peak "
             + juce::String (juce::Decibels::gainToDecibels (peak, -200.0f), 1) + " dBFS)";
    }

    void render (const RenderOptions& options)
    {
        const auto score = options.readsStandardInput() ? MidiScore::loadStandardInput() : MidiScore::load (options.midiFile);
        const auto inputName = options.readsStandardInput() ? juce::String ("standard input") : options.midiFile.getFileName();
        const auto totalSamples = (juce::int64) std::llround ((score.getLengthSeconds() + options.tailSeconds) * options.sampleRate);

        WavOutput wav (options.outputFile, options.sampleRate, options.bitsPerSample);
        std::optional<PendingFile> plotFile;

        if (options.plotFile != juce::File())
            plotFile.emplace (options.plotFile);

        const auto pluginFile = chosenPlugin (options);
        HostedPlugin hosted (options.format, pluginFile, options.sampleRate, options.blockSize);
        auto& plugin = hosted.instance();
        std::cout << "plug-in " << pluginFile.getFullPathName() << std::endl;

        if (plugin.getTotalNumOutputChannels() < 1)
            throw RenderError (ExitCode::pluginFailed, "the plug-in has no audio output");

        OfflineRenderer renderer (plugin, options.sampleRate, options.blockSize);
        prepareSound (plugin, renderer, options);

        RenderPlot plot (inputName + " through Corvane", options.sampleRate);
        ConsoleProgress progress (totalSamples, options.sampleRate);

        renderer.render (score, totalSamples,
                         [&] (const juce::AudioBuffer<float>& block)
                         {
                             wav.write (block);

                             if (plotFile.has_value())
                                 plot.addBlock (block);
                         },
                         [&] (juce::int64 done) { progress.update (done); });
        progress.finish();

        wav.commit();

        if (plotFile.has_value())
        {
            if (! juce::PNGImageFormat().writeImageToStream (plot.draw(), plotFile->stream()))
                throw RenderError (ExitCode::outputFailed, ("cannot write " + options.plotFile.getFullPathName()).toStdString());

            plotFile->commit();
        }

        std::cout << describeResult (options, totalSamples, wav.getPeak()) << std::endl;

        if (options.bitsPerSample < 32 && wav.getPeak() > 1.0f)
            std::cerr << "corvane-render: warning: the sound exceeds full scale and was clipped in the "
                      << options.bitsPerSample << "-bit file; use --bits 32 or lower sld_Volume" << std::endl;
    }

    int run (const juce::StringArray& arguments)
    {
        const auto options = RenderOptions::parse (arguments);

        if (options.showHelp)
            std::cout << RenderOptions::usage();
        else if (options.listParameters)
            std::cout << ParameterAssignment::describeTable();
        else if (options.listPrograms)
            listPrograms (options);
        else
            render (options);

        return (int) ExitCode::success;
    }
}

int main (int argc, char* argv[])
{
    // The hosting classes need a message thread, and the plot needs the font machinery.
    const juce::ScopedJuceInitialiser_GUI framework;
    const SilentLogger silentLogger;
    juce::StringArray arguments;

    for (int i = 1; i < argc; ++i)
        arguments.add (juce::String::fromUTF8 (argv[i]));

    try
    {
        return run (arguments);
    }
    catch (const RenderError& error)
    {
        std::cerr << "corvane-render: " << error.what() << std::endl;
        return (int) error.getExitCode();
    }
    catch (const std::exception& error)
    {
        std::cerr << "corvane-render: render failed: " << error.what() << std::endl;
        return (int) ExitCode::renderFailed;
    }
}
