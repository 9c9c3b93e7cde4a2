#pragma once

#include "processor/dsp/ChangeQueue.h"

#include <atomic>

/** Applies changes that would click (timbre, pedal bending) only at silence: after 50 ms
    without a new change the output fades out over 50 ms, every pending change runs, and the
    output fades in again over 50 ms.

    enqueue may be called from any thread, the audio thread included, and never blocks or
    allocates; tick and processSample run on the audio thread only, and run the changes there.
*/
class ChangeGate
{
public:
    using Change = ChangeQueue::Change;

    /** Room for this many changes before further ones coalesce (see ChangeQueue). */
    static constexpr int defaultCapacity = 256;

    explicit ChangeGate (float sampleRate, int capacity = defaultCapacity);

    /** Any thread: defers the change and restarts the 50 ms wait, so a burst of changes is
        applied once, together. Returns false only if the change could not be kept at all. */
    bool enqueue (const Change& change) noexcept;

    /** One sample of the fade; at the bottom of a fade-out runs every pending change, those
        enqueued while running included. Audio thread. */
    void tick() noexcept;

    /** The gain of the current sample, as the last tick left it. */
    float getGain() const noexcept     { return gain; }

    /** Counts the wait down and starts the fade-out when it has run out with changes pending.
        Audio thread, after the gain of the sample has been applied. */
    void countDown() noexcept;

    /** The whole per-sample step: tick, apply the gain to both channels, count down. */
    void processSample (float& left, float& right) noexcept;

private:
    static constexpr float fadeSeconds = 0.05f;

    void runPendingChanges() noexcept;

    ChangeQueue pendingChanges;
    float gain = 1.0f;
    float step;
    int fadingOut = 0;
    std::atomic<int> countdown { 0 };
    int holdSamples;
};
