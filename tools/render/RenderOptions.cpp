/*
 * Turns the command line into a RenderOptions and checks it before any plug-in is loaded.
 * ArgumentReader walks the arguments, readOption fills one field for each recognised option, and
 * the other arguments are collected as file names. parse returns early for help and the two list
 * modes. Otherwise it requires exactly a MIDI input and a WAV output, refuses outputs that name an
 * input, and reads the program and tuning files so that their errors appear now. Every refusal is
 * a RenderError with badArguments.
 */
#include "tools/render/RenderOptions.h"

#include "model/NumberText.h"
#include "model/TuningFiles.h"
#include "processor/LoadedTuning.h"
#include "programs/ProgramFile.h"
#include "tools/render/RenderError.h"

#include <filesystem>
#include <vector>

namespace
{
    // These are the inclusive limits for --rate, --block and --tail; values outside them are
    // refused, not clamped.
    constexpr double lowestSampleRate = 8000.0;
    constexpr double highestSampleRate = 384000.0;
    constexpr int largestBlockSize = 16384;
    constexpr double longestTailSeconds = 600.0;
    // As the MIDI argument, "-" means standard input, and parse then leaves midiFile unset; the
    // outputs may not use it.
    const juce::String standardInputName ("-");

    // Where PluginLocator looks when no --plugin is given, in its order, as --help words it.
   #if JUCE_WINDOWS
    const juce::String defaultPluginPlaces (R"(the one built beside the
                           tool, then Corvane.vst3 (or Corvane.dll) in the tool's own folder, as
                           the zip holds them, then for vst3 %CommonProgramFiles%\VST3\Corvane.vst3)");
   #else
    // Spliced into the usage text right after "--plugin PATH"; its line breaks and indentation
    // continue that column of the help.
    const juce::String defaultPluginPlaces (R"(the one built beside the
                           tool, then the one installed with it (/usr/lib/vst3/Corvane.vst3 for
                           /usr/bin/corvane-render), then ~/.vst3/Corvane.vst3, ~/.vst/Corvane.so
                           (or libCorvane.so), ~/.lv2/Corvane.lv2, then the same under
                           /usr/local/lib and /usr/lib (vst3, vst, lv2))");
   #endif

    // Every command-line refusal ends the tool with the badArguments exit code.
    [[noreturn]] void reject (const juce::String& message)
    {
        throw RenderError (ExitCode::badArguments, message.toStdString());
    }

    /** Walks the arguments; an option's value may follow it or be attached with '='. */
    class ArgumentReader
    {
    public:
        // Keeps a reference, not a copy, so the array must outlive the reader; parse holds both in
        // one scope.
        explicit ArgumentReader (const juce::StringArray& argumentsToRead) : arguments (argumentsToRead) {}

        bool hasMore() const    { return position < arguments.size(); }

        juce::String next()
        {
            auto argument = arguments[position++];

            // Only arguments starting with "--" are split at '=', so "--rate=44100" yields
            // "--rate" with the value "44100", while a file name such as "a=b.mid" stays whole.
            if (argument.startsWith ("--") && argument.containsChar ('='))
            {
                attachedValue = argument.fromFirstOccurrenceOf ("=", false, false);
                hasAttachedValue = true;
                return argument.upToFirstOccurrenceOf ("=", false, false);
            }

            // Cleared for every other argument, so a value attached to an earlier option is never
            // handed to a later one.
            hasAttachedValue = false;
            return argument;
        }

        juce::String valueOf (const juce::String& option)
        {
            if (hasAttachedValue)
                return attachedValue;

            // A value option at the end of the line is refused. Otherwise the next argument is
            // taken as the value whatever it looks like, so "--program --help" asks for a program
            // named "--help".
            if (! hasMore())
                reject (option + " needs a value");

            return arguments[position++];
        }

    private:
        const juce::StringArray& arguments;
        // This is the index of the next argument that next or valueOf will consume.
        int position = 0;
        // attachedValue is valid only for the argument that next returned last.
        juce::String attachedValue;
        bool hasAttachedValue = false;
    };

    juce::File fileFromArgument (const juce::String& path)
    {
        if (path.isEmpty())
            reject ("an empty path was given");

        // Relative paths resolve against the working directory; getChildFile leaves an absolute
        // path as it is.
        return juce::File::getCurrentWorkingDirectory().getChildFile (path);
    }

