#include "programs/DeferredBankWrites.h"

#include <utility>

namespace
{
    /** How long a waiter holds still before it looks again whether it should stop. */
    constexpr int lockAttemptMilliseconds = 100;

    /** What a closing host gives the changes still waiting. */
    constexpr int landingGraceMilliseconds = 5000;

    /** A wait longer than this is told to the user. */
    constexpr juce::uint32 longWaitMilliseconds = 1000;

    /** How often a caller waiting for the queue to empty looks again. */
    constexpr int idleCheckMilliseconds = 10;
}

DeferredBankWrites::DeferredBankWrites (BankFileLock& lockToWaitFor)
    : juce::Thread ("Corvane bank writes"),
      fileLock (lockToWaitFor)
{
}

DeferredBankWrites::~DeferredBankWrites()
{
    waitUntilIdle (landingGraceMilliseconds);
    signalThreadShouldExit();
    changeAdded.signal();
    stopThread (landingGraceMilliseconds);
}

void DeferredBankWrites::add (std::function<void()> change, std::function<void()> onLongWait)
{
    {
        const juce::ScopedLock sl (queueLock);
        waiting.push_back ({ std::move (change), std::move (onLongWait) });
    }

    // Started on first use: most instances never meet a held lock.
    if (! isThreadRunning())
        startThread();

    changeAdded.signal();
}

bool DeferredBankWrites::isBusy() const
{
    const juce::ScopedLock sl (queueLock);
    return ! waiting.empty();
}

bool DeferredBankWrites::waitUntilIdle (int timeoutMilliseconds) const
{
    const auto start = juce::Time::getMillisecondCounter();

    while (isBusy())
    {
        if (juce::Time::getMillisecondCounter() - start > (juce::uint32) timeoutMilliseconds)
            return false;

        juce::Thread::sleep (idleCheckMilliseconds);
    }

    return true;
}

void DeferredBankWrites::run()
{
    while (! threadShouldExit())
    {
        if (! isBusy())
        {
            changeAdded.wait (lockAttemptMilliseconds);
            continue;
        }

        waitForLockAndRunFirst();
    }
}

/** The change leaves the queue only once it ran, so isBusy stays true until it has landed. */
bool DeferredBankWrites::waitForLockAndRunFirst()
{
    Waiting first;
    {
        const juce::ScopedLock sl (queueLock);
        first = waiting.front();
    }

    const auto start = juce::Time::getMillisecondCounter();

    while (! threadShouldExit())
    {
        const BankFileLock::ScopedHold hold (fileLock, lockAttemptMilliseconds);

        if (! hold.isHeld())
        {
            if (first.onLongWait != nullptr && juce::Time::getMillisecondCounter() - start > longWaitMilliseconds)
                std::exchange (first.onLongWait, nullptr)();

            continue;
        }

        first.change();

        const juce::ScopedLock sl (queueLock);
        waiting.pop_front();
        return true;
    }

    return false;
}
