#include "midi/MpeInput.h"
#include "midi/ChannelMessage.h"

#include <algorithm>
#include <utility>

namespace
{
    using namespace ChannelMessage;

    enum Controller
    {
        dataEntry = 6,
        dataEntryFine = 38,
        parameterFine = 100,
        parameterCoarse = 101
    };

    enum RegisteredParameter
    {
        bendRange = 0,
        configuration = 6
    };

    constexpr int noManager = 0;
    constexpr int lowerManager = 1;
    constexpr int upperManager = 16;
    constexpr int allMembers = 15;
    constexpr float centsPerSemitone = 100.0f;

    /** -1 ... +1 from the wheel's 14 bits, exactly both ends and the centre. */
    float bendFrom (int lsb, int msb) noexcept
    {
        const auto offset = (float) (msb * 128 + lsb - 8192);
        return offset / (offset > 0.0f ? 8191.0f : 8192.0f);
    }

    float unitFrom (int value) noexcept
    {
        return (float) std::clamp (value, 0, 127) / 127.0f;
    }
}

MpeInput::MpeInput (MidiSink& sinkToUse, const DynamicsSource& dynamicsToUse) noexcept
    : sink (sinkToUse), dynamics (dynamicsToUse)
{
}

void MpeInput::setEnabled (bool on) noexcept
{
    if (on == enabled)
        return;

    lowerMembers = on ? allMembers : 0;
    upperMembers = 0;
    noteRange = defaultNoteRange;
    managerRanges = { defaultManagerRange, defaultManagerRange };
    switchTo (on);
}

void MpeInput::switchTo (bool on) noexcept
{
    // Keys held under the other mode would hang: the voice lets go of them all, and whatever
    // bend or brightness the fingers left goes with them. The instrument's own wheel is centred:
    // per-note bends never use its ranges, and a wheel left bent would bend every finger.
    enabled = on;
    forgetKeys();

    values.fill (Values {});
    selections.fill (Selection {});

    sink.releaseAllKeys();
    sink.setPitchBend (0.0f);
    sink.setNoteBend (0.0f);
    sink.setBrightness (0.0f);

    // The breath rests until a finger presses: otherwise the first note would start from
    // whatever level the Expression parameter had, and fall to its finger's pressure.
    if (on)
        sink.setExpression (dynamics.shaped (0.0f));
}

bool MpeInput::isManagerChannel (int channel) const noexcept
{
    return (channel == lowerManager && lowerMembers > 0) || (channel == upperManager && upperMembers > 0);
}

int MpeInput::managerOf (int channel) const noexcept
{
    // A channel outside both zones (a controller that sends no configuration) has none.
    if (upperMembers > 0 && channel >= upperManager - upperMembers)
        return upperManager;

    return lowerMembers > 0 ? lowerManager : noManager;
}

void MpeInput::forgetKeys() noexcept
{
    fingers.fill (Finger {});
    soundingFinger = -1;
}

bool MpeInput::handle (int kind, int channel, int data1, int data2) noexcept
{
    if (enabled)
        return handleEnabled (kind, channel, data1, data2);

    // Off, only a configuration message on a manager's channel can switch the mode on.
    const auto mayConfigure = channel == lowerManager || channel == upperManager;
    return kind == controllerKind && mayConfigure && handleRegisteredParameter (channel, data1, data2)
        && enabled;
}

bool MpeInput::handleEnabled (int kind, int channel, int data1, int data2) noexcept
{
    const auto isNoteOff = ChannelMessage::isNoteOff (kind, data2);

    if (kind == noteOnKind && data2 != 0)
        fingerDown (channel, data1, data2);
    else if (isNoteOff)
        fingerUp (channel, data1);
    else if (kind == pitchWheelKind)
        bendChanged (channel, bendFrom (data1, data2));
    else if (kind == controllerKind)
        return handleController (channel, data1, data2);
    else if (kind == channelPressureKind && ! isManagerChannel (channel))
        pressureChanged (channel, unitFrom (data1));
    else
        return ! isManagerChannel (channel);    // a member channel plays nothing else

    return true;
}

bool MpeInput::handleController (int channel, int controller, int value) noexcept
{
    if (handleRegisteredParameter (channel, controller, value))
        return true;

    // The channel-mode messages mean what they always mean, on whatever channel they come.
    if (controller >= firstChannelMode || isManagerChannel (channel))
        return false;

    if (controller == slideController)
        slideChanged (channel, unitFrom (value));

    return true;
}

bool MpeInput::handleRegisteredParameter (int channel, int controller, int value) noexcept
{
    auto& s = selectionOf (channel);

    switch (controller)
    {
        case parameterCoarse:   s.parameter = (value << 7) | (s.parameter & 0x7F); return enabled;
        case parameterFine:     s.parameter = (s.parameter & ~0x7F) | value; return enabled;
        case dataEntry:         break;
        case dataEntryFine:
            if (s.parameter == bendRange && enabled)
                setBendRange (channel, (float) s.semitones + (float) value / centsPerSemitone);
            return enabled;
        default:                return false;
    }

    if (s.parameter == configuration && (channel == lowerManager || channel == upperManager))
    {
        configureZone (channel, value);
        return true;
    }

    if (s.parameter == bendRange && enabled)
    {
        s.semitones = value;
        setBendRange (channel, (float) value);
    }

    return enabled;
}