    juce::File outputFromArgument (const juce::String& what, const juce::String& path)
    {
        if (path == standardInputName)
            reject ("\"-\" stands for standard input, for the MIDI file only; give " + what + " a file name");

        return fileFromArgument (path);
    }

    std::filesystem::path pathOf (const juce::File& file)
    {
        // u8path keeps non-ASCII names intact when the JUCE path becomes a filesystem path.
        return std::filesystem::u8path (file.getFullPathName().toStdString());
    }

    /** True when both name one file: the same path, a symbolic link to it or a hard link. */
    bool isSameFile (const juce::File& a, const juce::File& b)
    {
        std::error_code notBothThere;

        // equivalent sets the error when either file is missing, which is expected for a new
        // output; the error is ignored and the canonical paths are compared instead.
        if (a == b || std::filesystem::equivalent (pathOf (a), pathOf (b), notBothThere))
            return true;

        // An output that does not exist yet may still be named through a linked folder.
        std::error_code errorA, errorB;
        // weakly_canonical resolves links in the part of the path that exists and normalises the
        // rest, so out/x.wav reached through a linked folder equals x.wav in the real folder.
        const auto canonicalA = std::filesystem::weakly_canonical (pathOf (a), errorA);
        const auto canonicalB = std::filesystem::weakly_canonical (pathOf (b), errorB);
        return ! errorA && ! errorB && canonicalA == canonicalB;
    }

    /** Checked before anything is read or written, so a mistyped command line leaves every
        input as it was. */
    void refuseOutputsThatAreInputs (const RenderOptions& options)
    {
        struct NamedFile { juce::String role; juce::File file; };

        // The inputs live in a vector, so each output can be appended after it is checked and the
        // next output is checked against it too.
        std::vector<NamedFile> inputs { { "the MIDI file", options.midiFile },
                                        { "the program file", options.programFile },
                                        { "the plug-in", options.pluginFile } };
        // The WAV output comes first, so the plot is checked against it after it has been appended
        // to the inputs.
        const NamedFile outputs[] { { "the WAV output", options.outputFile }, { "the plot", options.plotFile } };

        for (const auto& output : outputs)
        {
            // An unset output, the default File, is skipped, and so is an unset input below, so
            // only files that were given are compared.
            if (output.file == juce::File())
                continue;

            for (const auto& input : inputs)
                if (input.file != juce::File() && isSameFile (output.file, input.file))
                    reject (output.role + " would overwrite " + input.role + " (" + output.file.getFullPathName() + "); give it another name");

            // The plot must not overwrite the WAV output either.
            inputs.push_back (output);
        }
    }

    PluginFormatKind formatFromArgument (const juce::String& name)
    {
        // The match is case-sensitive, so "VST3" is refused.
        if (name == "vst3")    return PluginFormatKind::vst3;
        if (name == "vst2")    return PluginFormatKind::vst2;
        if (name == "lv2")     return PluginFormatKind::lv2;

        // reject never returns, so no value follows it.
        reject ("unknown format \"" + name + "\" (vst3, vst2 or lv2)");
    }

    double numberInRange (const juce::String& option, const juce::String& text, double lowest, double highest)
    {
        const auto value = parseNumber (text);

        // A missing number and an out-of-range number get the same message, which states the
        // inclusive range.
        if (! value.has_value() || *value < lowest || *value > highest)
            reject (option + " expects a number from " + juce::String (lowest) + " to " + juce::String (highest) + ", got \"" + text + "\"");

        return *value;
    }

    int wholeNumberInRange (const juce::String& option, const juce::String& text, int lowest, int highest)
    {
        const auto value = parseWholeNumber (text);

        // Example: "--block 0" or "--block 16385" is refused, while 1 and 16384 pass.
        if (! value.has_value() || *value < lowest || *value > highest)
            reject (option + " expects a whole number from " + juce::String (lowest) + " to " + juce::String (highest) + ", got \"" + text + "\"");

        return *value;
    }

