#pragma once

#include <juce_core/juce_core.h>

#include <deque>
#include <functional>

#include "programs/BankFileLock.h"

/** Changes of the bank that could not wait for another instance (hung, stopped in a debugger,
    or just slow) to let go of the bank's lock: a thread of their own waits for the lock and
    then runs them in the order they came, so the host's thread that asked goes on at once.

    A change runs with the lock held by this thread; it takes the bank's own lock itself. */
class DeferredBankWrites : private juce::Thread
{
public:
    explicit DeferredBankWrites (BankFileLock& lockToWaitFor);

    /** Gives the waiting changes a short time to land, then leaves them: a holder that never
        lets go must not keep the host from closing. */
    ~DeferredBankWrites() override;

    /** @param change         runs once the lock is held
        @param onLongWait     runs (without the lock) if the lock has not come within a second:
                              a short wait behind another instance's store is not worth a word
        Thread: any but audio. */
    void add (std::function<void()> change, std::function<void()> onLongWait = {});

    /** Waits until every change has landed. @returns false after the timeout. Thread: any but audio. */
    bool waitUntilIdle (int timeoutMilliseconds) const;

    /** True while changes wait or one is running: a new change queues behind them so that
        changes land in the order the user made them. Thread: any. */
    bool isBusy() const;

    /** True on the thread that runs the changes, which holds the lock meanwhile. */
    bool isOnWriterThread() const   { return juce::Thread::getCurrentThread() == this; }

private:
    void run() override;
    bool waitForLockAndRunFirst();

    BankFileLock& fileLock;
    mutable juce::CriticalSection queueLock;
    struct Waiting
    {
        std::function<void()> change, onLongWait;
    };

    std::deque<Waiting> waiting;
    juce::WaitableEvent changeAdded;
};
