/*
 * Tests how the render tool takes its inputs: a MIDI score piped on standard input, a program file
 * given with --program-file, and a plug-in found from where the tool binary sits or from HOME.
 * RenderInput adds a shell runner, so a test can pipe, redirect or set HOME, and a writer for
 * program files built from the parameter table. PluginSearch builds on it: it copies the built
 * tool, and a VST3 when a test needs one, into the scratch folder laid out as an install, then
 * runs that copy.
 */
#include "render/RenderToolHarness.h"

#include "model/ParameterTable.h"
#include "programs/ProgramFile.h"

#include <map>

namespace
{
    /** A program of every table default, with the volume set to a normalised value. */
    Program programAtVolume (float volume)
    {
        Program program;
        program.name = "Shared lead";

        for (const auto& row : parameterTable)
        {
            // Every row but volume is normalised from its table default, so a row with range 0 to
            // 12 and default 6 gives 0.5; the volume goes in as given and is not clamped, which
            // lets a later test write 3.0.
            const auto value = row.id == "sld_Volume" ? volume
                                                      : juce::jlimit (0.0f, 1.0f, (row.value - row.minValue) / (row.maxValue - row.minValue));
            program.values.add ({ row.id, row.name, value, {} });
        }

        return program;
    }

    juce::String quotedForShell (const juce::String& text)
    {
        // Closes the quote, adds an escaped quote and reopens it, so "it's" becomes 'it'\''s' and
        // the shell sees one word.
        return "'" + text.replace ("'", "'\\''") + "'";
    }
}

/** The tool run with its input redirected, or with another HOME, through the shell. */
class RenderInput : public RenderToolHarness
{
protected:
    // Runs the command through /bin/sh with JUCE's default stream flags, so stdout and stderr are
    // both read unless the command redirects them; if the shell cannot start, the run keeps its
    // default exit code of -1.
    static RenderRun runShell (const juce::String& command)
    {
        juce::ChildProcess process;
        RenderRun run;

        if (! process.start (juce::StringArray { "/bin/sh", "-c", command }))
            return run;

        run.output = process.readAllProcessOutput();
        // Output is read first and the wait has no timeout, so the exit code is read only after
        // the process has ended.
        process.waitForProcessToFinish (-1);
        run.exitCode = (int) process.getExitCode();
        return run;
    }

    void writeProgramFile (const juce::File& target, float volume)
    {
        // The program file holds one program, so a run must report exactly that program's name.
        ASSERT_TRUE (target.replaceWithText (ProgramFile::createText (ProgramFile::Kind::program, { programAtVolume (volume) })));
    }

    float peakOf (const juce::File& wav)
    {
        const auto sound = readWav (wav);
        // The peak over all channels and samples; a file that cannot be read gives an empty buffer
        // and so a peak of 0.
        return sound.getMagnitude (0, sound.getNumSamples());
    }
};

TEST_F (RenderInput, AMidiFileOnStandardInputPlaysAsTheFileDoes)
{
    writeMidi (file ("note.mid"), singleNote (69, 0.0, 1.0));

    const auto fromFile = runTool ({ file ("note.mid").getFullPathName(), file ("file.wav").getFullPathName() });
    // "-" as the input path makes the tool read the score from the pipe.
    const auto fromPipe = runShell ("cat " + quotedForShell (file ("note.mid").getFullPathName()) + " | "
                                    + quotedForShell (CORVANE_RENDER_PATH) + " - " + quotedForShell (file ("pipe.wav").getFullPathName()));

    ASSERT_EQ (fromFile.exitCode, 0) << fromFile.output;
    ASSERT_EQ (fromPipe.exitCode, 0) << fromPipe.output;

    const auto expected = readWav (file ("file.wav"));
    const auto piped = readWav (file ("pipe.wav"));
    ASSERT_EQ (piped.getNumSamples(), expected.getNumSamples());
    // Without this check, two silent renders would also pass the sample-by-sample comparison.
    EXPECT_GT (expected.getMagnitude (0, expected.getNumSamples()), 0.0f);

    for (int channel = 0; channel < expected.getNumChannels(); ++channel)
        for (int i = 0; i < expected.getNumSamples(); ++i)
            ASSERT_EQ (piped.getSample (channel, i), expected.getSample (channel, i)) << "channel " << channel << ", sample " << i;
}

TEST_F (RenderInput, NotAMidiFileOnStandardInputIsReportedAsSuch)
{
    // The redirections apply in order: stderr goes to the captured pipe, then stdout goes to
    // /dev/null, so only the error message is checked.
    const auto run = runShell ("echo 'not MIDI' | " + quotedForShell (CORVANE_RENDER_PATH) + " - "
                               + quotedForShell (file ("out.wav").getFullPathName()) + " 2>&1 >/dev/null");

    EXPECT_EQ (run.exitCode, 3) << run.output;
    EXPECT_EQ (run.output.trim(), juce::String ("corvane-render: not a valid Standard MIDI File: standard input"));
    // A rejected input must not leave a partial WAV behind.
    EXPECT_FALSE (file ("out.wav").exists());
}

