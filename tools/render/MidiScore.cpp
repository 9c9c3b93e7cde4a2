#include "tools/render/MidiScore.h"

#include "tools/render/RenderError.h"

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

    juce::MidiFile midiFile;

    if (! midiFile.readFrom (stream, true))
        fail ("not a valid Standard MIDI File: " + file.getFullPathName());

    midiFile.convertTimestampTicksToSeconds();

    MidiScore score;

    for (int track = 0; track < midiFile.getNumTracks(); ++track)
        score.events.addSequence (*midiFile.getTrack (track), 0.0);

    score.events.updateMatchedPairs();
    return score;
}
