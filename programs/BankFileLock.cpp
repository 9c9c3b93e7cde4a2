#include "programs/BankFileLock.h"

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

#include "programs/SystemFileCalls.h"

namespace
{
    using Clock = std::chrono::steady_clock;

    /** How often a waiter looks again whether the other process has let go. */
    constexpr auto pollInterval = std::chrono::milliseconds (5);

    /** The operating system's lock on one open file. A file that cannot be opened or locked at
        all (a missing or read-only folder, a file system without locks) guards nothing, and
        waiting would not change that: it counts as taken, and the writes then fail or not on
        their own. */
    class SystemFileLock
    {
    public:
        explicit SystemFileLock (const juce::File& file) : path (file.getFullPathName()) {}

        /** @returns true when this process now holds it */
        bool tryLock()
        {
           #if JUCE_WINDOWS
            handle = CreateFileW (path.toWideCharPointer(), GENERIC_READ | GENERIC_WRITE,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_ALWAYS, FILE_ATTRIBUTE_HIDDEN, nullptr);

            if (handle == INVALID_HANDLE_VALUE)
                return true;

            OVERLAPPED whole {};

            if (LockFileEx (handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &whole))
                return true;

            const auto heldElsewhere = GetLastError() == ERROR_LOCK_VIOLATION;
            CloseHandle (handle);
            handle = INVALID_HANDLE_VALUE;
            return ! heldElsewhere;
           #else
            descriptor = ::open (path.toRawUTF8(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);

            if (descriptor < 0)
                return true;

            int result;

            do
                result = ::flock (descriptor, LOCK_EX | LOCK_NB);
            while (result != 0 && errno == EINTR);

            if (result == 0)
                return true;

            const auto heldElsewhere = errno == EWOULDBLOCK;
            ::close (descriptor);
            descriptor = -1;
            return ! heldElsewhere;
           #endif
        }

        void unlock()
        {
           #if JUCE_WINDOWS
            if (handle != INVALID_HANDLE_VALUE)
            {
                OVERLAPPED whole {};
                UnlockFileEx (handle, 0, 1, 0, &whole);
                CloseHandle (handle);
                handle = INVALID_HANDLE_VALUE;
            }
           #else
            // Closing the file lets go of its lock.
            if (descriptor >= 0)
                ::close (descriptor);

            descriptor = -1;
           #endif
        }

    private:
        juce::String path;
       #if JUCE_WINDOWS
        HANDLE handle = INVALID_HANDLE_VALUE;
       #else
        int descriptor = -1;
       #endif
    };
}

/** One per lock file in this process, shared by every BankFileLock of that bank: the system's
    lock only tells processes apart, so the threads of this process queue here first. */
class BankFileLock::SharedLock
{
public:
    explicit SharedLock (const juce::File& lockFile) : systemLock (lockFile) {}

    bool enter (int timeoutMilliseconds)
    {
        const auto waitsForever = timeoutMilliseconds < 0;
        const auto deadline = Clock::now() + std::chrono::milliseconds (juce::jmax (0, timeoutMilliseconds));
        const auto self = std::this_thread::get_id();
        std::unique_lock<std::mutex> guard (mutex);

        if (owner == self)
        {
            ++depth;
            return true;
        }

        const auto isFree = [this] { return owner == std::thread::id(); };

        if (waitsForever)
            released.wait (guard, isFree);
        else if (! released.wait_until (guard, deadline, isFree))
            return false;

        // Claimed for this thread while it asks the system, without keeping the others' queue
        // locked for that long.
        owner = self;
        guard.unlock();
        const auto locked = lockSystemFile (waitsForever, deadline);
        guard.lock();

        if (! locked)
        {
            release (guard);
            return false;
        }

        depth = 1;
        return true;
    }

    void exit()
    {
        std::unique_lock<std::mutex> guard (mutex);

        if (--depth > 0)
            return;

        systemLock.unlock();
        release (guard);
    }

private:
    bool lockSystemFile (bool waitsForever, Clock::time_point deadline)
    {
        while (! systemLock.tryLock())
        {
            if (! waitsForever && Clock::now() >= deadline)
                return false;

            std::this_thread::sleep_for (pollInterval);
        }

        return true;
    }

    void release (std::unique_lock<std::mutex>& guard)
    {
        owner = std::thread::id();
        guard.unlock();
        released.notify_all();
    }

    SystemFileLock systemLock;
    std::mutex mutex;
    std::condition_variable released;
    std::thread::id owner;
    int depth = 0;
};

namespace
{
    std::shared_ptr<BankFileLock::SharedLock> sharedLockFor (const juce::File& lockFile)
    {
        static std::mutex registryMutex;
        static std::map<juce::String, std::weak_ptr<BankFileLock::SharedLock>> registry;

        const std::lock_guard<std::mutex> guard (registryMutex);
        auto& entry = registry[lockFile.getFullPathName()];
        auto lock = entry.lock();

        if (lock == nullptr)
        {
            lock = std::make_shared<BankFileLock::SharedLock> (lockFile);
            entry = lock;
        }

        return lock;
    }
}

BankFileLock::BankFileLock (const juce::File& bankFile)
    : shared (sharedLockFor (lockFileFor (bankFile)))
{
}

BankFileLock::~BankFileLock() = default;

juce::File BankFileLock::lockFileFor (const juce::File& bankFile)
{
    return bankFile.getSiblingFile ("." + bankFile.getFileName() + ".lock");
}

BankFileLock::ScopedHold::ScopedHold (BankFileLock& lockToHold, int timeoutMilliseconds)
    : owner (lockToHold),
      held (owner.shared->enter (timeoutMilliseconds))
{
}

BankFileLock::ScopedHold::~ScopedHold()
{
    if (held)
        owner.shared->exit();
}
