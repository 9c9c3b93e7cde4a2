#pragma once

#include "midi/MidiEventQueue.h"

#include <juce_core/juce_core.h>

#include <array>

/** Notes of the on-screen and computer keyboards on their way from the message thread to the
    audio thread.

    One producer (the message thread) and one consumer (the audio thread), with fixed storage
    handed over through the framework's wait-free FIFO: neither side locks, allocates or waits.
    A full queue refuses an event rather than overwriting one the audio thread has not read.
*/
class KeyboardEventQueue
{
public:
    using Event = MidiEventQueue::Event;

    static constexpr int capacity = 512;

    /** Message thread. False when the queue is full (the audio thread is not taking events). */
    bool push (const Event& event) noexcept;

    /** Audio thread: passes up to `maximum` events, oldest first, to `receive`; returns how many. */
    template <typename Receiver>
    int pop (int maximum, Receiver&& receive) noexcept
    {
        const auto ready = fifo.getNumReady();

        // Most blocks find nothing: taking an empty read would still mark it finished.
        if (ready == 0)
            return 0;

        const auto reading = fifo.read (juce::jmin (maximum, ready));
        reading.forEach ([&] (int index) { receive (events[(size_t) index]); });
        return reading.blockSize1 + reading.blockSize2;
    }

    /** Either thread; a moment's view only. */
    int getNumReady() const noexcept    { return fifo.getNumReady(); }

private:
    // The FIFO keeps one slot free to tell full from empty.
    juce::AbstractFifo fifo { capacity + 1 };
    std::array<Event, capacity + 1> events {};
};
