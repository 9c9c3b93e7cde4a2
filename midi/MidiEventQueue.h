#pragma once

#include <array>
#include <cstdint>

/** Short MIDI events kept from one block for a later one, in arrival order: the events of a block
    the audio thread could not render, and those that wait for a program switch to finish.

    Audio thread only; fixed storage, so nothing allocates whatever arrives. Only channel
    messages are kept (the instrument acts on nothing longer). When the storage is full the
    oldest controller-like event (controller, wheel, pressure) makes room; a note-off is never
    dropped while anything else could be.
*/
class MidiEventQueue
{
public:
    static constexpr int capacity = 1024;

    struct Event
    {
        std::uint8_t bytes[3] {};
        std::uint8_t size = 0;
    };

    /** Appends a message; returns false when it was dropped. */
    bool push (const std::uint8_t* data, int numBytes) noexcept;

    int size() const noexcept                          { return count; }
    bool isEmpty() const noexcept                      { return count == 0; }
    const Event& operator[] (int index) const noexcept { return events[(std::size_t) index]; }

    /** Forgets the first `number` events (those already handled). */
    void removeFirst (int number) noexcept;

    void clear() noexcept                              { count = 0; }

    static bool isNoteOff (const Event& event) noexcept;
    static bool isControllerLike (const Event& event) noexcept;

private:
    int findFirst (bool (*matches) (const Event&) noexcept) const noexcept;
    void removeAt (int index) noexcept;

    std::array<Event, capacity> events {};
    int count = 0;
};
