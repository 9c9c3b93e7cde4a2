#include "engine/DelayBuffer.h"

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

void DelayBuffer::clear() noexcept
{
    std::fill (samples.begin(), samples.end(), 0.0f);
    writeIndex = 0;
}
