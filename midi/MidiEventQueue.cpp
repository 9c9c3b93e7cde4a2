#include "midi/MidiEventQueue.h"

#include <algorithm>

namespace
{
    int channelMessageLength (std::uint8_t status) noexcept
    {
        switch (status & 0xF0)
        {
            case 0xC0: case 0xD0:                       return 2;
            case 0x80: case 0x90: case 0xA0: case 0xB0: case 0xE0: return 3;
            default:                                    return 0;
        }
    }

    bool isAnythingButNoteOff (const MidiEventQueue::Event& event) noexcept
    {
        return ! MidiEventQueue::isNoteOff (event);
    }
}

bool MidiEventQueue::isNoteOff (const Event& event) noexcept
{
    const auto kind = event.bytes[0] & 0xF0;
    return kind == 0x80 || (kind == 0x90 && event.bytes[2] == 0);
}

bool MidiEventQueue::isControllerLike (const Event& event) noexcept
{
    const auto kind = event.bytes[0] & 0xF0;
    return kind == 0xB0 || kind == 0xE0 || kind == 0xD0 || kind == 0xA0;
}

bool MidiEventQueue::push (const std::uint8_t* data, int numBytes) noexcept
{
    if (numBytes < 1)
        return false;

    const auto length = channelMessageLength (data[0]);

    if (length == 0 || numBytes < length)
        return false;

    Event event;
    std::copy (data, data + length, event.bytes);
    event.size = (std::uint8_t) length;

    if (count == capacity)
    {
        auto victim = findFirst (&MidiEventQueue::isControllerLike);

        if (victim < 0 && isNoteOff (event))
            victim = findFirst (&isAnythingButNoteOff);

        if (victim < 0)
            return false;

        removeAt (victim);
    }

    events[(std::size_t) count++] = event;
    return true;
}

void MidiEventQueue::removeFirst (int number) noexcept
{
    const auto n = std::clamp (number, 0, count);
    std::copy (events.begin() + n, events.begin() + count, events.begin());
    count -= n;
}

int MidiEventQueue::findFirst (bool (*matches) (const Event&) noexcept) const noexcept
{
    for (int i = 0; i < count; ++i)
        if (matches (events[(std::size_t) i]))
            return i;

    return -1;
}

void MidiEventQueue::removeAt (int index) noexcept
{
    std::copy (events.begin() + index + 1, events.begin() + count, events.begin() + index);
    --count;
}
