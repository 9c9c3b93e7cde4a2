/*
 * Turns raw MIDI messages into calls on the sink. System-exclusive messages go to tuningMessages,
 * with the channels the instrument hears. Each channel message is then checked against the receive
 * channel and offered to mpeInput, which may take it. Otherwise notes, wheel, pressure and
 * controllers become sink calls. keyChannels holds, per key, the channel of its note-on, or
 * noChannel while the key is up. It marks which keys are down, and it lets a note-off find its key
 * after the receive channel changes. With breathStart, notes sound only while the dynamics value
 * stays at or above breathThreshold. keyOrder and keyVelocities let the sounding note move,
 * legato, to the newest held key.
 */
#include "midi/MidiInput.h"

#include <utility>

namespace
{
    using namespace ChannelMessage;

    constexpr int wheelCentre = 8192;

    /** -0.5 ... +0.5 from the wheel's 14 bits, in 32-bit float: the centre is +0.0000305. */
    float wheelPosition (int value) noexcept
    {
        return (float) value / 16383.0f - 0.5f;
    }

    float controllerValue (int value) noexcept
    {
        // Example: 127 gives 1.0, 64 gives about 0.504.
        return (float) value / 127.0f;
    }
}

MidiInput::MidiInput (MidiSink& sinkToUse, const ControllerMap& parameterControllers) noexcept
    : sink (sinkToUse), parameterForController (parameterControllers)
{
}

MidiInput::Options MidiInput::withPlaying (Options options, Playing playing) noexcept
{
    constexpr int breathController = 2;
    const auto isBreath = playing != Playing::keyboard;

    // The dynamics options return to their defaults, so the keyboard keeps the expression
    // controller as its source.
    options.dynamics = {};
    options.dynamics.source = isBreath ? breathController : options.dynamics.source;
    options.breathSetsLevel = isBreath;
    // Only a wind controller starts notes by breath; the other breath modes still set the level
    // from breath.
    options.breathStart = playing == Playing::windController;
    return options;
}

void MidiInput::setOptions (const Options& newOptions) noexcept
{
    const auto breathStartChanged = newOptions.breathStart != options.breathStart;
    const auto mpeChanged = newOptions.mpe != options.mpe;
    // The flag stays set only while the learned parameter is unchanged, so a new learning target
    // reports the next controller it hears.
    learningReported = learningReported && newOptions.learningParameter == options.learningParameter;
    options = newOptions;
    dynamics.setOptions (options.dynamics);
    mpeInput.setNoteRangeOverride (options.mpeNoteRange);

    // Only a change of the option switches: a controller's configuration may have switched
    // the mode since the option was last set.
    if (mpeChanged)
        mpeInput.setEnabled (options.mpe);

    // Keys held under the old mode were sounded by its rules, so they are all forgotten and
    // released rather than left for the new mode's note-offs.
    if (breathStartChanged)
    {
        forgetKeys();
        sink.releaseAllKeys();
    }
}

void MidiInput::handle (const std::uint8_t* bytes, int size) noexcept
{
    constexpr std::uint8_t systemExclusive = 0xF0;

    // System-exclusive messages reach the tuning messages here; the return below then drops every
    // system message, exclusive or not.
    if (size >= 1 && bytes[0] == systemExclusive)
        tuningMessages.handle (bytes, size, channelsHeard());

    if (size < 1 || bytes[0] >= systemExclusive)
        return;

    const auto kind = bytes[0] & 0xF0;
    const int channel = (bytes[0] & 0x0F) + 1;
    // Missing data bytes read as 0, so a two-byte message has data2 0.
    const int data1 = size > 1 ? bytes[1] : 0;
    const int data2 = size > 2 ? bytes[2] : 0;
    const bool isNoteOff = ChannelMessage::isNoteOff (kind, data2);

    if (! mpeInput.isEnabled() && ! isForThisInstrument (channel, isNoteOff, data1))
    {
        // A controller configures its zones on channel 1 or 16, whichever channel the
        // instrument listens to.
        mpeInput.handle (kind, channel, data1, data2);
        return;
    }

    sink.wake();

    if (mpeInput.handle (kind, channel, data1, data2))
        return;

    if (kind == noteOnKind && data2 != 0)
        handleNoteOn (channel, data1, data2);

    if (isNoteOff)
        handleNoteOff (data1);

    // The wheel's low seven bits come first: bytes 0 then 64 give 8192, the centre.
    if (kind == pitchWheelKind)
        sink.setPitchBend (wheelPosition (data2 * 128 + data1));

    // Pressure plays dynamics only when it is the chosen source; otherwise it is aftertouch.
    if (kind == channelPressureKind && options.dynamics.source == DynamicsSource::channelPressure)
        playDynamics (dynamics.takePressure (data1));
    else if (kind == channelPressureKind)
        sink.setAftertouch (controllerValue (data1));

    if (kind == controllerKind)
        handleController (data1, data2);

    if (kind == programChangeKind && options.receiveProgramChange)
        sink.selectProgram (data1);
}

