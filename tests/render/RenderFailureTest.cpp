/*
 * Runs the render command-line tool on bad arguments and checks each failure. Every case must
 * produce its exit code and a single stderr line opening with the tool's name, and must leave
 * nothing in the scratch folder besides the inputs. RenderFailure writes a MIDI file, a non-MIDI
 * file, and symbolic and hard links to them. It then expands placeholders in each case's arguments
 * into those paths and compares the input contents before and after the run. A last test checks
 * that a failed run leaves an earlier output file untouched.
 */
#include "render/RenderToolHarness.h"

#include <filesystem>

namespace
{
    // The exit code the tool must return for each class of failure. Success and code 1 are not
    // used by these cases.
    enum Exit { badArguments = 2, badMidiFile = 3, pluginFailed = 4, outputFailed = 5 };

    /** One bad input. "{in}" in an argument becomes a valid MIDI file, "{out}" the output,
        "{bad}" a file that is neither MIDI nor a plug-in, "{folder}" the scratch folder,
        "{link}" and "{hard}" a symbolic and a hard link to the MIDI file, and "{linked}" a
        symbolic link to the scratch folder. */
    struct FailureCase
    {
        const char* name;
        std::vector<juce::String> arguments;
        int exitCode;
        const char* message;
    };

    void PrintTo (const FailureCase& failure, std::ostream* stream)    { *stream << failure.name; }
}

class RenderFailure : public RenderToolHarness, public ::testing::WithParamInterface<FailureCase>
{
protected:
    juce::StringArray expand (const std::vector<juce::String>& arguments) const
    {
        juce::StringArray expanded;

        // Every placeholder is replaced in every argument, so one argument can combine a
        // placeholder with more path, as in {folder}/absent.mid.
        for (auto argument : arguments)
            expanded.add (argument.replace ("{in}", file ("in.mid").getFullPathName())
                                  .replace ("{out}", file ("out.wav").getFullPathName())
                                  .replace ("{bad}", file ("bad.bin").getFullPathName())
                                  .replace ("{link}", file ("link.mid").getFullPathName())
                                  .replace ("{hard}", file ("hard.mid").getFullPathName())
                                  .replace ("{linked}", file ("linked").getFullPathName())
                                  .replace ("{folder}", folder.getFullPathName()));

        return expanded;
    }

    /** The inputs every case may name, each a different way to reach the MIDI file. */
    void writeInputs()
    {
        // The one valid MIDI input. The symbolic and hard links below reach this file or the
        // folder that holds it.
        writeMidi (file ("in.mid"), singleNote (69, 0.0, 1.0));
        // The text opens with the MIDI header chunk tag but is not a valid file, so both the MIDI
        // reader and every plug-in loader must refuse it.
        ASSERT_TRUE (file ("bad.bin").replaceWithText ("MThd this is not a MIDI file, nor a plug-in\n"));
        ASSERT_TRUE (file ("in.mid").createSymbolicLink (file ("link.mid"), false));
        ASSERT_TRUE (folder.createSymbolicLink (file ("linked"), false));

        std::error_code error;
        // std::filesystem creates the hard link and reports failure through the error code
        // asserted on the next line.
        std::filesystem::create_hard_link (file ("in.mid").getFullPathName().toStdString(), file ("hard.mid").getFullPathName().toStdString(), error);
        ASSERT_FALSE (error) << error.message();
    }

    juce::String contentOf (const juce::String& name) const
    {
        juce::MemoryBlock content;
        file (name).loadFileAsData (content);
        // Base64 turns the bytes into a string that EXPECT_EQ can compare and print.
        return content.toBase64Encoding();
    }

    // The only names allowed in the folder after a run. Any other file means the tool left output
    // or a temporary file behind.
    const juce::StringArray inputs { "in.mid", "bad.bin", "link.mid", "hard.mid", "linked" };
};

// Each failure says so in one line on stderr, exits with its own code, and leaves nothing
// behind: no output under the requested name and no temporary file beside it.
TEST_P (RenderFailure, ReportsOneLineAndWritesNothing)
{
    const auto& failure = GetParam();
    writeInputs();
    const auto midiBefore = contentOf ("in.mid");
    const auto badBefore = contentOf ("bad.bin");

    const auto run = runTool (expand (failure.arguments), true);

    EXPECT_EQ (run.exitCode, failure.exitCode) << run.output;
    EXPECT_TRUE (run.output.startsWith ("corvane-render: ")) << run.output;
    EXPECT_TRUE (run.output.contains (failure.message)) << run.output;
    // Once the trailing newline is trimmed, the output must split into exactly one line.
    EXPECT_EQ (juce::StringArray::fromLines (run.output.trimEnd()).size(), 1) << run.output;
    EXPECT_EQ (filesOtherThan (inputs), juce::StringArray()) << run.output;
    EXPECT_EQ (contentOf ("in.mid"), midiBefore);
    EXPECT_EQ (contentOf ("bad.bin"), badBefore);
}

