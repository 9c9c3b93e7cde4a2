#pragma once

#include "midi/MidiSink.h"

#include <array>
#include <cstddef>
#include <cstdint>

/** Turns raw MIDI bytes into the instrument's calls: the receive channel, notes, the wheel,
    channel pressure, the pedal, the expression and vibrato controllers, the hard-wired
    controllers, program changes and the channel-mode messages.

    Audio thread only: every message is handled at its own sample, as the caller renders up to
    it. Fixed storage, nothing allocates. The options come from the instance's global settings;
    the caller passes them in before a block, so a change applies from the next one.

    A note-off always reaches the note it ends: each key held down remembers the channel it came
    on, and its note-off on that channel passes even when the receive channel has changed since.
*/
class MidiInput
{
public:
    /** Receive channels 1 ... 16 are themselves; this one and above hear every channel. */
    static constexpr int allChannels = 17;

    /** For each controller number, the parameter index it moves, or -1. */
    using ControllerMap = std::array<std::int8_t, 128>;

    struct Options
    {
        int receiveChannel = allChannels;
        int expressionController = 11;
        int vibratoController = 1;
        bool receiveProgramChange = true;
    };

    /** The controller numbers of the channel-mode messages and the pedal, as MIDI defines them. */
    enum Controller
    {
        sustainPedal = 64,
        allSoundOff = 120,
        resetAllControllers = 121,
        allNotesOff = 123
    };

    MidiInput (MidiSink& sink, const ControllerMap& parameterControllers) noexcept;

    void setOptions (const Options& newOptions) noexcept    { options = newOptions; }
    const Options& getOptions() const noexcept              { return options; }

    /** One message: status byte first, `size` bytes in all. System messages of any length are
        passed over unread. */
    void handle (const std::uint8_t* bytes, int size) noexcept;

    /** The status byte of a note the player meant for this instrument (the editor's keyboards):
        on the channel it listens to now, so the note passes the same filter as any other. */
    std::uint8_t addressedToInstrument (std::uint8_t status) const noexcept;

    /** Whether the key is held down, as far as this input has seen. */
    bool isKeyDown (int note) const noexcept;

private:
    static constexpr std::uint8_t noChannel = 0;

    bool isForThisInstrument (int channel, bool isNoteOff, int note) const noexcept;
    void handleNoteOn (int channel, int note, int velocity) noexcept;
    void handleNoteOff (int note) noexcept;
    void handleController (int controller, int value) noexcept;
    void resetControllers() noexcept;
    void forgetKeys() noexcept;

    MidiSink& sink;
    ControllerMap parameterForController;
    Options options;

    // The channel (1 ... 16) each key held down came on, or noChannel.
    std::array<std::uint8_t, 128> keyChannels {};
};
