#include "support/AudioThreadWatchdog.h"

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <dlfcn.h>
#include <fcntl.h>
#include <pthread.h>
#include <semaphore.h>
#include <sys/types.h>
#include <time.h>
#include <unistd.h>

// The C library's own allocator, under the names it exports for exactly this purpose.
extern "C"
{
    void* __libc_malloc (size_t);
    void* __libc_calloc (size_t, size_t);
    void* __libc_realloc (void*, size_t);
    void* __libc_memalign (size_t, size_t);
    void __libc_free (void*);
}

namespace
{
    thread_local int armedDepth = 0;

    std::atomic<std::size_t> allocations { 0 }, contendedLocks { 0 }, fileCalls { 0 }, blockingWaits { 0 };

    inline void count (std::atomic<std::size_t>& counter) noexcept
    {
        if (armedDepth > 0)
            counter.fetch_add (1, std::memory_order_relaxed);
    }

    /** The next definition of a C library function, looked up once, before main. */
    template <typename Function>
    Function next (const char* name) noexcept
    {
        return reinterpret_cast<Function> (dlsym (RTLD_NEXT, name));
    }

    using MutexFunction = int (*) (pthread_mutex_t*);
    using OpenFunction = int (*) (const char*, int, ...);
    using OpenAtFunction = int (*) (int, const char*, int, ...);
    using FopenFunction = FILE* (*) (const char*, const char*);
    using ReadFunction = ssize_t (*) (int, void*, size_t);
    using CondWaitFunction = int (*) (pthread_cond_t*, pthread_mutex_t*);
    using CondTimedWaitFunction = int (*) (pthread_cond_t*, pthread_mutex_t*, const struct timespec*);
    using SemWaitFunction = int (*) (sem_t*);
    using NanosleepFunction = int (*) (const struct timespec*, struct timespec*);
    using UsleepFunction = int (*) (useconds_t);

    struct RealFunctions
    {
        MutexFunction lock = next<MutexFunction> ("pthread_mutex_lock");
        MutexFunction tryLock = next<MutexFunction> ("pthread_mutex_trylock");
        OpenFunction open = next<OpenFunction> ("open");
        OpenFunction open64 = next<OpenFunction> ("open64");
        OpenAtFunction openat = next<OpenAtFunction> ("openat");
        FopenFunction fopen = next<FopenFunction> ("fopen");
        FopenFunction fopen64 = next<FopenFunction> ("fopen64");
        ReadFunction read = next<ReadFunction> ("read");
        CondWaitFunction condWait = next<CondWaitFunction> ("pthread_cond_wait");
        CondTimedWaitFunction condTimedWait = next<CondTimedWaitFunction> ("pthread_cond_timedwait");
        SemWaitFunction semWait = next<SemWaitFunction> ("sem_wait");
        NanosleepFunction nanosleep = next<NanosleepFunction> ("nanosleep");
        UsleepFunction usleep = next<UsleepFunction> ("usleep");
    };

    const RealFunctions& real() noexcept
    {
        static const RealFunctions functions;
        return functions;
    }

    // Looked up before any thread is armed, so that no lookup is ever counted.
    [[maybe_unused]] const bool lookedUp = (real(), true);

    int modeArgument (int flags, va_list arguments) noexcept
    {
        return (flags & (O_CREAT | O_TMPFILE)) != 0 ? va_arg (arguments, int) : 0;
    }
}

namespace AudioThreadWatchdog
{
    Scope::Scope() noexcept     { ++armedDepth; }
    Scope::~Scope() noexcept    { --armedDepth; }

    Counts counts() noexcept
    {
        return { allocations.load(), contendedLocks.load(), fileCalls.load(), blockingWaits.load() };
    }

    bool isAvailable() noexcept { return true; }
}

extern "C"
{
    void* malloc (size_t size)                          { count (allocations); return __libc_malloc (size); }
    void* calloc (size_t number, size_t size)           { count (allocations); return __libc_calloc (number, size); }
    void* realloc (void* pointer, size_t size)          { count (allocations); return __libc_realloc (pointer, size); }
    void* memalign (size_t alignment, size_t size)      { count (allocations); return __libc_memalign (alignment, size); }
    void* aligned_alloc (size_t alignment, size_t size) { count (allocations); return __libc_memalign (alignment, size); }

    int posix_memalign (void** result, size_t alignment, size_t size)
    {
        count (allocations);
        *result = __libc_memalign (alignment, size);
        return *result != nullptr || size == 0 ? 0 : ENOMEM;
    }

    void free (void* pointer)
    {
        if (pointer != nullptr)
            count (allocations);

        __libc_free (pointer);
    }

    int pthread_mutex_lock (pthread_mutex_t* mutex)
    {
        if (armedDepth > 0 && real().tryLock (mutex) == 0)
            return 0;

        count (contendedLocks);
        return real().lock (mutex);
    }

    int open (const char* path, int flags, ...)
    {
        count (fileCalls);
        va_list arguments;
        va_start (arguments, flags);
        const auto mode = modeArgument (flags, arguments);
        va_end (arguments);
        return real().open (path, flags, mode);
    }

    int open64 (const char* path, int flags, ...)
    {
        count (fileCalls);
        va_list arguments;
        va_start (arguments, flags);
        const auto mode = modeArgument (flags, arguments);
        va_end (arguments);
        return real().open64 (path, flags, mode);
    }

    int openat (int folder, const char* path, int flags, ...)
    {
        count (fileCalls);
        va_list arguments;
        va_start (arguments, flags);
        const auto mode = modeArgument (flags, arguments);
        va_end (arguments);
        return real().openat (folder, path, flags, mode);
    }

    FILE* fopen (const char* path, const char* mode)    { count (fileCalls); return real().fopen (path, mode); }
    FILE* fopen64 (const char* path, const char* mode)  { count (fileCalls); return real().fopen64 (path, mode); }
    ssize_t read (int file, void* data, size_t size)    { count (fileCalls); return real().read (file, data, size); }

    int pthread_cond_wait (pthread_cond_t* condition, pthread_mutex_t* mutex)
    {
        count (blockingWaits);
        return real().condWait (condition, mutex);
    }

    int pthread_cond_timedwait (pthread_cond_t* condition, pthread_mutex_t* mutex, const struct timespec* until)
    {
        count (blockingWaits);
        return real().condTimedWait (condition, mutex, until);
    }

    int sem_wait (sem_t* semaphore)                     { count (blockingWaits); return real().semWait (semaphore); }

    int nanosleep (const struct timespec* duration, struct timespec* remaining)
    {
        count (blockingWaits);
        return real().nanosleep (duration, remaining);
    }

    int usleep (useconds_t microseconds)                { count (blockingWaits); return real().usleep (microseconds); }
}
