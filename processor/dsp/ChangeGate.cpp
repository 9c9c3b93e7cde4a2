#include "processor/dsp/ChangeGate.h"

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
    countdown.store (holdSamples, std::memory_order_release);
    return kept;
}

void ChangeGate::tick() noexcept
{
    if (fadingOut == 0)
    {
        if (gain < 1.0f)
            gain += step;
    }
    else if (gain > 0.0f)
    {
        gain -= step;
    }
    else
    {
        gain = 0.0f;
        runPendingChanges();
        fadingOut = 0;
    }
}

void ChangeGate::runPendingChanges() noexcept
{
    Change change;
    while (pendingChanges.pop (change))
        change.run();
}

void ChangeGate::countDown() noexcept
{
    auto remaining = countdown.load (std::memory_order_acquire);
    if (remaining <= 0)
        return;

    // A producer restarting the wait meanwhile wins: this sample's decrement is dropped.
    if (! countdown.compare_exchange_strong (remaining, remaining - 1, std::memory_order_acq_rel))
        return;

    if (remaining - 1 == 1 && ! pendingChanges.isEmpty())
        fadingOut = 1;
}

void ChangeGate::processSample (float& left, float& right) noexcept
{
    tick();
    left *= gain;
    right *= gain;
    countDown();
}
