/*
 * A ring of samples whose wrap point moves within fixed storage; reads interpolate linearly
 * between two neighbours counted from the write index.
 */
#include "processor/dsp/DelayBuffer.h"

#include <algorithm>

DelayBuffer::DelayBuffer (int maximumLength)
    : samples ((std::size_t) std::max (1, maximumLength) + 1, 0.0f),
      length (std::max (1, maximumLength))
{
}

int DelayBuffer::getMaximumLength() const noexcept
{
    return (int) samples.size() - 1;
}

void DelayBuffer::setLength (int newLength)
{
    length = std::clamp (newLength, 1, getMaximumLength());
    clear();
}

float DelayBuffer::read (float position) const noexcept
{
    const auto k = (int) position;
    const auto f = position - (float) k;

    // writeIndex is below length and position at most length, so one subtraction wraps: length
    // 100, writeIndex 10 and position 97 give index 7, written 3 samples ago.
    auto r = writeIndex + k;
    if (r >= length)
        r -= length;

    auto r1 = r + 1;
    if (r1 >= length)
        r1 -= length;

    return f * (samples[(std::size_t) r1] - samples[(std::size_t) r]) + samples[(std::size_t) r];
}

void DelayBuffer::write (float value) noexcept
{
    samples[(std::size_t) writeIndex] = value;

    if (++writeIndex >= length)
        writeIndex = 0;
}

void DelayBuffer::clear() noexcept
{
    std::fill (samples.begin(), samples.end(), 0.0f);
    writeIndex = 0;
}
