/*
 * Replaces, for the whole process, the C library's allocation, mutex-lock, file-open and read, and
 * condition, semaphore and sleep functions. Each replacement calls count before doing the real
 * work. The allocation functions forward to the __libc_ entry points, and the rest forward to the
 * next definitions, which dlsym looks up during static initialisation. count increments a per-kind
 * counter only on a thread inside a Scope. Once countOnlyCallsFrom has registered code ranges, it
 * also requires a stack frame within one of them. Up to four counted calls keep their first 24
 * return addresses for describeFirstCalls.
 */
#include "support/AudioThreadWatchdog.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <csignal>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <pthread.h>
#include <semaphore.h>
#include <sys/types.h>
#include <time.h>
#include <unistd.h>
#include <unwind.h>

// The C library's own allocator, under the names it exports for exactly this purpose.
extern "C"
{
    // The allocation replacements reach the real allocator through these names directly, with no
    // symbol lookup needed.
    void* __libc_malloc (size_t);
    void* __libc_calloc (size_t, size_t);
    void* __libc_realloc (void*, size_t);
    void* __libc_memalign (size_t, size_t);
    void __libc_free (void*);
}

namespace
{
    // Number of live Scopes on this thread; calls count only while it is above zero.
    thread_local int armedDepth = 0;

    // Shared by all threads and incremented with relaxed ordering, since only the totals are read.
    std::atomic<std::size_t> allocations { 0 }, contendedLocks { 0 }, fileCalls { 0 }, blockingWaits { 0 };

    // CORVANE_WATCHDOG_TRAP=1 stops a program running under a debugger at the first counted call,
    // to see where it comes from.
    const bool trapOnCount = [] { const auto* value = std::getenv ("CORVANE_WATCHDOG_TRAP"); return value != nullptr && *value == '1'; }();

    /** The address ranges of the code whose calls count; none means every call counts. */
    struct CodeRange { std::uintptr_t start, end; };
    // Filled by countOnlyCallsFrom; mappings beyond 32 are dropped, and only numRanges is atomic,
    // so the entries must be written before any armed thread reads them.
    constexpr int maximumRanges = 32;
    CodeRange ranges[maximumRanges];
    std::atomic<int> numRanges { 0 };
    // Set for the length of a backtrace, so that anything the unwinder itself allocates or locks
    // is not counted and cannot start a second walk.
    thread_local bool walkingTheStack = false;

    struct StackSearch
    {
        bool found = false;
        int frames = 0;
        // The innermost 24 return addresses; the walk goes on past them, up to 128 frames, looking
        // for a watched address.
        std::uintptr_t addresses[24] {};
    };

    /** The first calls counted, kept for describeFirstCalls. */
    struct RecordedCall
    {
        const char* kind;
        int frames;
        std::uintptr_t addresses[24];
    };

    constexpr int maximumRecordedCalls = 4;
    RecordedCall recordedCalls[maximumRecordedCalls];
    std::atomic<int> numRecordedCalls { 0 };

    bool isInRanges (std::uintptr_t address) noexcept
    {
        for (int i = 0, n = numRanges.load (std::memory_order_relaxed); i < n; ++i)
            if (address >= ranges[i].start && address < ranges[i].end)
                return true;

        return false;
    }

    _Unwind_Reason_Code visitFrame (_Unwind_Context* context, void* argument)
    {
        auto& search = *static_cast<StackSearch*> (argument);
        const auto address = (std::uintptr_t) _Unwind_GetIP (context);

        // Every frame is checked against the ranges, but only the first 24 are kept for the
        // record.
        if (search.frames < 24)
            search.addresses[search.frames] = address;

        if (isInRanges (address))
            search.found = true;

        // Stops the walk after 128 frames, so a watched caller deeper than that does not make the
        // call count.
        return ++search.frames < 128 ? _URC_NO_REASON : _URC_END_OF_STACK;
    }

    /** Whether the call being counted comes, at any depth, from the watched code; the first few
        are recorded. */
    bool comesFromWatchedCode (const char* kind) noexcept
    {
        walkingTheStack = true;
        StackSearch search;
        _Unwind_Backtrace (&visitFrame, &search);
        walkingTheStack = false;

        // With no ranges registered, every call on an armed thread counts; otherwise a watched
        // frame anywhere in the walk decides.
        const auto counts = search.found || numRanges.load (std::memory_order_relaxed) == 0;
        // fetch_add gives each counted call its own slot, so concurrent threads never write the
        // same record. Calls after the fourth get indexes past the array and are not recorded, and
        // uncounted calls take no slot at all.
        const auto slot = counts ? numRecordedCalls.fetch_add (1) : maximumRecordedCalls;

        if (slot < maximumRecordedCalls)
        {
            recordedCalls[slot].kind = kind;
            recordedCalls[slot].frames = std::min (search.frames, 24);
            std::copy (search.addresses, search.addresses + 24, recordedCalls[slot].addresses);
        }

        return counts;
    }

