#pragma once

#include "engine/DelayBuffer.h"

#include <atomic>

/** The product's own reverb: four input diffusers feeding a tank of two cross-coupled
    branches, each with two allpasses, a damping low-pass and a long delay.

    Every buffer is allocated at construction for the largest size factor at that rate, so
    setSize and requestSize only move wrap points (and setSize empties the tank): neither
    allocates. The object belongs to the audio thread (the processor applies every value there); the resizing flag
    additionally keeps process silent should a call ever see a resize in progress.
*/
class TankReverb
{
public:
    /** The largest size factor the Size parameter gives (Size + 0.5); the buffers are
        allocated for it. */
    static constexpr float largestSize = 1.5f;

    explicit TankReverb (float sampleRate);

    /** Wet gain, squared like the other level controls. */
    void setLevel (float x) noexcept;

    /** Cross-feedback between the branches, at most 0.85 so the tail always decays. */
    void setDecay (float x) noexcept;

    /** Low-pass pole of both branches: 0 passes them unfiltered, 1 freezes the filters. */
    void setDamping (float x) noexcept;

    /** Rescales every buffer by the size factor (0.5 ... 1.5; larger factors act as 1.5, the
        room allocated) and empties the reverb. */
    void setSize (float sizeFactor) noexcept;

    /** setSize under sound, on the audio thread, without emptying: before the next sample (or,
        within 20 ms of the last such resize, once they have passed) every buffer takes its new
        length keeping what it holds (see DelayBuffer::setLengthKeepingStream), so the tail
        rings on through the change without a step. A newer request before then replaces the
        waiting one. */
    void requestSize (float sizeFactor) noexcept;

    /** A bound on the time the tail takes to fall by `attenuation` (a factor below 1) for the
        Decay control value x and a size factor. */
    static float tailSeconds (float sampleRate, float x, float sizeFactor, float attenuation) noexcept;

    /** One sample on the audio thread: adds the reverberation to (left, right) in place. */
    void process (float& left, float& right) noexcept;

    /** process for a run of samples on the audio thread, in place. */
    void processBlock (float* left, float* right, int numSamples) noexcept;

    /** Empties all ten buffers; lengths, damping states and coefficients stay. */
    void clear() noexcept;

    /** Empties the buffers and the damping states and makes a waiting resize at once, for a
        reverb with nothing left to play. */
    void silence() noexcept;

    /** The gain at which the tank reaches the output. */
    float getWetLevel() const noexcept      { return wet; }

    /** True when nothing the buffers and the damping states hold has a magnitude above
        `magnitude`. */
    bool holdsNothingAbove (float magnitude) const noexcept;

    /** Number of delay buffers; getBufferLength takes 0 ... numBuffers - 1 in the order
        diffuser1 ... diffuser4, branchA1, branchA2, tankA, branchB1, branchB2, tankB. */
    static constexpr int numBuffers = 10;
    int getBufferLength (int index) const noexcept;

private:
    friend struct TankReverbProbe;   // lets a test hold the reverb in the middle of a resize

    /** One delay buffer and its length at 32768 Hz and size factor 1. */
    struct BufferRow
    {
        DelayBuffer TankReverb::* buffer;
        float referenceLength;
    };

    static const BufferRow bufferRows[numBuffers];

    /** bufferRows from here on form the tank's loop: the two branches and their delays. */
    static constexpr int firstTankBuffer = 4;
    static constexpr float referenceRate = 32768.0f;
    static constexpr float allpassGain = 0.5f;
    static constexpr float maximumDecay = 0.85f;

    int lengthFor (float referenceLength, float sizeFactor) const noexcept;
    /** Allpass step on entry i of a stretch of a buffer that does not wrap. */
    static float allpass (float* line, int i, float x) noexcept
    {
        const auto y = line[i] - allpassGain * x;
        line[i] = allpassGain * y + x;
        return y;
    }

    int samplesBeforeAnyWrap() noexcept;
    void processRun (float* left, float* right, int numSamples) noexcept;
    void resizeKeepingTail (float sizeFactor) noexcept;

    /** Resizing under sound rewrites every buffer; a size moved by automation is followed at
        most this often. */
    static constexpr float resizeIntervalMilliseconds = 20.0f;
    int resizeInterval;
    int samplesSinceResize;

    float size = 1.0f;
    float requestedSize = 1.0f;
    bool sizeRequested = false;

    std::atomic<bool> resizing { false };
    float rateScale;
    float wet = 0.25f;
    float decay = 0.425f;
    DelayBuffer diffuser1 { 1 }, diffuser2 { 1 }, diffuser3 { 1 }, diffuser4 { 1 };
    DelayBuffer branchA1 { 1 }, branchA2 { 1 };
    DelayBuffer branchB1 { 1 }, branchB2 { 1 };
    DelayBuffer tankA { 1 };
    DelayBuffer tankB { 1 };
    float dampStateA = 0.0f;
    float dampPoleA = 0.5f;
    float dampGainA = 0.5f;
    float dampStateB = 0.0f;
    float dampPoleB = 0.5f;
    float dampGainB = 0.5f;
};
