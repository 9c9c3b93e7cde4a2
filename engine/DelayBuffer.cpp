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

void DelayBuffer::setLengthKeepingStream (int n) noexcept
{
    const auto oldLength = length;
    const auto newLength = std::clamp (n, 1, getMaximumLength());
    auto* const entries = samples.data();

    // Oldest first: entry e is the sample written oldLength - e calls ago, so that the
    // sample of age a sits at oldLength - a.
    std::rotate (entries, entries + writeIndex, entries + oldLength);
    const auto ofAge = [entries, oldLength] (int age) { return entries[oldLength - age]; };

    if (newLength <= oldLength)
    {
        // The last `blend` entries move from the old stream to the newest stretch (ending on the
        // newest sample, age 1), which the samples written next carry on.
        const auto blend = std::clamp (newLength / 4, 1, longestBlend);

        for (int e = newLength - blend; e < newLength; ++e)
        {
            const auto age = newLength - e;
            const auto weight = (float) (blend + 1 - age) / (float) blend;
            entries[e] += weight * (ofAge (age) - entries[e]);
        }
    }
    else
    {
        // The gap after the old newest sample: back through the recent history and forward
        // again, ending on the newest sample.
        const auto gap = newLength - oldLength;

        for (int p = 0; p < gap; ++p)
        {
            const auto age = std::min (oldLength, p < gap / 2 ? p + 1 : gap - p);
            entries[oldLength + p] = ofAge (age);
        }
    }

    length = newLength;
    entriesInUse = std::max (entriesInUse, newLength);
    writeIndex = 0;
}
