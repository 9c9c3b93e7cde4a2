#pragma once

#include <cstddef>
#include <vector>

/** Circular float buffer shared by the stereo delay and the reverb.

    Storage is allocated once, at construction, for the longest length the owner will ask for;
    setLength only moves the wrap point, so an owner can change lengths on the audio thread
    without allocating.
*/
class DelayBuffer
{
public:
    /** Allocates room for maximumLength samples and starts with that length, silent. */
    explicit DelayBuffer (int maximumLength);

    /** Changes the length within the allocated room (clamped to 1 ... maximum) and clears. */
    void setLength (int newLength);

    int getLength() const noexcept      { return length; }
    int getMaximumLength() const noexcept;

    /** Interpolated read at 0 <= position <= length: position length - d gives the sample
        written d samples ago; 0 and length both give the oldest sample. Read before write. */
    float read (float position) const noexcept;

    /** The sample at the write position, the one written length samples ago. */
    float readOldest() const noexcept   { return samples[(std::size_t) writeIndex]; }

    void write (float value) noexcept;

    /** Silences the buffer and rewinds it; the storage keeps its size. */
    void clear() noexcept;

private:
    // The longest length plus one spare sample that the wrapped indices never reach.
    std::vector<float> samples;
    int length;
    int writeIndex = 0;
};
