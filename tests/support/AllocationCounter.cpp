/*
 * Replaces the global operator new and delete families so that every allocation through them
 * increments one process-wide atomic counter. An AllocationCounter records that counter when it is
 * constructed, and count() returns how far it has moved since. The counter is not per-thread, so
 * allocations on any thread during the counter's life are included. Frees are not counted.
 */
#include "support/AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace
{
    std::atomic<std::size_t> allocations { 0 };

    void* allocate (std::size_t size)
    {
        allocations.fetch_add (1, std::memory_order_relaxed);

        // A zero-byte request still returns a distinct non-null block, because malloc is asked for
        // one byte.
        if (auto* memory = std::malloc (size == 0 ? 1 : size))
            return memory;

        throw std::bad_alloc();
    }
}

AllocationCounter::AllocationCounter() noexcept : countAtStart (allocations.load()) {}
AllocationCounter::~AllocationCounter() noexcept = default;

std::size_t AllocationCounter::count() const noexcept
{
    return allocations.load() - countAtStart;
}

// Kept out of line: inlined into a caller, GCC takes malloc and free for a mismatched pair.
[[gnu::noinline]] void* operator new (std::size_t size)                                   { return allocate (size); }
[[gnu::noinline]] void* operator new[] (std::size_t size)                                 { return allocate (size); }
// The nothrow forms turn the bad_alloc thrown by allocate into a null return.
[[gnu::noinline]] void* operator new (std::size_t size, const std::nothrow_t&) noexcept   { try { return allocate (size); } catch (...) { return nullptr; } }
[[gnu::noinline]] void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept { try { return allocate (size); } catch (...) { return nullptr; } }
[[gnu::noinline]] void operator delete (void* memory) noexcept                            { std::free (memory); }
[[gnu::noinline]] void operator delete[] (void* memory) noexcept                          { std::free (memory); }
[[gnu::noinline]] void operator delete (void* memory, std::size_t) noexcept               { std::free (memory); }
[[gnu::noinline]] void operator delete[] (void* memory, std::size_t) noexcept             { std::free (memory); }