    inline void count (std::atomic<std::size_t>& counter) noexcept
    {
        // The kind is picked by comparing the counter's address with each of the four counters.
        const char* kind = &counter == &allocations ? "allocation" : &counter == &contendedLocks ? "contended lock"
                         : &counter == &fileCalls ? "file call" : "blocking wait";

        // The thread-local tests come first, so an unarmed thread never pays for a stack walk.
        if (armedDepth > 0 && ! walkingTheStack && comesFromWatchedCode (kind))
        {
            counter.fetch_add (1, std::memory_order_relaxed);

            if (trapOnCount)
                raise (SIGTRAP);
        }
    }

    /** The next definition of a C library function, looked up once, before main. */
    template <typename Function>
    Function next (const char* name) noexcept
    {
        // RTLD_NEXT skips this program's replacements and returns the definition that follows them
        // in lookup order.
        return reinterpret_cast<Function> (dlsym (RTLD_NEXT, name));
    }

    using MutexFunction = int (*) (pthread_mutex_t*);
    using OpenFunction = int (*) (const char*, int, ...);
    using OpenAtFunction = int (*) (int, const char*, int, ...);
    using FopenFunction = FILE* (*) (const char*, const char*);
    using ReadFunction = ssize_t (*) (int, void*, size_t);
    using CondWaitFunction = int (*) (pthread_cond_t*, pthread_mutex_t*);
    using CondTimedWaitFunction = int (*) (pthread_cond_t*, pthread_mutex_t*, const struct timespec*);
    using CondClockWaitFunction = int (*) (pthread_cond_t*, pthread_mutex_t*, clockid_t, const struct timespec*);
    using SemWaitFunction = int (*) (sem_t*);
    using SemTimedWaitFunction = int (*) (sem_t*, const struct timespec*);
    using ClockNanosleepFunction = int (*) (clockid_t, int, const struct timespec*, struct timespec*);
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
        CondClockWaitFunction condClockWait = next<CondClockWaitFunction> ("pthread_cond_clockwait");
        SemWaitFunction semWait = next<SemWaitFunction> ("sem_wait");
        SemTimedWaitFunction semTimedWait = next<SemTimedWaitFunction> ("sem_timedwait");
        ClockNanosleepFunction clockNanosleep = next<ClockNanosleepFunction> ("clock_nanosleep");
        NanosleepFunction nanosleep = next<NanosleepFunction> ("nanosleep");
        UsleepFunction usleep = next<UsleepFunction> ("usleep");
    };

    const RealFunctions& real() noexcept
    {
        // A function-local static, so the lookups run once, on first use, and later calls only
        // return the table.
        static const RealFunctions functions;
        return functions;
    }

    // Looked up before any thread is armed, so that no lookup is ever counted.
    [[maybe_unused]] const bool lookedUp = (real(), true);

    int modeArgument (int flags, va_list arguments) noexcept
    {
        // open and openat carry a mode argument only when the flags create a file; otherwise there
        // is nothing to read from the list, so 0 is passed on instead.
        return (flags & (O_CREAT | O_TMPFILE)) != 0 ? va_arg (arguments, int) : 0;
    }
}

namespace AudioThreadWatchdog
{
    // Increments rather than sets, so with nested Scopes the thread stays armed until the
    // outermost one ends.
    Scope::Scope() noexcept     { ++armedDepth; }
    Scope::~Scope() noexcept    { --armedDepth; }

    Counts counts() noexcept
    {
        // The four loads are separate, so while threads are armed the values need not all come
        // from the same moment.
        return { allocations.load(), contendedLocks.load(), fileCalls.load(), blockingWaits.load() };
    }


    std::string describeFirstCalls()
    {
        std::string text;

        // numRecordedCalls keeps growing after the array is full, hence the clamp to four.
        for (int i = 0; i < std::min (numRecordedCalls.load(), maximumRecordedCalls); ++i)
        {
            text += std::string (recordedCalls[i].kind) + ":\n";

            for (int frame = 0; frame < recordedCalls[i].frames; ++frame)
            {
                // A name where the library exports one, otherwise the library and the offset for
                // addr2line.
                Dl_info info {};
                const auto address = recordedCalls[i].addresses[frame];
                // Stays "?" when dladdr finds nothing; info was zeroed, so the name and file then
                // print as empty strings.
                char where[64] = "?";

                if (dladdr ((void*) address, &info) != 0 && info.dli_fname != nullptr)
                    std::snprintf (where, sizeof (where), "+0x%lx", (unsigned long) (address - (std::uintptr_t) info.dli_fbase));

                text += "    " + std::string (info.dli_sname != nullptr ? info.dli_sname : "")
                      + " " + (info.dli_fname != nullptr ? info.dli_fname : "") + where + "\n";
            }
        }

        return text;
    }