void MpeInput::configureZone (int managerChannel, int members) noexcept
{
    members = std::clamp (members, 0, allMembers);
    auto& zone = managerChannel == lowerManager ? lowerMembers : upperMembers;
    auto& other = managerChannel == lowerManager ? upperMembers : lowerMembers;

    // A zone that grows into the other shrinks it, as the configuration message defines.
    zone = members;
    other = std::min (other, allMembers - members);
    noteRange = defaultNoteRange;
    managerRanges[managerChannel == lowerManager ? 0 : 1] = defaultManagerRange;

    const auto on = lowerMembers + upperMembers > 0;

    if (on != enabled)
    {
        switchTo (on);
        sink.mpeSwitched (on);
    }
}

void MpeInput::setBendRange (int channel, float semitones) noexcept
{
    if (channel == lowerManager && lowerMembers > 0)
        managerRanges[0] = semitones;
    else if (channel == upperManager && upperMembers > 0)
        managerRanges[1] = semitones;
    else
        noteRange = semitones;

    if (soundingFinger >= 0)
        sink.setNoteBend (bendOf (fingers[(std::size_t) soundingFinger]));
}

//==============================================================================
void MpeInput::fingerDown (int channel, int key, int velocity) noexcept
{
    if (! isDataValue (key))
        return;

    // A finger past the storage takes the place of the oldest one, which is never the sounding.
    int slot = 0;

    for (int i = 0; i < maxFingers; ++i)
    {
        const auto& f = fingers[(std::size_t) i];

        if (f.channel == 0 || f.order < fingers[(std::size_t) slot].order)
            slot = i;

        if (f.channel == 0)
            break;
    }

    fingers[(std::size_t) slot] = { channel, key, velocity, ++fingersPressed };

    const auto previous = std::exchange (soundingFinger, slot);
    const auto previousKey = previous >= 0 ? fingers[(std::size_t) previous].key : -1;
    sendValuesOf (fingers[(std::size_t) slot]);

    // The new key goes down while the old one is held, so the voice glides to it legato.
    sink.noteOn (key, velocity);

    if (previousKey >= 0 && previousKey != key)
        sink.noteOff (previousKey);
}

void MpeInput::fingerUp (int channel, int key) noexcept
{
    int finger = -1;

    for (int i = 0; i < maxFingers; ++i)
    {
        const auto& f = fingers[(std::size_t) i];

        if (f.channel == channel && f.key == key && (finger < 0 || f.order > fingers[(std::size_t) finger].order))
            finger = i;
    }

    if (finger < 0)
        return;

    fingers[(std::size_t) finger] = Finger {};

    // Only what the channel sends after this counts for its next note.
    if (! std::any_of (fingers.begin(), fingers.end(), [channel] (const Finger& f) { return f.channel == channel; }))
        valuesOf (channel) = Values {};

    if (finger != soundingFinger)
        return;

    soundingFinger = newestFinger();

    if (soundingFinger < 0)
    {
        sink.noteOff (key);
        return;
    }

    // Back to the newest finger still down, legato, with its own channel's values.
    const auto& next = fingers[(std::size_t) soundingFinger];
    sendValuesOf (next);

    if (next.key != key)
    {
        sink.noteOn (next.key, next.velocity);
        sink.noteOff (key);
    }
}

int MpeInput::newestFinger() const noexcept
{
    int newest = -1;

    for (int i = 0; i < maxFingers; ++i)
        if (fingers[(std::size_t) i].channel != 0
            && (newest < 0 || fingers[(std::size_t) i].order > fingers[(std::size_t) newest].order))
            newest = i;

    return newest;
}

void MpeInput::sendValuesOf (const Finger& finger) noexcept
{
    const auto& v = valuesOf (finger.channel);
    sink.setNoteBend (bendOf (finger));

    // A manager channel's pressure is the whole zone's, not a note's: a note played there (the
    // on-screen keyboard's, for one) has no pressure of its own and sounds at full breath, its
    // velocity shaping the attack.
    sink.setExpression (dynamics.shaped (isManagerChannel (finger.channel) ? 1.0f : v.pressure));
    sink.setBrightness (v.slide);
}

//==============================================================================
const MpeInput::Finger* MpeInput::sounding() const noexcept
{
    return soundingFinger >= 0 ? &fingers[(std::size_t) soundingFinger] : nullptr;
}

void MpeInput::bendChanged (int channel, float bend) noexcept
{
    valuesOf (channel).bend = bend;
    const auto* finger = sounding();

    if (finger != nullptr && (finger->channel == channel || managerOf (finger->channel) == channel))
        sink.setNoteBend (bendOf (*finger));
}

void MpeInput::pressureChanged (int channel, float pressure) noexcept
{
    valuesOf (channel).pressure = pressure;

    if (const auto* finger = sounding(); finger != nullptr && finger->channel == channel)
        sink.setExpression (dynamics.shaped (pressure));
}

void MpeInput::slideChanged (int channel, float slide) noexcept
{
    valuesOf (channel).slide = slide;

    if (const auto* finger = sounding(); finger != nullptr && finger->channel == channel)
        sink.setBrightness (slide);
}

float MpeInput::bendOf (const Finger& finger) const noexcept
{
    const auto manager = managerOf (finger.channel);
    const auto range = noteRangeOverride > 0.0f ? noteRangeOverride : noteRange;
    const auto own = finger.channel == manager ? 0.0f : valuesOf (finger.channel).bend * range;
    const auto zone = manager == noManager ? 0.0f : valuesOf (manager).bend * managerRanges[manager == lowerManager ? 0 : 1];
    return own + zone;
}