    /** Read with the command line, so a damaged file fails before the plug-in is loaded; the
        extension is not checked, as any name may hold a program. */
    void readProgramFile (RenderOptions& options)
    {
        const auto& file = options.programFile;

        // Checked first, so a missing file gets its own message rather than a read failure.
        if (! file.existsAsFile())
            reject ("program file not found: " + file.getFullPathName());

        juce::MemoryBlock content;

        if (! file.loadFileAsData (content))
            reject ("cannot read program file " + file.getFullPathName());

        // Only the first program the parser yields is kept, together with any notice the parser
        // gives for the user.
        const auto contents = ProgramFile::parse (ProgramFile::Kind::program, content, file.getFileName());

        // A refused file ends the run with the parser's own reason.
        if (contents.isRefused())
            reject (contents.error);

        options.programFromFile = contents.programs.getFirst();
        options.programFileNotice = contents.notice;
    }

    void readTuningFile (const juce::File& file, juce::String& text)
    {
        if (! file.existsAsFile())
            reject ("tuning file not found: " + file.getFullPathName());

        // readText returns an empty string on success and the reason otherwise, and that reason
        // becomes the message.
        if (const auto refused = TuningFiles::readText (file, text); refused.isNotEmpty())
            reject (refused);
    }

    /** Read and checked as the editor loads them, so a damaged file fails before the plug-in is
        loaded, with the line the editor would name. */
    void readTuning (RenderOptions& options)
    {
        TuningFiles files;
        // The scale is required here, while the keyboard map is optional; parse has already
        // refused a map given without a scale.
        readTuningFile (options.tuningFile, files.scaleText);
        files.scaleName = options.tuningFile.getFileName();

        if (options.keyboardMapFile != juce::File())
        {
            readTuningFile (options.keyboardMapFile, files.mapText);
            files.mapName = options.keyboardMapFile.getFileName();
        }

        const auto tuning = LoadedTuning::read (files);

        // The error is a std::string and is converted from UTF-8, so non-ASCII text in the message
        // keeps its characters.
        if (! tuning.isValid())
            reject (juce::String::fromUTF8 (tuning.getError().c_str()));

        // The tuning is kept as one line of XML without a header, so only text is held until the
        // plug-in is loaded.
        options.tuningXml = tuning.get().toXml()->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
    }

    int bitsFromArgument (const juce::String& text)
    {
        const auto bits = parseWholeNumber (text);

        // An empty optional compares unequal to 16, 24 and 32, so text that is not a number is
        // refused here too, and *bits below always has a value.
        if (bits != 16 && bits != 24 && bits != 32)
            reject ("--bits expects 16, 24 or 32, got \"" + text + "\"");

        return *bits;
    }

    /** Reads one option; returns false when the argument is not an option. */
    bool readOption (RenderOptions& options, const juce::String& option, ArgumentReader& reader)
    {
        // Flags set a field. Value options read their value through the reader, so "--rate 44100"
        // and "--rate=44100" both work. A repeated option overwrites the earlier value, except
        // --set, which collects one assignment per use. A lone "-" is not an option and falls
        // through to the file names as standard input, while any other unknown argument starting
        // with '-' is refused.
        if (option == "--help" || option == "-h")          options.showHelp = true;
        else if (option == "--list-programs")              options.listPrograms = true;
        else if (option == "--list-parameters")            options.listParameters = true;
        else if (option == "--format")                     options.format = formatFromArgument (reader.valueOf (option));
        else if (option == "--plugin")                     options.pluginFile = fileFromArgument (reader.valueOf (option));
        else if (option == "--program")                    options.program = reader.valueOf (option);
        else if (option == "--program-file")               options.programFile = fileFromArgument (reader.valueOf (option));
        else if (option == "--tuning")                     options.tuningFile = fileFromArgument (reader.valueOf (option));
        else if (option == "--keyboard-map")               options.keyboardMapFile = fileFromArgument (reader.valueOf (option));
        else if (option == "--set")                        options.parameterSettings.push_back (ParameterAssignment::parse (reader.valueOf (option)));
        else if (option == "--rate")                       options.sampleRate = numberInRange (option, reader.valueOf (option), lowestSampleRate, highestSampleRate);
        else if (option == "--block")                      options.blockSize = wholeNumberInRange (option, reader.valueOf (option), 1, largestBlockSize);
        else if (option == "--tail")                       options.tailSeconds = numberInRange (option, reader.valueOf (option), 0.0, longestTailSeconds);
        else if (option == "--bits")                       options.bitsPerSample = bitsFromArgument (reader.valueOf (option));
        else if (option == "--plot")                       options.plotFile = outputFromArgument ("the plot", reader.valueOf (option));
        else if (option.startsWith ("-") && option.length() > 1)
            reject ("unknown option \"" + option + "\" (--help lists the options)");
        else
            return false;

        return true;
    }
}

