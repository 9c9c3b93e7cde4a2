/*
 * Keeps MIDI events in a fixed array of slots in arrival order. System-exclusive bytes go in a
 * separate byte store, laid out in the same order as their events. push sorts channel messages
 * from system-exclusive ones. When the slots are full, makeRoomFor picks one event to evict.
 * Removal, by removeFirst or removeAt, goes through releaseExclusive, which closes the gap in the
 * byte store and moves the later events' starts down by the same amount. That keeps every
 * exclusiveStart pointing at its own bytes.
 */
#include "midi/MidiEventQueue.h"

#include <algorithm>

namespace
{
    constexpr std::uint8_t systemExclusive = 0xF0;

    // Bytes per channel-message kind. 0 covers the system messages (status 0xF0 ... 0xFF after
    // masking), which push then drops.
    int channelMessageLength (std::uint8_t status) noexcept
    {
        switch (status & 0xF0)
        {
            case 0xC0: case 0xD0:                       return 2;
            case 0x80: case 0x90: case 0xA0: case 0xB0: case 0xE0: return 3;
            default:                                    return 0;
        }
    }

    // A plain function, so findFirst can take it as a function pointer.
    bool isAnythingButNoteOff (const MidiEventQueue::Event& event) noexcept
    {
        return ! MidiEventQueue::isNoteOff (event);
    }
}

bool MidiEventQueue::isNoteOff (const Event& event) noexcept
{
    const auto kind = event.bytes[0] & 0xF0;
    // A note-on of velocity 0 counts as a note-off.
    return kind == 0x80 || (kind == 0x90 && event.bytes[2] == 0);
}

bool MidiEventQueue::isControllerLike (const Event& event) noexcept
{
    const auto kind = event.bytes[0] & 0xF0;
    // Controller, pitch wheel, channel pressure and polyphonic pressure: values a later event of
    // the same kind replaces, so losing one costs the least.
    return kind == 0xB0 || kind == 0xE0 || kind == 0xD0 || kind == 0xA0;
}

bool MidiEventQueue::push (const std::uint8_t* data, int numBytes) noexcept
{
    if (numBytes < 1)
        return false;

    if (data[0] == systemExclusive)
        return pushExclusive (data, numBytes);

    const auto length = channelMessageLength (data[0]);

    // A message shorter than its kind's length is dropped; bytes beyond that length are ignored.
    if (length == 0 || numBytes < length)
        return false;

    Slot slot;
    std::copy (data, data + length, slot.event.bytes);
    slot.event.size = (std::uint8_t) length;

    // Must run before the write, since count may be at capacity.
    if (! makeRoomFor (slot.event))
        return false;

    slots[(std::size_t) count++] = slot;
    return true;
}

bool MidiEventQueue::pushExclusive (const std::uint8_t* data, int numBytes) noexcept
{
    Slot slot;
    slot.event.bytes[0] = systemExclusive;

    // The byte space is checked first, so a message too large for the store evicts nothing. A
    // system-exclusive slot keeps status 0xF0, which is neither controller-like nor a note-off, so
    // makeRoomFor can only evict a controller-like event for it.
    if (numBytes > exclusiveCapacity - exclusiveUsed || ! makeRoomFor (slot.event))
        return false;

    std::copy (data, data + numBytes, exclusiveBytes.begin() + exclusiveUsed);
    slot.exclusiveStart = (std::uint16_t) exclusiveUsed;
    slot.exclusiveSize = (std::uint16_t) numBytes;
    exclusiveUsed += numBytes;
    slots[(std::size_t) count++] = slot;
    return true;
}

bool MidiEventQueue::makeRoomFor (const Event& event) noexcept
{
    if (count < capacity)
        return true;

    // The oldest controller-like event goes first.
    auto victim = findFirst (&MidiEventQueue::isControllerLike);

    // An incoming note-off may also evict the oldest event that is not a note-off; any other event
    // is dropped when no controller-like event is queued.
    if (victim < 0 && isNoteOff (event))
        victim = findFirst (&isAnythingButNoteOff);

    if (victim < 0)
        return false;

    removeAt (victim);
    return true;
}

MidiEventQueue::Message MidiEventQueue::message (int index) const noexcept
{
    const auto& slot = slots[(std::size_t) index];

    // Only system-exclusive slots have a nonzero exclusiveSize, because push copies in at least
    // one byte.
    if (slot.exclusiveSize > 0)
        return { exclusiveBytes.data() + slot.exclusiveStart, slot.exclusiveSize };

    return { slot.event.bytes, slot.event.size };
}

void MidiEventQueue::removeFirst (int number) noexcept
{
    // A negative number removes nothing, and a number above count removes everything.
    const auto n = std::clamp (number, 0, count);
    releaseExclusive (0, n);
    // The remaining events shift to the front, so index 0 is always the oldest.
    std::copy (slots.begin() + n, slots.begin() + count, slots.begin());
    count -= n;
}

int MidiEventQueue::findFirst (bool (*matches) (const Event&) noexcept) const noexcept
{
    for (int i = 0; i < count; ++i)
        if (matches (slots[(std::size_t) i].event))
            return i;

    return -1;
}

void MidiEventQueue::removeAt (int index) noexcept
{
    releaseExclusive (index, index + 1);
    // Later slots move down one, keeping arrival order.
    std::copy (slots.begin() + index + 1, slots.begin() + count, slots.begin() + index);
    --count;
}

void MidiEventQueue::releaseExclusive (int from, int to) noexcept
{
    // The store holds the events' bytes in their order, so those of events from ... to lie
    // together: the bytes after them move down, and so do the later events' starts.
    int start = exclusiveUsed, released = 0;

    for (int i = from; i < to; ++i)
    {
        const auto& slot = slots[(std::size_t) i];

        if (slot.exclusiveSize > 0)
        {
            // Keeps the smallest start among the removed events; their bytes all follow it, one
            // after another.
            start = std::min (start, (int) slot.exclusiveStart);
            released += slot.exclusiveSize;
        }
    }

    if (released == 0)
        return;

    // Example: events with bytes at 0 (10 bytes) and at 10 (20 bytes). Removing the first copies
    // bytes 10 ... 29 down to 0, and the second event's start becomes 0.
    std::copy (exclusiveBytes.begin() + start + released, exclusiveBytes.begin() + exclusiveUsed, exclusiveBytes.begin() + start);
    exclusiveUsed -= released;

    // Only events after `to` move. The ones before `from` lie earlier in the store and keep their
    // starts.
    for (int i = to; i < count; ++i)
        if (slots[(std::size_t) i].exclusiveSize > 0)
            slots[(std::size_t) i].exclusiveStart = (std::uint16_t) (slots[(std::size_t) i].exclusiveStart - released);
}
