#include "programs/BankFileLock.h"

#include <map>
#include <memory>

namespace
{
    /** A process that holds the lock longer than this is taken to be hung; waiting on would
        make the bank unusable for good, so the operation then goes ahead unguarded. */
    constexpr int crossProcessWaitMilliseconds = 10000;

    juce::String lockNameFor (const juce::File& bankFile)
    {
        // The name becomes a file or mutex name in a place all users share: no separators, and
        // one per user, who then owns it. The folder is left out so that one lock file serves
        // a user whatever folder the bank lives in, instead of one left behind per folder.
        return bankFile.getFileName() + "_"
             + juce::String::toHexString (juce::SystemStats::getLogonName().hashCode64());
    }
}

BankFileLock::BankFileLock (const juce::File& bankFile)
    : interProcessLock (interProcessLockNamed (lockNameFor (bankFile)))
{
}

juce::CriticalSection& BankFileLock::processWideLock()
{
    static juce::CriticalSection lock;
    return lock;
}

juce::InterProcessLock& BankFileLock::interProcessLockNamed (const juce::String& name)
{
    static std::map<juce::String, std::unique_ptr<juce::InterProcessLock>> locks;

    const juce::ScopedLock sl (processWideLock());
    auto& lock = locks[name];

    if (lock == nullptr)
        lock = std::make_unique<juce::InterProcessLock> (name);

    return *lock;
}

BankFileLock::ScopedHold::ScopedHold (BankFileLock& lockToHold)
    : owner (lockToHold)
{
    processWideLock().enter();
    holdsInterProcessLock = owner.interProcessLock.enter (crossProcessWaitMilliseconds);
}

BankFileLock::ScopedHold::~ScopedHold()
{
    if (holdsInterProcessLock)
        owner.interProcessLock.exit();

    processWideLock().exit();
}
