#pragma once

#include <atomic>
#include <cstddef>

/** Counts every allocation made through the global operator new while it is alive, on any
    thread. The replacement operators live in AllocationCounter.cpp, which a test program must
    compile in. */
class AllocationCounter
{
public:
    AllocationCounter() noexcept;
    ~AllocationCounter() noexcept;

    std::size_t count() const noexcept;

    AllocationCounter (const AllocationCounter&) = delete;
    AllocationCounter& operator= (const AllocationCounter&) = delete;

private:
    std::size_t countAtStart;
};
