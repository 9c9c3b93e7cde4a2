#pragma once

#include "engine/ChangeQueue.h"

#include <atomic>

/** Applies changes that would click (pedal bending) only at silence: after 50 ms
    without a new change the output fades out over 50 ms, every pending change runs, and the
    output fades in again over 50 ms.

    enqueue may be called from any thread, the audio thread included, and never blocks or
    allocates; everything else runs on the audio thread only, and runs the changes there. The
    audio thread works in chunks: beginChunk tells how far the sound path may render ahead
    before the gate runs the changes, so a sound object rendered a chunk at a time still hears
    every change from the sample after it ran. A change enqueued from another thread while a
    chunk renders restarts the wait from the next chunk.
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

    /** Audio thread, before a chunk is rendered: takes in the changes enqueued so far and
        returns how many of the next `limit` samples may be rendered before the gate processes
        them. If the pending changes run among them, they run in the last one. */
    int beginChunk (int limit) noexcept;

    /** Audio thread: the gate for the samples of the chunk that beginChunk allowed, in place.
        Per sample: tick (which runs the changes at the bottom of a fade-out), apply the gain,
        count the wait down and start the fade-out when it has run out with changes pending. */
    void processChunk (float* left, float* right, int numSamples) noexcept;

    /** True while no change waits and no fade runs: a chunk of silence then passes unchanged. */
    bool isOpen() const noexcept        { return fade.fadingOut == 0 && fade.countdown == 0 && fade.gain >= 1.0f; }

    /** One sample: a chunk of one. */
    void processSample (float& left, float& right) noexcept;

    /** The gain of the current sample, as the last tick left it. */
    float getGain() const noexcept     { return fade.gain; }

private:
    static constexpr float fadeSeconds = 0.05f;

    /** Everything that decides the gain from one sample to the next. */
    struct Fade
    {
        float gain = 1.0f;
        int fadingOut = 0;
        int countdown = 0;
        bool changesPending = false;

        /** One sample of the fade; true when the pending changes must run now, at silence. */
        bool tick (float gainStep) noexcept
        {
            if (fadingOut == 0)
            {
                if (gain < 1.0f)
                    gain += gainStep;
            }
            else if (gain > 0.0f)
            {
                gain -= gainStep;
            }
            else
            {
                gain = 0.0f;
                fadingOut = 0;
                return true;
            }

            return false;
        }

        /** After the sample's gain has been applied. */
        void countDown() noexcept
        {
            if (countdown > 0 && --countdown == 1 && changesPending)
                fadingOut = 1;
        }
    };

    void takeRestartedWait() noexcept;
    void runPendingChanges() noexcept;

    ChangeQueue pendingChanges;
    Fade fade;
    float step;
    int holdSamples;
    std::atomic<bool> waitRestarted { false };
};