// inputAsOutputByHardLink passes two different paths to one file, so the tool must compare the
// files themselves, not their names. sld_volume is refused while sld_Volume is accepted, so IDs
// match case exactly. cmb_Type=2.5 fails because that parameter takes whole steps.
INSTANTIATE_TEST_SUITE_P (BadInputs, RenderFailure, ::testing::Values (
    FailureCase { "missingMidiFile",       { "{folder}/absent.mid", "{out}" },                          badMidiFile,  "MIDI file not found" },
    FailureCase { "corruptMidiFile",       { "{bad}", "{out}" },                                        badMidiFile,  "not a valid Standard MIDI File" },
    FailureCase { "unknownProgramName",    { "{in}", "{out}", "--program", "No Such Program" },          badArguments, "unknown program \"No Such Program\"" },
    FailureCase { "programPastTheBank",    { "{in}", "{out}", "--program", "999" },                      badArguments, "program 999 does not exist" },
    FailureCase { "unknownParameter",      { "{in}", "{out}", "--set", "sld_volume=0.5" },               badArguments, "unknown parameter \"sld_volume\"" },
    FailureCase { "valueAboveRange",       { "{in}", "{out}", "--set", "sld_Volume=1.5" },               badArguments, "out of range" },
    FailureCase { "valueBelowRange",       { "{in}", "{out}", "--set", "sld_BendUpRange=-1" },           badArguments, "out of range" },
    FailureCase { "fractionOfAStep",       { "{in}", "{out}", "--set", "cmb_Type=2.5" },                 badArguments, "must be a whole number" },
    FailureCase { "valueNotANumber",       { "{in}", "{out}", "--set", "sld_Volume=loud" },              badArguments, "not a number" },
    FailureCase { "setWithoutValue",       { "{in}", "{out}", "--set", "sld_Volume" },                   badArguments, "expects ID=VALUE" },
    FailureCase { "unknownOption",         { "{in}", "{out}", "--loud" },                                badArguments, "unknown option" },
    FailureCase { "unsupportedBits",       { "{in}", "{out}", "--bits", "20" },                          badArguments, "--bits expects 16, 24 or 32" },
    FailureCase { "rateNotANumber",        { "{in}", "{out}", "--rate", "fast" },                        badArguments, "--rate expects" },
    FailureCase { "noOutputGiven",         { "{in}" },                                                   badArguments, "expected a MIDI file and an output file" },
    FailureCase { "outputFolderMissing",   { "{in}", "{folder}/absent/out.wav" },                        outputFailed, "does not exist" },
    FailureCase { "outputIsAFolder",       { "{in}", "{folder}" },                                       outputFailed, "it is a folder" },
    FailureCase { "plotFolderMissing",     { "{in}", "{out}", "--plot", "{folder}/absent/plot.png" },    outputFailed, "does not exist" },
    FailureCase { "pluginMissing",         { "{in}", "{out}", "--plugin", "{folder}/Absent.vst3" },      pluginFailed, "plug-in not found" },
    FailureCase { "vst3NotAPlugin",        { "{in}", "{out}", "--plugin", "{bad}" },                     pluginFailed, "not a loadable VST3 plug-in" },
    FailureCase { "vst2NotAPlugin",        { "{in}", "{out}", "--format", "vst2", "--plugin", "{bad}" }, pluginFailed, "not a loadable VST2 plug-in" },
    FailureCase { "lv2NotAPlugin",         { "{in}", "{out}", "--format", "lv2", "--plugin", "{bad}" },  pluginFailed, "not a loadable LV2 plug-in" },
    FailureCase { "programFileMissing",    { "{in}", "{out}", "--program-file", "{folder}/absent.corvane" }, badArguments, "program file not found" },
    FailureCase { "programFileDamaged",    { "{in}", "{out}", "--program-file", "{bad}" },               badArguments, "\"bad.bin\" is damaged" },
    FailureCase { "programAndProgramFile", { "{in}", "{out}", "--program", "0", "--program-file", "{bad}" }, badArguments, "either --program or --program-file" },
    FailureCase { "unknownFormat",         { "{in}", "{out}", "--format", "au" },                        badArguments, "unknown format \"au\"" },
    FailureCase { "inputAsOutput",         { "{in}", "{in}" },                                           badArguments, "the WAV output would overwrite the MIDI file" },
    FailureCase { "inputAsOutputBySymlink", { "{in}", "{link}" },                                        badArguments, "the WAV output would overwrite the MIDI file" },
    FailureCase { "inputAsOutputByHardLink", { "{link}", "{hard}" },                                     badArguments, "the WAV output would overwrite the MIDI file" },
    FailureCase { "inputAsOutputByFolderLink", { "{in}", "{linked}/in.mid" },                            badArguments, "the WAV output would overwrite the MIDI file" },
    FailureCase { "programFileAsOutput",   { "{in}", "{bad}", "--program-file", "{bad}" },               badArguments, "the WAV output would overwrite the program file" },
    FailureCase { "plotAsOutput",          { "{in}", "{out}", "--plot", "{linked}/out.wav" },            badArguments, "the plot would overwrite the WAV output" },
    FailureCase { "plotAsInput",           { "{in}", "{out}", "--plot", "{in}" },                        badArguments, "the plot would overwrite the MIDI file" },
    FailureCase { "plotAsPlugin",          { "{in}", "{out}", "--plugin", "{bad}", "--plot", "{bad}" },  badArguments, "the plot would overwrite the plug-in" },
    FailureCase { "dashAsOutput",          { "{in}", "-" },                                              badArguments, "\"-\" stands for standard input" },
    FailureCase { "dashAsPlot",            { "{in}", "{out}", "--plot", "-" },                           badArguments, "\"-\" stands for standard input" }
), [] (const auto& testCase) { return std::string (testCase.param.name); });

// A failed run must not destroy the result of an earlier good one.
TEST_F (RenderToolHarness, FailedRunKeepsAnEarlierOutput)
{
    writeMidi (file ("in.mid"), singleNote (69, 0.0, 1.0));
    ASSERT_TRUE (file ("out.wav").replaceWithText ("earlier result"));

    // The run fails on the unknown program name. The file already at the output path must still
    // hold its earlier text afterward.
    const auto run = runTool ({ file ("in.mid").getFullPathName(), file ("out.wav").getFullPathName(), "--program", "No Such Program" }, true);

    EXPECT_EQ (run.exitCode, badArguments) << run.output;
    EXPECT_EQ (file ("out.wav").loadFileAsString(), "earlier result");
}
