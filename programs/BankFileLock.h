#pragma once

#include <juce_core/juce_core.h>

#include <memory>

/** Serialises the read-modify-write cycles of a user's bank and settings files between all
    threads of this process and all other processes of that user, so two instances storing,
    renaming, deleting or changing an option at the same moment never lose each other's change.

    The lock is a file beside the bank (".<bank file name>.lock") in the user's own settings
    folder, which no other account can create or hold, locked with the operating system's
    advisory lock (flock, LockFileEx). A holder that hangs must never freeze a host: callers on
    the message thread or in construction wait a short time (shortWaitMilliseconds), then go on
    without writing and try again later.

    Program recalls and settings reloads do not take it: they only read, and every write
    replaces the file whole.
*/
class BankFileLock
{
public:
    explicit BankFileLock (const juce::File& bankFile);
    ~BankFileLock();

    /** The longest a host's thread waits for another holder before going on without the lock. */
    static constexpr int shortWaitMilliseconds = 100;
    /** A timeout that waits as long as the other holder keeps the lock. */
    static constexpr int waitUntilFree = -1;

    /** Holds the lock from construction to destruction, when it could be taken in time;
        re-entrant on the same thread. */
    class ScopedHold
    {
    public:
        explicit ScopedHold (BankFileLock& lockToHold, int timeoutMilliseconds = shortWaitMilliseconds);
        ~ScopedHold();

        /** False when another holder kept the lock for the whole timeout: nothing may be written. */
        bool isHeld() const noexcept    { return held; }

        ScopedHold (const ScopedHold&) = delete;
        ScopedHold& operator= (const ScopedHold&) = delete;

    private:
        BankFileLock& owner;
        bool held;
    };

    /** Where the lock of that bank file lives. */
    static juce::File lockFileFor (const juce::File& bankFile);

    class SharedLock;

private:
    std::shared_ptr<SharedLock> shared;
};
