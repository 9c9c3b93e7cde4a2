#pragma once

#include <vector>
#include <cstddef>

/** Circular float delay whose storage is reserved once for the longest length it will ever
    be given, so that changing the length never allocates.

    Read and written on the audio thread; setLength and clear rewrite the buffer and must
    not overlap rendering.
*/
class DelayLine
{
public:
    /** Reserves room for lengths up to maximumCapacity samples. */
    explicit DelayLine (int maximumCapacity);

    /** Sets the delay to n samples and rewinds; entries kept from a shorter setting keep
        their values and entries beyond it read as zero. */
    void setLength (int n) noexcept;

    /** Zeroes the first capacity entries and rewinds. */
    void clear() noexcept;

    /** Writes x and returns the entry written length - 1 calls before it. */
    float writeThenRead (float x) noexcept
    {
        writeAndAdvance (x);
        return read();
    }

    /** The entry at the write position: the oldest one, written length calls ago. */
    float read() const noexcept             { return buffer[(std::size_t) writeIndex]; }

    void writeAndAdvance (float x) noexcept
    {
        buffer[(std::size_t) writeIndex] = x;

        if (++writeIndex >= length)
            writeIndex = 0;
    }

    int getLength() const noexcept          { return length; }
    int getCapacity() const noexcept        { return capacity; }
    int getWriteIndex() const noexcept      { return writeIndex; }
    int getMaximumCapacity() const noexcept { return (int) buffer.size() - 1; }

private:
    int writeIndex = 0;
    int capacity = 0;
    int length = 1;
    std::vector<float> buffer;
};