    void countOnlyCallsFrom (const char* pathPart)
    {
        // /proc/self/maps: "start-end perms offset dev inode path"; executable mappings only.
        std::FILE* maps = std::fopen ("/proc/self/maps", "r");
        char line[4096];
        // Starts after the ranges already registered, so repeated calls add to them rather than
        // replace them.
        int n = numRanges.load();

        while (maps != nullptr && n < maximumRanges && std::fgets (line, sizeof (line), maps) != nullptr)
        {
            unsigned long start = 0, end = 0;
            char permissions[8] = {};

            // The path part may match anywhere in the line; the third permission character is the
            // x of a field such as r-xp, so only executable mappings are kept.
            if (std::strstr (line, pathPart) != nullptr
                && std::sscanf (line, "%lx-%lx %7s", &start, &end, permissions) == 3
                && permissions[2] == 'x')
                ranges[n++] = { (std::uintptr_t) start, (std::uintptr_t) end };
        }

        if (maps != nullptr)
            std::fclose (maps);

        // Published once, after every new entry is written, so a reader never sees a count that
        // covers an unfilled range.
        numRanges.store (n);
    }
}

extern "C"
{
    void* malloc (size_t size)                          { count (allocations); return __libc_malloc (size); }
    void* calloc (size_t number, size_t size)           { count (allocations); return __libc_calloc (number, size); }
    void* realloc (void* pointer, size_t size)          { count (allocations); return __libc_realloc (pointer, size); }
    void* memalign (size_t alignment, size_t size)      { count (allocations); return __libc_memalign (alignment, size); }
    // aligned_alloc forwards to memalign, the only aligned entry declared above.
    void* aligned_alloc (size_t alignment, size_t size) { count (allocations); return __libc_memalign (alignment, size); }

    int posix_memalign (void** result, size_t alignment, size_t size)
    {
        count (allocations);
        *result = __libc_memalign (alignment, size);
        // Reports success when a block came back, or when size was zero, where a null result is
        // allowed; anything else is ENOMEM.
        return *result != nullptr || size == 0 ? 0 : ENOMEM;
    }

    void free (void* pointer)
    {
        // free on a null pointer does nothing, so it is not counted.
        if (pointer != nullptr)
            count (allocations);

        __libc_free (pointer);
    }

    int pthread_mutex_lock (pthread_mutex_t* mutex)
    {
        // On an armed thread, a successful trylock means the mutex was free and nothing is
        // counted. Unarmed threads skip the trylock, and count does nothing for them anyway.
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
        // The mode is always passed on, as 0 when the flags did not call for one.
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
    // Every read counts, whatever the descriptor refers to, since only the function called is
    // checked.
    ssize_t read (int file, void* data, size_t size)    { count (fileCalls); return real().read (file, data, size); }

    int pthread_cond_wait (pthread_cond_t* condition, pthread_mutex_t* mutex)
    {
        // Counted before the wait, whether or not the condition is signalled at once.
        count (blockingWaits);
        return real().condWait (condition, mutex);
    }

    int pthread_cond_timedwait (pthread_cond_t* condition, pthread_mutex_t* mutex, const struct timespec* until)
    {
        count (blockingWaits);
        return real().condTimedWait (condition, mutex, until);
    }

    int pthread_cond_clockwait (pthread_cond_t* condition, pthread_mutex_t* mutex, clockid_t clock, const struct timespec* until)
    {
        count (blockingWaits);
        return real().condClockWait (condition, mutex, clock, until);
    }

    int sem_wait (sem_t* semaphore)                     { count (blockingWaits); return real().semWait (semaphore); }

    int sem_timedwait (sem_t* semaphore, const struct timespec* until)
    {
        count (blockingWaits);
        return real().semTimedWait (semaphore, until);
    }

    int clock_nanosleep (clockid_t clock, int flags, const struct timespec* duration, struct timespec* remaining)
    {
        // Every sleep counts, even one of zero duration.
        count (blockingWaits);
        return real().clockNanosleep (clock, flags, duration, remaining);
    }

    int nanosleep (const struct timespec* duration, struct timespec* remaining)
    {
        count (blockingWaits);
        return real().nanosleep (duration, remaining);
    }

    int usleep (useconds_t microseconds)                { count (blockingWaits); return real().usleep (microseconds); }
}
