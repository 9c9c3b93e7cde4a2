#pragma once

#include <cstddef>
#include <vector>

/** The one circular float buffer of the sound path: the voice's delays and resonators, the
    stereo delay and the reverb all keep their samples in one.

    Storage is allocated once, at construction, for the longest length the owner will ask for;
    changing the length only moves the wrap point, so an owner can change lengths on the audio
    thread without allocating. setLength, setLengthKeepingHistory and clear rewrite the buffer
    and must not overlap a read or write.
*/
class DelayBuffer
{
public:
    /** Allocates room for maximumLength samples and starts with that length, silent. */
    explicit DelayBuffer (int maximumLength);

    /** Changes the length within the allocated room (clamped to 1 ... maximum) and clears. */
    void setLength (int newLength);

    /** Changes the length to n (0 ... maximum; 0 delays as 1 does) and rewinds without clearing:
        the voice retunes its loops while they ring. Entries up to the previous length keep their
        values; entries beyond it start silent, so growing never replays samples an earlier,
        longer setting left behind. */
    void setLengthKeepingHistory (int n) noexcept;

    /** Changes the length to n (clamped to 1 ... maximum) while the buffer rings, so that what
        it gives from here on goes on from what it would have given: its oldest samples come out
        first, as they would have. A shorter buffer drops the newest of them, and its last
        entries blend into the newest sample kept, which joins the next one written without a
        step; a longer one replays its recent history backwards and forwards again into the gap,
        which ends on the newest sample as well. A reverb resized this way keeps its tail. */
    void setLengthKeepingStream (int n) noexcept;

    int getLength() const noexcept      { return length; }
    int getMaximumLength() const noexcept;
    int getWriteIndex() const noexcept  { return writeIndex; }

    /** The entry at the write position: the oldest one, written length calls ago. */
    float read() const noexcept         { return samples[(std::size_t) writeIndex]; }

    void writeAndAdvance (float x) noexcept
    {
        samples[(std::size_t) writeIndex] = x;

        if (++writeIndex >= length)
            writeIndex = 0;
    }

    /** Writes x and returns the entry written length - 1 calls before it. */
    float writeThenRead (float x) noexcept
    {
        writeAndAdvance (x);
        return read();
    }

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

        /** A read position split into its whole samples and the fraction between them. */
        struct Position
        {
            int whole;
            float fraction;
        };

        static Position split (float position) noexcept
        {
            const auto k = (int) position;
            return { k, position - (float) k };
        }

        /** Interpolated read at 0 <= position <= length: position length - d gives the sample
            written d samples ago; 0 and length both give the oldest sample. Read before write. */
        float read (float position) const noexcept      { return read (split (position)); }

        /** The same read at a position split beforehand, for a position that holds still. */
        float read (Position position) const noexcept
        {
            const auto k = position.whole;
            const auto f = position.fraction;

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

    /** Silences the entries in use and rewinds; the storage keeps its size. */
    void clear() noexcept;

    /** True when no entry the reads can reach has a magnitude above level (nor is a NaN). */
    bool holdsNothingAbove (float level) const noexcept;

private:
    // The longest length plus one spare sample that the wrapped indices never reach.
    std::vector<float> samples;
    int length;
    int writeIndex = 0;

    // The length last asked for, 0 included: the entries below it are the ones in use.
    // Entries at or above it are silent, or hold what a longer setting left, which
    // setLengthKeepingHistory silences before it reaches them.
    int entriesInUse;

    /** How many entries a shortened buffer blends from the old stream into the newest stretch:
        long enough not to step, short enough to keep the sound's energy. */
    static constexpr int longestBlend = 128;
};
