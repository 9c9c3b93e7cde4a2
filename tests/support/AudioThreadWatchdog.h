#pragma once

#include <cstddef>

/** Counts what a real-time thread must never do, on the threads that have armed it: allocate or
    free memory (malloc and everything built on it, operator new included), wait on a mutex that
    another thread holds, open or read a file, or block on a condition, a semaphore or a sleep.

    The counting replaces those C library functions for the whole test program (and every
    plug-in it loads, which resolve them from the program: the program is linked with exported
    symbols), so it is left out of sanitizer builds, whose runtimes replace them too. Arm it
    around processBlock only: the host's own code outside the callback is not counted.
*/
namespace AudioThreadWatchdog
{
    struct Counts
    {
        std::size_t allocations = 0;
        std::size_t contendedLocks = 0;
        std::size_t fileCalls = 0;
        std::size_t blockingWaits = 0;

        std::size_t total() const noexcept { return allocations + contendedLocks + fileCalls + blockingWaits; }
    };

    /** Counts on the calling thread while alive. */
    class Scope
    {
    public:
        Scope() noexcept;
        ~Scope() noexcept;

        Scope (const Scope&) = delete;
        Scope& operator= (const Scope&) = delete;
    };

    /** Everything counted so far on any armed thread. */
    Counts counts() noexcept;

    /** Whether this build counts at all (not under a sanitizer). */
    bool isAvailable() noexcept;
}
