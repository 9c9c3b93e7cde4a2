/*
 * Builds a MidiScore from a named file or from all of standard input, and both paths end in read.
 * read parses the bytes as a Standard MIDI File, turns tick times into seconds and merges every
 * track into one sequence. Every failure is thrown as a RenderError with the badMidiFile code.
 */
#include "tools/render/MidiScore.h"

#include "tools/render/RenderError.h"

#include <cstdio>

namespace
{
    [[noreturn]] void fail (const juce::String& message)
    {
        throw RenderError (ExitCode::badMidiFile, message.toStdString());
    }
}

MidiScore MidiScore::load (const juce::File& file)
{
    if (! file.existsAsFile())
        fail ("MIDI file not found: " + file.getFullPathName());

    juce::FileInputStream stream (file);

    if (! stream.openedOk())
        fail ("cannot read MIDI file " + file.getFullPathName() + ": " + stream.getStatus().getErrorMessage());

    return read (stream, file.getFullPathName());
}

MidiScore MidiScore::loadStandardInput()
{
    juce::MemoryBlock content;
    char buffer[65536];

    // Reads 64 KiB at a time until fread returns 0, which happens both at end of input and on an
    // error; ferror below tells the two apart.
    while (const auto count = std::fread (buffer, 1, sizeof (buffer), stdin))
        content.append (buffer, count);

    if (std::ferror (stdin))
        fail ("cannot read the MIDI file from standard input");

    // With false the stream refers to content instead of copying it, so content must outlive
    // stream, as it does within this function.
    juce::MemoryInputStream stream (content, false);
    return read (stream, "standard input");
}

MidiScore MidiScore::read (juce::InputStream& stream, const juce::String& source)
{
    juce::MidiFile midiFile;

    if (! midiFile.readFrom (stream, true))
        fail ("not a valid Standard MIDI File: " + source);

    // Applies the tempo map, so time stamps are in seconds, as getLengthSeconds and the renderer
    // expect.
    midiFile.convertTimestampTicksToSeconds();

    MidiScore score;

    for (int track = 0; track < midiFile.getNumTracks(); ++track)
        score.events.addSequence (*midiFile.getTrack (track), 0.0);

    // Links each note-on to its note-off again, now that the tracks are merged into one sequence.
    score.events.updateMatchedPairs();
    return score;
}
