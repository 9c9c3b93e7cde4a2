#pragma once

/** MIDI's own numbers for the channel messages the instrument reads: the kind a status byte
    names without its channel, and where the channel-mode controllers begin. MidiInput reads the
    kind and hands it on to MpeInput, so the two read them from here. */
namespace ChannelMessage
{
    enum Kind
    {
        noteOffKind = 0x80,
        noteOnKind = 0x90,
        controllerKind = 0xB0,
        programChangeKind = 0xC0,
        channelPressureKind = 0xD0,
        pitchWheelKind = 0xE0
    };

    /** Controllers from here on are the channel-mode messages (All Sound Off is the first). */
    constexpr int firstChannelMode = 120;

    /** Whether a data byte's value is one MIDI can send (0 ... 127): a key, a controller, a value. */
    constexpr bool isDataValue (int value) noexcept
    {
        return value >= 0 && value < 128;
    }

    /** A note-on of velocity 0 ends its note, as a note-off does. */
    constexpr bool isNoteOff (int kind, int velocity) noexcept
    {
        return kind == noteOffKind || (kind == noteOnKind && velocity == 0);
    }
}
