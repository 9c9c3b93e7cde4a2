#pragma once

#include <cstddef>
#include <string>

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

    /** From now on, counts only calls made from code mapped from a file whose path contains
        `pathPart` (a loaded plug-in), wherever the call itself lands: a host's own work in the
        same callback is not the plug-in's. Call while no thread is armed. */
    void countOnlyCallsFrom (const char* pathPart);

    /** Everything counted so far on any armed thread. */
    Counts counts() noexcept;

    /** Where the first few counted calls came from, one call stack each (symbol names where the
        dynamic linker knows them), for the message of a failing test. */
    std::string describeFirstCalls();
}
