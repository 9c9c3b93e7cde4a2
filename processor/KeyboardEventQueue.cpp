/*
 * Copies one event into the FIFO's next free slot, refusing it when full.
 */
#include "processor/KeyboardEventQueue.h"

bool KeyboardEventQueue::push (const Event& event) noexcept
{
    if (fifo.getFreeSpace() < 1)
        return false;

    fifo.write (1).forEach ([&] (int index) { events[(size_t) index] = event; });
    return true;
}
