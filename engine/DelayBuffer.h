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

    /** The buffer's storage and write position held in locals while the audio thread runs a
        block through it, so that the compiler keeps them in registers; the position goes back
        to the buffer when the cursor ends. Every read and write of the buffer goes through one.
    */
    class Cursor
    {
    public:
        explicit Cursor (DelayBuffer& b) noexcept
            : buffer (b), samples (b.samples.data()), length (b.length), writeIndex (b.writeIndex) {}

        ~Cursor()                               { buffer.writeIndex = writeIndex; }

        Cursor (const Cursor&) = delete;
        Cursor& operator= (const Cursor&) = delete;

        /** Interpolated read at 0 <= position <= length: position length - d gives the sample
            written d samples ago; 0 and length both give the oldest sample. Read before write. */
        float read (float position) const noexcept
        {
            const auto k = (int) position;
            const auto f = position - (float) k;

            auto r = writeIndex + k;
            if (r >= length)
                r -= length;

            auto r1 = r + 1;
            if (r1 >= length)
                r1 -= length;

            return f * (samples[r1] - samples[r]) + samples[r];
        }

        /** The sample at the write position, the one written length samples ago. */
        float readOldest() const noexcept       { return samples[writeIndex]; }

        void write (float value) noexcept
        {
            samples[writeIndex] = value;

            if (++writeIndex >= length)
                writeIndex = 0;
        }

    private:
        DelayBuffer& buffer;
        float* const samples;
        const int length;
        int writeIndex;
    };

    /** A stretch of the buffer from the write position up to its end, where the position
        does not wrap: the audio thread walks it with a plain index (entry i is both the oldest
        sample and the place to write, i samples on) and then calls advance. */
    float* getWritePointer() noexcept               { return samples.data() + writeIndex; }
    int getSamplesBeforeWrap() const noexcept       { return length - writeIndex; }

    /** The oldest sample once the current one has been written: the entry after the write
        position, wrapped. Its stretch ends one entry earlier than the write position's. */
    float* getNextPointer() noexcept                { return samples.data() + (writeIndex + 1 < length ? writeIndex + 1 : 0); }
    int getSamplesBeforeNextWraps() const noexcept  { return writeIndex + 1 < length ? length - writeIndex - 1 : length; }

    /** Moves the write position on by at most getSamplesBeforeWrap samples. */
    void advance (int numSamples) noexcept
    {
        writeIndex += numSamples;

        if (writeIndex >= length)
            writeIndex = 0;
    }

    /** Silences the buffer and rewinds it; the storage keeps its size. */
    void clear() noexcept;

private:
    // The longest length plus one spare sample that the wrapped indices never reach.
    std::vector<float> samples;
    int length;
    int writeIndex = 0;
};
