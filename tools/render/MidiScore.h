#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** A Standard MIDI File as one time-ordered list of events in seconds: all tracks merged and
    the tempo map applied, which is what a DAW plays into an instrument track. */
class MidiScore
{
public:
    /** Throws RenderError (badMidiFile) for a missing, unreadable or malformed file. */
    static MidiScore load (const juce::File& file);

    /** The whole of standard input as a MIDI file (a pipe cannot be read twice, so it is read
        to its end first); throws as load does. */
    static MidiScore loadStandardInput();

    /** Events with time stamps in seconds; meta events (tempo, names, end of track) included. */
    const juce::MidiMessageSequence& getEvents() const noexcept    { return events; }

    /** Time of the last event of any track, end-of-track markers included. */
    double getLengthSeconds() const                                { return events.getEndTime(); }

private:
    static MidiScore read (juce::InputStream& stream, const juce::String& source);

    juce::MidiMessageSequence events;
};
