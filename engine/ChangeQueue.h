#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>

/** The pending deferred changes of the change gate: any number of producer threads (host
    automation, the editor, and the audio thread itself through MIDI controllers) add changes,
    and the audio thread alone takes them out, oldest first.

    Lock-free and allocation-free after construction: a bounded ring of preallocated records
    (Vyukov's sequence-numbered cells). Producers that find it full coalesce instead: their
    change goes to an overflow slot kept per (apply, context), where a newer value replaces
    an older one, and further changes of that kind follow it there until the consumer has
    taken it. So a full ring costs intermediate values of a change, never the final one; the
    overflow slots hold up to maxOverflowKinds different kinds of change, far more than the
    processor defers.
*/
class ChangeQueue
{
public:
    using ApplyFunction = void (*) (void* context, float value);

    /** One deferred change: apply (context, value). Trivially copyable, so a record can be
        copied into a preallocated cell without allocating. */
    struct Change
    {
        ApplyFunction apply = nullptr;
        void* context = nullptr;
        float value = 0.0f;

        void run() const    { apply (context, value); }
    };

    static_assert (std::is_trivially_copyable_v<Change>);

    static constexpr int maxOverflowKinds = 8;

    /** Allocates the ring; capacity is rounded up to a power of two. Message thread. */
    explicit ChangeQueue (int capacity);

    /** Any thread, never blocks. Returns false only when the ring is full and all overflow
        slots hold other kinds of change; context must not be null. */
    bool push (const Change& change) noexcept;

    /** Audio thread only: takes the oldest change; ring first, then the coalesced overflow. */
    bool pop (Change& change) noexcept;

    /** Audio thread only: whether pop would find anything. */
    bool isEmpty() const noexcept;

private:
    struct Cell
    {
        std::atomic<std::size_t> sequence { 0 };
        Change change;
    };

    /** Latest value of one kind of change that did not fit in the ring. */
    struct OverflowSlot
    {
        std::atomic<ApplyFunction> apply { nullptr };
        std::atomic<void*> context { nullptr };
        std::atomic<std::uint64_t> pendingValue { 0 };   // pendingFlag | float bits
    };

    static constexpr std::uint64_t pendingFlag = std::uint64_t (1) << 32;

    bool pushToRing (const Change& change) noexcept;
    bool popFromRing (Change& change) noexcept;
    bool popFromOverflow (Change& change) noexcept;
    OverflowSlot* findOverflow (const Change& change) noexcept;
    OverflowSlot* claimOverflow (const Change& change) noexcept;
    static void storePending (OverflowSlot& slot, float value) noexcept;

    const std::size_t capacity;
    const std::size_t mask;
    std::unique_ptr<Cell[]> cells;
    alignas (64) std::atomic<std::size_t> enqueuePosition { 0 };
    alignas (64) std::size_t dequeuePosition = 0;
    OverflowSlot overflow[maxOverflowKinds];
};
