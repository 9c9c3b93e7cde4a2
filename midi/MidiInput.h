#pragma once

#include "midi/ChannelMessage.h"
#include "midi/DynamicsSource.h"
#include "midi/MidiSink.h"
#include "midi/MpeInput.h"
#include "midi/TuningMessages.h"

#include <array>
#include <cstddef>
#include <cstdint>

/** Turns raw MIDI bytes into the instrument's calls: the receive channel, notes, the wheel,
    channel pressure, the pedal, the dynamics source and the vibrato controller, the hard-wired
    controllers, program changes, the channel-mode messages and the tuning messages (system
    exclusive, read by TuningMessages).

    Audio thread only: every message is handled at its own sample, as the caller renders up to
    it. Fixed storage, nothing allocates. The options come from the instance's global settings;
    the caller passes them in before a block, so a change applies from the next one.

    A note-off always reaches the note it ends: each key held down remembers the channel it came
    on, and its note-off on that channel passes even when the receive channel has changed since.

    Breath start (a wind controller's way): the key only chooses the pitch, and the note sounds
    while the dynamics source is at or above a threshold. The source rising through it starts the
    newest held key's note, articulated; falling below it ends the note; a key pressed or let go
    while it is above changes the note legato. The voice then holds at most the sounding key.

    Per-note expression (MPE): while on, every channel message goes to MpeInput first, and what
    it leaves (the manager channel's controllers, program changes, the channel-mode messages)
    is handled as usual, whatever the receive channel. The option switches it; so does a
    controller's configuration message, whose switch the sink hears of.
*/
class MidiInput
{
public:
    /** Receive channels 1 ... 16 are themselves; this one and above hear every channel. */
    static constexpr int allChannels = 17;

    /** For each controller number, the parameter index it moves, or -1. */
    using ControllerMap = std::array<std::int8_t, 128>;

    /** A map in which no controller moves anything. */
    static constexpr ControllerMap noControllers() noexcept
    {
        ControllerMap map {};
        for (auto& entry : map)
            entry = -1;
        return map;
    }

    struct Options
    {
        int receiveChannel = allChannels;
        DynamicsSource::Options dynamics;
        int vibratoController = 1;
        bool receiveProgramChange = true;
        bool breathStart = false;
        float breathThreshold = 0.1f;       // of the shaped dynamics, 0 ... 1
        bool pedalInverted = false;         // for pedals that send 0 when pressed
        bool breathSetsLevel = false;       // velocity shapes only the attack and the glide
        bool mpe = false;                   // per-note expression, one channel per finger
        float mpeNoteRange = 0.0f;          // semitones of a finger's full bend; 0: the controller's

        // MIDI learn: controllers the player bound to parameters, before every other use of
        // the controller but the channel-mode messages; and a parameter waiting for the next
        // controller moved, or -1.
        ControllerMap learnedControllers = noControllers();
        int learningParameter = -1;
    };

    /** The ready-made ways of playing the instrument's dynamics. */
    enum class Playing
    {
        keyboard,           // the expression controller, velocity as the keyboard plays it
        breathController,   // breath on controller 2 sets the level, velocity only the attack
        windController      // as the breath controller, and breath starts and ends the notes
    };

    /** The options with the dynamics of a ready-made way of playing; the rest stay. */
    static Options withPlaying (Options options, Playing playing) noexcept;

    /** The controller numbers of the channel-mode messages and the pedal, as MIDI defines them. */
    enum Controller
    {
        sustainPedal = 64,
        allSoundOff = ChannelMessage::firstChannelMode,
        resetAllControllers = 121,
        allNotesOff = 123
    };

    MidiInput (MidiSink& sink, const ControllerMap& parameterControllers) noexcept;

    /** A change of breath start lets go of every key first, so that none is left hanging. */
    void setOptions (const Options& newOptions) noexcept;
    const Options& getOptions() const noexcept              { return options; }

    /** One message: status byte first, `size` bytes in all; a system-exclusive message from its
        F0 to its F7. Other system messages are passed over unread. */
    void handle (const std::uint8_t* bytes, int size) noexcept;

    /** The status byte of a note the player meant for this instrument (the editor's keyboards):
        on the channel it listens to now, so the note passes the same filter as any other. */
    std::uint8_t addressedToInstrument (std::uint8_t status) const noexcept;

    /** Whether per-note expression is on, by the option or by the controller's configuration. */
    bool isMpeOn() const noexcept                           { return mpeInput.isEnabled(); }

    /** Whether the dynamics set the level as a breath controller's do: per-note pressure does. */
    bool breathSetsLevel() const noexcept                   { return options.breathSetsLevel || isMpeOn(); }

    /** Whether the key is held down, as far as this input has seen. */
    bool isKeyDown (int note) const noexcept;

private:
    static constexpr std::uint8_t noChannel = 0;
    static constexpr int noKey = -1;

    bool isForThisInstrument (int channel, bool isNoteOff, int note) const noexcept;
    TuningMessages::ChannelSet channelsHeard() const noexcept;
    void handleNoteOn (int channel, int note, int velocity) noexcept;
    void handleNoteOff (int note) noexcept;
    void handleController (int controller, int value) noexcept;
    void playDynamics (float value) noexcept;
    void breathRose() noexcept;
    void breathFell() noexcept;
    void keyDownWithBreath (int note, int velocity) noexcept;
    void keyUpWithBreath (int note) noexcept;
    int newestHeldKey() const noexcept;
    void resetControllers() noexcept;
    void forgetKeys() noexcept;

    MidiSink& sink;
    TuningMessages tuningMessages { sink };
    ControllerMap parameterForController;
    Options options;
    DynamicsSource dynamics;
    MpeInput mpeInput { sink, dynamics };

    // The channel (1 ... 16) each key held down came on, or noChannel.
    std::array<std::uint8_t, 128> keyChannels {};

    // Breath start: when each key went down (a count, larger is newer), its velocity, the key the
    // voice holds, and whether the breath is at or above the threshold.
    std::array<std::uint32_t, 128> keyOrder {};
    std::array<std::uint8_t, 128> keyVelocities {};
    std::uint32_t keysPressed = 0;
    int soundingKey = noKey;
    bool breathAbove = false;

    // The controller learned for the waiting parameter has been reported.
    bool learningReported = false;
};