// The same note from two program files that differ only in volume: four times the volume gives
// four times the peak only when every value of the file reaches the plug-in before the note.
TEST_F (RenderInput, AProgramFileSetsTheSoundBeforeTheFirstNote)
{
    writeMidi (file ("note.mid"), singleNote (69, 0.0, 1.0));
    std::map<float, float> peaks;

    for (const auto volume : { 0.2f, 0.8f })
    {
        // Each pass overwrites the same program, score and output files, so a peak is always read
        // from the run just made.
        writeProgramFile (file ("lead.corvane"), volume);
        const auto run = runTool ({ file ("note.mid").getFullPathName(), file ("note.wav").getFullPathName(),
                                    "--program-file", file ("lead.corvane").getFullPathName() });
        ASSERT_EQ (run.exitCode, 0) << run.output;
        EXPECT_TRUE (run.output.contains ("program file lead.corvane: Shared lead")) << run.output;
        // Keys are the same float literals used for lookup below, so the map finds them exactly.
        peaks[volume] = peakOf (file ("note.wav"));
    }

    ASSERT_GT (peaks[0.2f], 0.0f);
    // The tolerance is 1 % of the expected ratio of 0.8 / 0.2.
    EXPECT_NEAR (peaks[0.8f] / peaks[0.2f], 4.0f, 0.04f);
}

TEST_F (RenderInput, AProgramFileWithAValueOutOfRangeIsPlayedClampedWithAWarning)
{
    writeMidi (file ("note.mid"), singleNote (69, 0.0, 0.5));
    writeProgramFile (file ("loud.corvane"), 3.0f);

    const auto run = runTool ({ file ("note.mid").getFullPathName(), file ("note.wav").getFullPathName(),
                                "--program-file", file ("loud.corvane").getFullPathName() }, true);

    EXPECT_EQ (run.exitCode, 0) << run.output;
    EXPECT_TRUE (run.output.contains ("warning: 1 value was outside its range")) << run.output;
    EXPECT_TRUE (file ("note.wav").existsAsFile());
}

//==============================================================================
/** A copy of the tool and of the built VST3 laid out as an installation would have them. */
class PluginSearch : public RenderInput
{
protected:
    /** Copies the tool to `toolFolder` and runs it with HOME at `home`, rendering one note. */
    RenderRun runCopiedTool (const juce::File& toolFolder, const juce::File& home, const juce::String& format = "vst3")
    {
        // EXPECT rather than ASSERT, since gtest's ASSERT macros need a function that returns
        // void.
        EXPECT_TRUE (toolFolder.createDirectory());
        const auto tool = toolFolder.getChildFile ("corvane-render");
        EXPECT_TRUE (juce::File (CORVANE_RENDER_PATH).copyFileTo (tool));
        EXPECT_TRUE (tool.setExecutePermission (true));
        EXPECT_TRUE (home.createDirectory());
        writeMidi (file ("note.mid"), singleNote (69, 0.0, 0.25));

        // The HOME assignment applies only to this one command; stderr is merged into the captured
        // output, and the format word is passed unquoted.
        return runShell ("HOME=" + quotedForShell (home.getFullPathName()) + " " + quotedForShell (tool.getFullPathName()) + " "
                         + quotedForShell (file ("note.mid").getFullPathName()) + " " + quotedForShell (file ("note.wav").getFullPathName())
                         + " --format " + format + " 2>&1");
    }

    static void copyBuiltVst3 (const juce::File& folder)
    {
        ASSERT_TRUE (folder.createDirectory());
        ASSERT_TRUE (juce::File (CORVANE_VST3_PATH).copyDirectoryTo (folder.getChildFile ("Corvane.vst3")));
    }
};

// An installed tool (in a "bin" folder) plays the plug-in installed with it, wherever the
// installation was unpacked, and never the one of the build it came from.
TEST_F (PluginSearch, AnInstalledToolPlaysThePluginInstalledWithIt)
{
    const auto prefix = file ("usr");
    // lib/vst3 sits beside bin under the same prefix, as in an installed tree.
    copyBuiltVst3 (prefix.getChildFile ("lib/vst3"));

    const auto run = runCopiedTool (prefix.getChildFile ("bin"), file ("home"));

    EXPECT_EQ (run.exitCode, 0) << run.output;
    // The trailing newline makes sure the reported path ends with the bundle name.
    EXPECT_TRUE (run.output.contains ("plug-in " + prefix.getFullPathName() + "/lib/vst3/Corvane.vst3\n")) << run.output;
}

TEST_F (PluginSearch, AToolOutsideItsBuildPlaysTheUsersPlugin)
{
    copyBuiltVst3 (file ("home/.vst3"));

    const auto run = runCopiedTool (file ("tool"), file ("home"));

    EXPECT_EQ (run.exitCode, 0) << run.output;
    EXPECT_TRUE (run.output.contains ("plug-in " + file ("home").getFullPathName() + "/.vst3/Corvane.vst3\n")) << run.output;
}

TEST_F (PluginSearch, WithNothingInstalledItNamesTheSystemFoldersAndNotTheBuild)
{
    // A system-wide install would be found and would break the expected failure.
    if (juce::File ("/usr/lib/lv2/Corvane.lv2").exists() || juce::File ("/usr/local/lib/lv2/Corvane.lv2").exists())
        GTEST_SKIP() << "Corvane's LV2 is installed on this system";

    const auto run = runCopiedTool (file ("tool"), file ("home"), "lv2");

    // Along with exit code 4, the message must list each folder it searched, the user's folder
    // under HOME among them, and no path inside the build.
    EXPECT_EQ (run.exitCode, 4) << run.output;
    EXPECT_TRUE (run.output.contains ("/usr/local/lib/lv2/Corvane.lv2, /usr/lib/lv2/Corvane.lv2)")) << run.output;
    EXPECT_TRUE (run.output.contains (file ("home").getFullPathName() + "/.lv2/Corvane.lv2")) << run.output;
    EXPECT_FALSE (run.output.contains ("Corvane_artefacts")) << run.output;
}
