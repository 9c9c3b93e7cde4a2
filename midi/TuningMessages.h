#pragma once

#include "midi/MidiSink.h"

#include <cstdint>

/** Reads the MIDI Tuning Standard's system-exclusive messages and retunes keys through the sink:
    the bulk tuning dump (non-real-time 08 01, its checksum checked), the single-note tuning
    change (real-time 08 02) and the scale/octave tunings (08 08 with one byte a pitch class,
    08 09 with two; real-time or not), which move each of the twelve pitch classes from equal
    temperament at the instrument's reference A and apply only where their channel mask holds a
    channel the instrument hears.

    The instrument keeps one tuning: a dump or change for any tuning program number loads into
    it. Its device ID follows the receive channel (channel n is device n - 1); listening to every
    channel it answers every device ID, and 7F addresses it always.

    Anything else, or a message cut short, with a wrong checksum, a byte out of place or one the
    wrong length, is ignored whole: no key changes.

    Audio thread: it reads the bytes where they lie; nothing allocates.
*/
class TuningMessages
{
public:
    /** The channels the instrument hears, one bit each (channel 1 is bit 0). */
    using ChannelSet = std::uint16_t;
    static constexpr ChannelSet everyChannel = 0xFFFF;

    explicit TuningMessages (MidiSink& sinkToUse) noexcept : sink (sinkToUse) {}

    /** One system-exclusive message, from its F0 to its F7. */
    void handle (const std::uint8_t* bytes, int size, ChannelSet heard) noexcept;

private:
    void readBulkDump (const std::uint8_t* body, int size) noexcept;
    void readNoteChanges (const std::uint8_t* body, int size) noexcept;
    void readScaleOctave (const std::uint8_t* body, int size, int bytesPerClass, ChannelSet heard) noexcept;
    void retuneFromData (int key, const std::uint8_t* data) noexcept;

    MidiSink& sink;
};
