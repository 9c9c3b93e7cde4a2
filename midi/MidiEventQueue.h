#pragma once

#include <array>
#include <cstdint>

/** MIDI events kept from one block for a later one, in arrival order: the events of a block the
    audio thread could not render, and those that wait for a program switch to finish.

    Audio thread only; fixed storage, so nothing allocates whatever arrives. Channel messages
    are kept, and system-exclusive ones (tuning messages) whole while their bytes fit in
    exclusiveCapacity; other system messages are not (the instrument acts on none). When the
    storage is full the oldest controller-like event (controller, wheel, pressure) makes room; a
    note-off is never dropped while anything else could be.
*/
class MidiEventQueue
{
public:
    static constexpr int capacity = 1024;

    /** Bytes for system-exclusive messages: ten tuning dumps. */
    static constexpr int exclusiveCapacity = 4096;

    /** A channel message (a system-exclusive one is stored apart: see message()). */
    struct Event
    {
        std::uint8_t bytes[3] {};
        std::uint8_t size = 0;
    };

    /** An event's bytes, whatever its length; valid until the queue next changes. */
    struct Message
    {
        const std::uint8_t* data;
        int size;
    };

    /** Appends a message; returns false when it was dropped. */
    bool push (const std::uint8_t* data, int numBytes) noexcept;

    int size() const noexcept                          { return count; }
    bool isEmpty() const noexcept                      { return count == 0; }
    const Event& operator[] (int index) const noexcept { return slots[(std::size_t) index].event; }
    Message message (int index) const noexcept;

    /** Forgets the first `number` events (those already handled). */
    void removeFirst (int number) noexcept;

    void clear() noexcept                              { count = 0; exclusiveUsed = 0; }

    static bool isNoteOff (const Event& event) noexcept;
    static bool isControllerLike (const Event& event) noexcept;

private:
    // A system-exclusive event keeps its status byte in `event` and its bytes in the store.
    struct Slot
    {
        Event event;
        std::uint16_t exclusiveStart = 0, exclusiveSize = 0;
    };

    bool pushExclusive (const std::uint8_t* data, int numBytes) noexcept;
    bool makeRoomFor (const Event& event) noexcept;
    int findFirst (bool (*matches) (const Event&) noexcept) const noexcept;
    void removeAt (int index) noexcept;
    void releaseExclusive (int from, int to) noexcept;

    std::array<Slot, capacity> slots {};
    int count = 0;

    // The bytes of the system-exclusive events, in the events' order.
    std::array<std::uint8_t, exclusiveCapacity> exclusiveBytes {};
    int exclusiveUsed = 0;
};
