#include "engine/DelayBuffer.h"

#include <algorithm>
#include <cassert>
#include <cmath>

DelayBuffer::DelayBuffer (int maximumLength)
    : samples ((std::size_t) std::max (1, maximumLength) + 1, 0.0f),
      length (std::max (1, maximumLength)),
      entriesInUse (length)
{
}

int DelayBuffer::getMaximumLength() const noexcept
{
    return (int) samples.size() - 1;
}

void DelayBuffer::setLength (int newLength)
{
    std::fill (samples.begin(), samples.end(), 0.0f);
    length = std::clamp (newLength, 1, getMaximumLength());
    entriesInUse = length;
    writeIndex = 0;
}

void DelayBuffer::setLengthKeepingHistory (int n) noexcept
{
    assert (n <= getMaximumLength());
    n = std::clamp (n, 0, getMaximumLength());

    // Silencing starts one past the old length, as the voice's loops always have: the entry
    // at the old length keeps what it held, and the voice's recorded renders depend on it.
    if (n > entriesInUse)
        std::fill (samples.begin() + entriesInUse + 1, samples.begin() + n + 1, 0.0f);

    writeIndex = 0;
    entriesInUse = n;
    length = std::max (n, 1);
}

void DelayBuffer::clear() noexcept
{
    std::fill (samples.begin(), samples.begin() + entriesInUse, 0.0f);
    writeIndex = 0;
}

bool DelayBuffer::holdsNothingAbove (float level) const noexcept
{
    // Counted rather than left at the first loud entry, so the loop vectorises: a whole line is
    // read at each look.
    int louder = 0;

    for (int i = 0; i < length; ++i)
        louder += ! (std::abs (samples[(std::size_t) i]) <= level);

    return louder == 0;
}
