#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** A Standard MIDI File as one time-ordered list of events in seconds: all tracks merged and
    the tempo map applied, which is what a DAW plays into an instrument track. */
class MidiScore
{
public:
    /** Throws RenderError (badMidiFile) for a missing, unreadable or malformed file. */
    static MidiScore load (const juce::File& file);

    /** Events with time stamps in seconds; meta events (tempo, names, end of track) included. */
    const juce::MidiMessageSequence& getEvents() const noexcept    { return events; }

    /** Time of the last event of any track, end-of-track markers included. */
    double getLengthSeconds() const                                { return events.getEndTime(); }

private:
    juce::MidiMessageSequence events;
};
