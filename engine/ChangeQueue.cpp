#include "engine/ChangeQueue.h"

#include <cstring>

namespace
{
    std::size_t powerOfTwoAtLeast (int n)
    {
        std::size_t size = 2;
        while (size < (std::size_t) n)
            size *= 2;
        return size;
    }

    template <typename T>
    T compareAndSetIfNull (std::atomic<T>& slot, T desired) noexcept
    {
        T expected = nullptr;
        return slot.compare_exchange_strong (expected, desired, std::memory_order_acq_rel) ? desired : expected;
    }
}

ChangeQueue::ChangeQueue (int requestedCapacity)
    : capacity (powerOfTwoAtLeast (requestedCapacity)),
      mask (capacity - 1),
      cells (new Cell[capacity])
{
    for (std::size_t i = 0; i < capacity; ++i)
        cells[i].sequence.store (i, std::memory_order_relaxed);
}

bool ChangeQueue::push (const Change& change) noexcept
{
    // While a kind of change waits in the overflow, its newer values must join it there:
    // one that slipped into the ring would run before the older overflowed value.
    if (auto* slot = findOverflow (change))
    {
        if ((slot->pendingValue.load (std::memory_order_acquire) & pendingFlag) != 0)
        {
            storePending (*slot, change.value);
            return true;
        }
    }

    if (pushToRing (change))
        return true;

    if (auto* slot = claimOverflow (change))
    {
        storePending (*slot, change.value);
        return true;
    }

    return false;
}

bool ChangeQueue::pop (Change& change) noexcept
{
    return popFromRing (change) || popFromOverflow (change);
}

bool ChangeQueue::isEmpty() const noexcept
{
    const auto& head = cells[dequeuePosition & mask];
    if (head.sequence.load (std::memory_order_acquire) == dequeuePosition + 1)
        return false;

    for (const auto& slot : overflow)
        if ((slot.pendingValue.load (std::memory_order_acquire) & pendingFlag) != 0)
            return false;

    return true;
}

bool ChangeQueue::pushToRing (const Change& change) noexcept
{
    auto position = enqueuePosition.load (std::memory_order_relaxed);

    for (;;)
    {
        auto& cell = cells[position & mask];
        const auto sequence = cell.sequence.load (std::memory_order_acquire);
        const auto lap = (std::ptrdiff_t) sequence - (std::ptrdiff_t) position;

        if (lap == 0)
        {
            if (enqueuePosition.compare_exchange_weak (position, position + 1, std::memory_order_relaxed))
            {
                cell.change = change;
                cell.sequence.store (position + 1, std::memory_order_release);
                return true;
            }
        }
        else if (lap < 0)
        {
            return false;   // the cell still holds a change from the previous lap: full
        }
        else
        {
            position = enqueuePosition.load (std::memory_order_relaxed);
        }
    }
}

bool ChangeQueue::popFromRing (Change& change) noexcept
{
    auto& cell = cells[dequeuePosition & mask];
    if (cell.sequence.load (std::memory_order_acquire) != dequeuePosition + 1)
        return false;

    change = cell.change;
    cell.sequence.store (dequeuePosition + capacity, std::memory_order_release);
    ++dequeuePosition;
    return true;
}

bool ChangeQueue::popFromOverflow (Change& change) noexcept
{
    for (auto& slot : overflow)
    {
        if ((slot.pendingValue.load (std::memory_order_acquire) & pendingFlag) == 0)
            continue;

        // Older changes of this kind may sit in the ring behind a cell another producer has
        // claimed but not yet filled; the overflowed value must wait until they have run.
        // Reading the ring's end after the pending value makes every ring change that its
        // producer made before overflowing visible here.
        if (enqueuePosition.load (std::memory_order_acquire) != dequeuePosition)
            return false;

        const auto bits = slot.pendingValue.exchange (0, std::memory_order_acq_rel);
        const auto valueBits = (std::uint32_t) bits;
        change.apply = slot.apply.load (std::memory_order_acquire);
        change.context = slot.context.load (std::memory_order_acquire);
        std::memcpy (&change.value, &valueBits, sizeof (float));
        return true;
    }

    return false;
}

// Slots are claimed lowest first and never released, so the first free slot ends the search,
// and every producer of one kind walks the same permanent decisions to the same slot.
ChangeQueue::OverflowSlot* ChangeQueue::findOverflow (const Change& change) noexcept
{
    for (auto& slot : overflow)
    {
        const auto apply = slot.apply.load (std::memory_order_acquire);
        if (apply == nullptr)
            return nullptr;

        if (apply != change.apply)
            continue;

        const auto context = slot.context.load (std::memory_order_acquire);
        if (context == nullptr)
            return nullptr;   // still being claimed, so no producer of this kind got further

        if (context == change.context)
            return &slot;
    }

    return nullptr;
}

ChangeQueue::OverflowSlot* ChangeQueue::claimOverflow (const Change& change) noexcept
{
    for (auto& slot : overflow)
    {
        if (compareAndSetIfNull (slot.apply, change.apply) != change.apply)
            continue;

        if (compareAndSetIfNull (slot.context, change.context) == change.context)
            return &slot;
    }

    return nullptr;
}

void ChangeQueue::storePending (OverflowSlot& slot, float value) noexcept
{
    std::uint32_t valueBits = 0;
    std::memcpy (&valueBits, &value, sizeof (float));
    slot.pendingValue.store (pendingFlag | valueBits, std::memory_order_release);
}
