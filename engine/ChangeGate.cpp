#include "engine/ChangeGate.h"

ChangeGate::ChangeGate (float sampleRate, int capacity)
    : pendingChanges (capacity),
      step (1.0f / (sampleRate * fadeSeconds)),
      holdSamples ((int) (sampleRate * fadeSeconds))
{
}

bool ChangeGate::enqueue (const Change& change) noexcept
{
    // The change must be visible before the wait restarts: a wait that ran out on an empty
    // queue would leave the change stranded until the next enqueue.
    const auto kept = pendingChanges.push (change);
    waitRestarted.store (true, std::memory_order_release);
    return kept;
}

void ChangeGate::takeRestartedWait() noexcept
{
    if (waitRestarted.load (std::memory_order_relaxed) && waitRestarted.exchange (false, std::memory_order_acquire))
        fade.countdown = holdSamples;

    // Only a running wait asks whether changes are pending, and only this call starts one: an
    // idle gate need not look through the queue.
    fade.changesPending = fade.countdown > 0 && ! pendingChanges.isEmpty();
}

int ChangeGate::beginChunk (int limit) noexcept
{
    takeRestartedWait();

    // Without a fade-out under way, or a wait that can still start one, nothing runs.
    if (fade.fadingOut == 0 && fade.countdown <= 1)
        return limit;

    auto ahead = fade;

    for (int i = 0; i < limit; ++i)
    {
        if (ahead.tick (step))
            return i + 1;

        ahead.countDown();
    }

    return limit;
}

void ChangeGate::processChunk (float* left, float* right, int numSamples) noexcept
{
    if (isOpen())
    {
        // Open with no wait running: the gain stays where the fade-in left it, at 1 or a hair above.
        const auto gain = fade.gain;

        for (int i = 0; i < numSamples; ++i)
        {
            left[i] *= gain;
            right[i] *= gain;
        }

        return;
    }

    auto current = fade;

    for (int i = 0; i < numSamples; ++i)
    {
        if (current.tick (step))
        {
            // The changes see the gate as it is at silence, and may enqueue further changes.
            fade = current;
            runPendingChanges();
            takeRestartedWait();
            current = fade;
        }

        left[i] *= current.gain;
        right[i] *= current.gain;
        current.countDown();
    }

    fade = current;
}

void ChangeGate::processSample (float& left, float& right) noexcept
{
    processChunk (&left, &right, beginChunk (1));
}

void ChangeGate::runPendingChanges() noexcept
{
    Change change;
    while (pendingChanges.pop (change))
        change.run();
}
