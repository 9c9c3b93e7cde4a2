#pragma once

#include "midi/DynamicsSource.h"
#include "midi/MidiSink.h"

#include <array>
#include <cstdint>

/** The instrument played from an expressive controller that gives every finger a MIDI channel
    of its own (MPE): each note's bend, pressure and slide (controller 74) arrive on its channel,
    the whole zone's bend, pedal and other controllers on the zone's manager channel (1 for the
    lower zone, 16 for the upper).

    One voice, many fingers: the newest finger held sounds. Its pitch is its key plus its
    channel's bend times the per-note range plus its manager's bend times the manager's range;
    its pressure plays the dynamics (shaped as the dynamics source shapes a breath controller)
    and its slide the brightness. Let go while others are held, the voice goes back, legato, to
    the newest of them with its own channel's present values. A note-off ends only the finger on
    its own channel. Values sent on a channel before its note-on are the note's starting values;
    a channel's values are forgotten when its last finger lifts, so that the next note on it
    starts only from what is sent after.

    The voice is asked to hold only the sounding finger's key: a new key goes down while the old
    one is still held (so the voice glides legato), then the old one is let go; the voice's own
    choice of which held key to fall back on never comes into play.

    The configuration message (registered parameter 6 on channel 1 or 16) sets a zone's number
    of member channels and so switches the mode on, or off when both zones have none; registered
    parameter 0 sets the bend range of the member channels or of the manager.

    Audio thread only. Fixed storage; nothing allocates or locks.
*/
class MpeInput
{
public:
    static constexpr float defaultNoteRange = 48.0f;
    static constexpr float defaultManagerRange = 2.0f;
    static constexpr int slideController = 74;

    MpeInput (MidiSink& sink, const DynamicsSource& dynamics) noexcept;

    /** On: the lower zone with every other channel as its members, until a configuration
        message says otherwise. Either way the voice lets go of every key and its per-note bend
        and brightness return to none. */
    void setEnabled (bool on) noexcept;
    bool isEnabled() const noexcept                         { return enabled; }

    /** Semitones of a member channel's full bend whatever the controller sets, or 0 for the
        controller's own (48 unless registered parameter 0 says otherwise). */
    void setNoteRangeOverride (float semitones) noexcept    { noteRangeOverride = semitones; }

    /** Looks at every channel message. Returns true when the message was the per-note input's
        to handle; otherwise the caller handles it as usual (while enabled: only when it comes
        on a manager channel). While off, only the configuration message is looked for, and
        the message still goes on as usual. */
    bool handle (int kind, int channel, int data1, int data2) noexcept;

    /** Whether the channel (1 ... 16) is a manager channel of the present zones. */
    bool isManagerChannel (int channel) const noexcept;

    /** Every key let go (the voice is told separately); the channels' values stay. */
    void forgetKeys() noexcept;

private:
    static constexpr int numChannels = 16;
    static constexpr int maxFingers = 32;
    static constexpr int noParameter = 0x3FFF;

    /** What a channel last sent for its note. */
    struct Values
    {
        float bend = 0.0f;          // -1 ... +1 of the range
        float pressure = 0.0f;      // 0 ... 1, before shaping
        float slide = 0.0f;         // 0 ... 1
    };

    /** The registered parameter a channel selected, and the semitones its data entry gave
        (kept for the cents that may follow). */
    struct Selection
    {
        int parameter = noParameter;
        int semitones = 0;
    };

    struct Finger
    {
        int channel = 0;            // 1 ... 16, 0 for none
        int key = 0;
        int velocity = 0;
        std::uint32_t order = 0;
    };

    void switchTo (bool on) noexcept;
    bool handleEnabled (int kind, int channel, int data1, int data2) noexcept;
    bool handleController (int channel, int controller, int value) noexcept;
    bool handleRegisteredParameter (int channel, int controller, int value) noexcept;
    void configureZone (int managerChannel, int members) noexcept;
    void setBendRange (int channel, float semitones) noexcept;

    void fingerDown (int channel, int key, int velocity) noexcept;
    void fingerUp (int channel, int key) noexcept;
    int newestFinger() const noexcept;
    const Finger* sounding() const noexcept;
    void sendValuesOf (const Finger& finger) noexcept;
    void bendChanged (int channel, float bend) noexcept;
    void pressureChanged (int channel, float pressure) noexcept;
    void slideChanged (int channel, float slide) noexcept;

    float bendOf (const Finger& finger) const noexcept;
    int managerOf (int channel) const noexcept;
    Values& valuesOf (int channel) noexcept                 { return values[(std::size_t) (channel - 1)]; }
    const Values& valuesOf (int channel) const noexcept     { return values[(std::size_t) (channel - 1)]; }
    Selection& selectionOf (int channel) noexcept           { return selections[(std::size_t) (channel - 1)]; }

    MidiSink& sink;
    const DynamicsSource& dynamics;
    bool enabled = false;
    float noteRangeOverride = 0.0f;

    // Member channels of the lower zone (2 upward) and of the upper zone (15 downward).
    int lowerMembers = numChannels - 1;
    int upperMembers = 0;
    float noteRange = defaultNoteRange;
    std::array<float, 2> managerRanges { defaultManagerRange, defaultManagerRange };   // lower, upper

    std::array<Values, numChannels> values {};
    std::array<Selection, numChannels> selections {};
    std::array<Finger, maxFingers> fingers {};
    std::uint32_t fingersPressed = 0;
    int soundingFinger = -1;
};