RenderOptions RenderOptions::parse (const juce::StringArray& arguments)
{
    RenderOptions options;
    juce::StringArray files;
    ArgumentReader reader (arguments);

    while (reader.hasMore())
    {
        const auto argument = reader.next();

        // Arguments that are not options are kept in order as file names: the MIDI input first,
        // then the WAV output.
        if (! readOption (options, argument, reader))
            files.add (argument);
    }

    // Help and the list modes return before the file count is checked, so they need no MIDI or
    // output file, and in these modes the program and tuning files are not read.
    if (options.showHelp || options.listParameters || options.listPrograms)
        return options;

    // Example: a single name, or three names, is refused with the usage hint.
    if (files.size() != 2)
        reject ("expected a MIDI file and an output file (--help shows the usage)");

    // The two ways of choosing the starting sound exclude each other.
    if (options.program.isNotEmpty() && options.programFile != juce::File())
        reject ("give either --program or --program-file, not both");

    // For "-" midiFile stays unset, so refuseOutputsThatAreInputs skips it as an input.
    if (files[0] != standardInputName)
        options.midiFile = fileFromArgument (files[0]);

    options.outputFile = outputFromArgument ("the WAV output", files[1]);
    // Runs once both outputs and all the input paths are known, and before the program or tuning
    // file is opened.
    refuseOutputsThatAreInputs (options);

    if (options.programFile != juce::File())
        readProgramFile (options);

    if (options.keyboardMapFile != juce::File() && options.tuningFile == juce::File())
        reject ("--keyboard-map needs the scale it lays out (--tuning)");

    // The tuning goes in through the state a host restores, whose container the tool knows for
    // the VST3 host only.
    if (options.tuningFile != juce::File() && options.format != PluginFormatKind::vst3)
        reject ("--tuning needs the VST3 format");

    // Read only after the format check above, so a non-VST3 run with --tuning is refused without
    // opening the scale file.
    if (options.tuningFile != juce::File())
        readTuning (options);

    return options;
}

juce::String RenderOptions::usage()
{
    // The exit status list here follows the ExitCode values, and defaultPluginPlaces is spliced
    // into the --plugin entry.
    return R"(Usage: corvane-render [options] INPUT.mid OUTPUT.wav

Plays a Standard MIDI File (all tracks, with its tempo map) through the Corvane plug-in and
writes the sound to a WAV file. INPUT.mid may be - to read the MIDI file from standard input;
- stands for nothing else (there is no writing to standard output). No output (the WAV file or
the --plot picture) may be one of the inputs, also not through a link, nor the other output.

Options:
  --format vst3|vst2|lv2   plug-in format to load (default vst3)
  --plugin PATH            the plug-in binary or bundle; by default )" + defaultPluginPlaces + R"(
  --program N|NAME         program to start with: its position (from 0) or its name;
                           program changes in the MIDI file still switch programs
  --program-file FILE      start with the sound of a program file (.corvane, as the editor's
                           "Export program..." writes it) instead of a program of the bank
  --tuning FILE.scl        play in a Scala scale (VST3 only), as if a host session saved in it
                           were reopened; without a map, degree 0 is on middle C and A4 at the
                           global tuning option (440 Hz unless changed)
  --keyboard-map FILE.kbm  the keyboard map that lays the scale out (with --tuning)
  --set ID=VALUE           set a parameter by identifier to a plain value inside its range,
                           after the program is selected (repeatable; see --list-parameters)
  --rate HZ                sample rate (default 48000)
  --block SAMPLES          largest block handed to the plug-in (default 512); blocks are also
                           cut at every MIDI event, so each one is played on time
  --tail SECONDS           time rendered after the last MIDI event (default 2)
  --bits 16|24|32          WAV sample format: 16- or 24-bit integer, 32-bit float (default 32)
  --plot FILE.png          also draw the waveform and a spectrogram of the result
  --list-programs          print the plug-in's programs and exit
  --list-parameters        print the parameters --set accepts and exit
  --help                   print this text and exit

Exit status: 0 done, 1 render failed, 2 bad arguments, 3 unreadable MIDI file,
4 plug-in failed to load, 5 output not writable. The output appears only when complete.
)";
}
