#pragma once

#include <juce_core/juce_core.h>

/** Serialises the read-modify-write cycles of a user's bank and settings files between all
    threads of this process and all other processes of that user, so two instances storing,
    renaming, deleting or changing an option at the same moment never lose each other's change.

    Program recalls and settings reloads do not take it: they only read, and every write
    replaces the file whole.
*/
class BankFileLock
{
public:
    explicit BankFileLock (const juce::File& bankFile);

    /** Holds the lock from construction to destruction; re-entrant on the same thread. */
    class ScopedHold
    {
    public:
        explicit ScopedHold (BankFileLock& lockToHold);
        ~ScopedHold();

        ScopedHold (const ScopedHold&) = delete;
        ScopedHold& operator= (const ScopedHold&) = delete;

    private:
        BankFileLock& owner;
        bool holdsInterProcessLock;
    };

private:
    /** The operating system's file locks belong to the process, not to the thread or to the
        lock object: one thread at a time, through one lock object per file, may take them. */
    static juce::CriticalSection& processWideLock();
    static juce::InterProcessLock& interProcessLockNamed (const juce::String& name);

    juce::InterProcessLock& interProcessLock;
};