bool MidiInput::isForThisInstrument (int channel, bool isNoteOff, int note) const noexcept
{
    const auto receiveChannel = options.receiveChannel;

    // A receive channel of allChannels or above hears every channel.
    if (receiveChannel >= allChannels || channel == receiveChannel)
        return true;

    // The note-off of a key that came on another channel before the receive channel changed.
    return isNoteOff && isDataValue (note) && keyChannels[(std::size_t) note] == channel;
}

TuningMessages::ChannelSet MidiInput::channelsHeard() const noexcept
{
    const auto receiveChannel = options.receiveChannel;

    // Channel n is bit n - 1: receive channel 3 gives 0b100. A channel below 1 hears no tuning
    // messages.
    if (receiveChannel >= allChannels)
        return TuningMessages::everyChannel;

    if (receiveChannel < 1)
        return 0;

    return (TuningMessages::ChannelSet) (1u << (receiveChannel - 1));
}

void MidiInput::handleNoteOn (int channel, int note, int velocity) noexcept
{
    // A key outside 0 ... 127 has no entry in keyChannels, so it goes straight to the sink
    // untracked.
    if (! isDataValue (note))
    {
        sink.noteOn (note, velocity);
        return;
    }

    keyChannels[(std::size_t) note] = (std::uint8_t) channel;

    if (options.breathStart)
        keyDownWithBreath (note, velocity);
    else
        sink.noteOn (note, velocity);
}

void MidiInput::handleNoteOff (int note) noexcept
{
    if (! isDataValue (note))
    {
        sink.noteOff (note);
        return;
    }

    const auto wasDown = keyChannels[(std::size_t) note] != noChannel;
    keyChannels[(std::size_t) note] = noChannel;

    // In breath mode, only keys recorded as down are passed on, so a note-off for a key never
    // pressed does nothing.
    if (! options.breathStart)
        sink.noteOff (note);
    else if (wasDown)
        keyUpWithBreath (note);
}

void MidiInput::keyDownWithBreath (int note, int velocity) noexcept
{
    // The counter only grows, so newestHeldKey finds the newest key by the largest order.
    keyOrder[(std::size_t) note] = ++keysPressed;
    keyVelocities[(std::size_t) note] = (std::uint8_t) velocity;

    // Below the threshold the key is only remembered; breathRose sounds it when breath arrives.
    if (! breathAbove)
        return;

    // A new fingering while blowing: legato from the sounding key, which the voice then lets go.
    const auto previous = std::exchange (soundingKey, note);
    sink.noteOn (note, velocity);

    if (previous != noKey && previous != note)
        sink.noteOff (previous);
}

void MidiInput::keyUpWithBreath (int note) noexcept
{
    // Releasing a key that is not sounding changes nothing audible; the key is already marked up.
    if (note != soundingKey)
        return;

    // Back to the newest key still down, legato, or the note ends.
    const auto fallback = newestHeldKey();
    soundingKey = fallback;

    // The fallback's note-on comes before the old note's note-off, so the move is legato.
    if (fallback != noKey)
        sink.noteOn (fallback, keyVelocities[(std::size_t) fallback]);

    sink.noteOff (note);
}

