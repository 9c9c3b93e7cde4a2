#include "engine/DelayLine.h"

#include <algorithm>
#include <cassert>

DelayLine::DelayLine (int maximumCapacity)
    : buffer ((size_t) std::max (maximumCapacity, 0) + 1, 0.0f)
{
}

void DelayLine::setLength (int n) noexcept
{
    assert (n <= getMaximumCapacity());
    n = std::clamp (n, 0, getMaximumCapacity());

    // Entries past the old capacity count as new: growing must not replay samples that an
    // earlier, longer setting left behind.
    if (n > capacity)
        std::fill (buffer.begin() + capacity + 1, buffer.begin() + n + 1, 0.0f);

    writeIndex = 0;
    capacity = n;
    length = std::max (n, 1);
}

void DelayLine::clear() noexcept
{
    std::fill (buffer.begin(), buffer.begin() + capacity, 0.0f);
    writeIndex = 0;
}
