#pragma once

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

/** What one run of corvane-render printed and returned. */
struct RenderRun
{
    int exitCode = -1;
    juce::String output;
};

/** A scratch folder per test and the means to run the built corvane-render in it, write the
    MIDI files it plays and read the WAV files it writes. */
class RenderToolHarness : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = juce::File::createTempFile ("corvane-render-test");
        ASSERT_TRUE (folder.createDirectory());
    }

    void TearDown() override    { folder.deleteRecursively(); }

    /** stdout and stderr together, or stderr alone to check an error message. */
    static RenderRun runTool (const juce::StringArray& arguments, bool errorsOnly = false)
    {
        juce::StringArray command { CORVANE_RENDER_PATH };
        command.addArray (arguments);

        juce::ChildProcess process;
        RenderRun run;

        if (! process.start (command, errorsOnly ? juce::ChildProcess::wantStdErr
                                                 : juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
            return run;

        run.output = process.readAllProcessOutput();
        process.waitForProcessToFinish (-1);
        run.exitCode = (int) process.getExitCode();
        return run;
    }

    juce::File file (const juce::String& name) const    { return folder.getChildFile (name); }

    /** The names --list-programs prints, in position order. */
    static juce::StringArray listPrograms (const juce::String& format = "vst3")
    {
        const auto run = runTool ({ "--list-programs", "--format", format });
        EXPECT_EQ (run.exitCode, 0) << run.output;

        juce::StringArray names;

        for (const auto& line : juce::StringArray::fromLines (run.output))
            if (const auto position = line.trimStart().upToFirstOccurrenceOf (" ", false, false);
                position.isNotEmpty() && position.containsOnly ("0123456789"))
                names.add (line.trimStart().fromFirstOccurrenceOf ("  ", false, false));

        return names;
    }

    static void writeMidi (const juce::File& target, const juce::MidiFile& midi)
    {
        target.deleteFile();
        juce::FileOutputStream stream (target);
        ASSERT_TRUE (stream.openedOk());
        ASSERT_TRUE (midi.writeTo (stream));
    }

    struct Note { int key; double startBeat, lengthBeats; };

    /** One track holding a single note, at 120 beats per minute and 480 ticks per beat. */
    static juce::MidiFile singleNote (int key, double startBeat, double lengthBeats)
    {
        return notesOf ({ { key, startBeat, lengthBeats } });
    }

    /** One track holding the notes, at 120 beats per minute and 480 ticks per beat. */
    static juce::MidiFile notesOf (std::initializer_list<Note> notes)
    {
        juce::MidiMessageSequence track;
        track.addEvent (juce::MidiMessage::tempoMetaEvent (500000), 0.0);

        for (const auto& note : notes)
        {
            track.addEvent (juce::MidiMessage::noteOn (1, note.key, (juce::uint8) 100), note.startBeat * ticksPerBeat);
            track.addEvent (juce::MidiMessage::noteOff (1, note.key), (note.startBeat + note.lengthBeats) * ticksPerBeat);
        }

        juce::MidiFile midi;
        midi.setTicksPerQuarterNote (ticksPerBeat);
        midi.addTrack (track);
        return midi;
    }

    static std::unique_ptr<juce::AudioFormatReader> openWav (const juce::File& wav)
    {
        juce::AudioFormatManager formats;
        formats.registerBasicFormats();
        return std::unique_ptr<juce::AudioFormatReader> (formats.createReaderFor (wav));
    }

    static juce::AudioBuffer<float> readWav (const juce::File& wav)
    {
        const auto reader = openWav (wav);

        if (reader == nullptr)
            return {};

        juce::AudioBuffer<float> sound ((int) reader->numChannels, (int) reader->lengthInSamples);
        reader->read (&sound, 0, sound.getNumSamples(), 0, true, true);
        return sound;
    }

    /** Files in the scratch folder other than the given inputs: a failed run must leave none,
        not even its temporary file. */
    juce::StringArray filesOtherThan (const juce::StringArray& inputs) const
    {
        juce::StringArray others;

        for (const auto& entry : folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*", juce::File::FollowSymlinks::no))
            if (! inputs.contains (entry.getFileName()))
                others.add (entry.getFileName());

        return others;
    }

    static constexpr int ticksPerBeat = 480;
    juce::File folder;
};