int MidiInput::newestHeldKey() const noexcept
{
    int newest = noKey;

    for (int note = 0; note < 128; ++note)
        if (keyChannels[(std::size_t) note] != noChannel
            && (newest == noKey || keyOrder[(std::size_t) note] > keyOrder[(std::size_t) newest]))
            newest = note;

    return newest;
}

void MidiInput::playDynamics (float value) noexcept
{
    sink.setExpression (value);

    if (! options.breathStart)
        return;

    // A value exactly at the threshold counts as above.
    const auto above = value >= options.breathThreshold;

    // Only crossings act: a value staying on one side starts or ends nothing.
    if (above && ! breathAbove)
        breathRose();
    else if (! above && breathAbove)
        breathFell();
}

void MidiInput::breathRose() noexcept
{
    breathAbove = true;
    soundingKey = newestHeldKey();

    if (soundingKey != noKey)
        sink.noteOn (soundingKey, keyVelocities[(std::size_t) soundingKey]);
}

void MidiInput::breathFell() noexcept
{
    breathAbove = false;

    // soundingKey is cleared before the note-off goes out.
    if (soundingKey != noKey)
        sink.noteOff (std::exchange (soundingKey, noKey));
}

void MidiInput::handleController (int controller, int value) noexcept
{
    // The channel-mode messages mean the same whatever controllers the options choose.
    switch (controller)
    {
        case allNotesOff:           forgetKeys(); sink.releaseAllKeys(); return;
        case allSoundOff:           forgetKeys(); sink.silenceAllSound(); return;
        case resetAllControllers:   resetControllers(); return;
        default:                    break;
    }

    if (! isDataValue (controller))
        return;

    // Only the first controller heard after learning starts is reported; the exchange sets the
    // flag.
    if (options.learningParameter >= 0 && ! std::exchange (learningReported, true))
        sink.controllerLearned (controller, options.learningParameter);

    // A learned controller overrides every role below it, dynamics included.
    if (const auto learned = options.learnedControllers[(std::size_t) controller]; learned >= 0)
    {
        sink.setControllerParameter (learned, controllerValue (value));
        return;
    }

    if (dynamics.isMovedBy (controller))
    {
        playDynamics (dynamics.takeController (controller, value));
        return;
    }

    const auto v = controllerValue (value);

    if (controller == options.vibratoController)
    {
        sink.setVibratoDepth (v);
        return;
    }

    if (controller == sustainPedal)
    {
        // The pedal is down from value 64 upward (64/127 ≈ 0.504, 63/127 ≈ 0.496); inverting flips
        // that.
        sink.setPedal ((v >= 0.5f) != options.pedalInverted);
        return;
    }

    // A negative entry means the controller drives no parameter.
    if (parameterForController[(std::size_t) controller] >= 0)
        sink.setControllerParameter (parameterForController[(std::size_t) controller], v);
}

void MidiInput::resetControllers() noexcept
{
    // As MIDI recommends: the wheel centred, pressure and modulation at none, the pedal up,
    // expression where its controller rests.
    sink.setPitchBend (wheelPosition (wheelCentre));
    sink.setAftertouch (0.0f);
    sink.setVibratoDepth (0.0f);
    sink.setPedal (false);
    // Through playDynamics, so breath starting sees the rest value too. A breath source rests at
    // 0, which ends the sounding note whenever breathThreshold is above 0.
    playDynamics (dynamics.takeRest());
}

void MidiInput::forgetKeys() noexcept
{
    // Every key becomes up; keyOrder and keyVelocities are left as they are, since only keys
    // marked down are read.
    keyChannels.fill (noChannel);
    soundingKey = noKey;
    mpeInput.forgetKeys();
}

std::uint8_t MidiInput::addressedToInstrument (std::uint8_t status) const noexcept
{
    const auto receiveChannel = options.receiveChannel;
    // Omni, or a channel below 1, uses channel bits 0. With receive channel 5, status 0x93 becomes
    // 0x94.
    const auto channelBits = receiveChannel >= 1 && receiveChannel < allChannels ? receiveChannel - 1 : 0;
    return (std::uint8_t) ((status & 0xF0) | channelBits);
}

bool MidiInput::isKeyDown (int note) const noexcept
{
    return isDataValue (note) && keyChannels[(std::size_t) note] != noChannel;
}
