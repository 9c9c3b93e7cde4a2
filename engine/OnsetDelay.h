#pragma once

#include <algorithm>

/** The delay behind the onset of the automatic vibrato. It is only ever fed one value, so
    instead of storing a second of copies of it (and clearing them at every note-on) it counts:
    it returns 0 until `length` samples have gone in since it was cleared, then the value,
    exactly as a DelayBuffer of that length fed the same value would. Audio thread.
*/
class OnsetDelay
{
public:
    explicit OnsetDelay (int lengthInSamples) noexcept : length (std::max (lengthInSamples, 1)) {}

    void clear() noexcept       { samplesIn = 0; }

    /** Feeds value, which must be the same at every call, and returns the value fed length - 1
        calls before, or 0 while fewer than length calls have been made since the clear. */
    float writeThenRead (float value) noexcept
    {
        if (samplesIn < length)
            ++samplesIn;

        return samplesIn >= length ? value : 0.0f;
    }

    int getLength() const noexcept  { return length; }

private:
    int length;
    int samplesIn = 0;
};
