#pragma once

#ifdef _WIN32
/** The Windows C library has no backtrace(); Wine prints the stack of a crash by itself. */
namespace CrashReport
{
    inline void install() {}
}
#else
#include <csignal>
#include <execinfo.h>
#include <unistd.h>

/** Prints the stack of a test program that crashes, then lets the crash take its course: on a CI
    machine the log is all there is. Sanitizer builds keep their own, better reports. */
namespace CrashReport
{
    inline void printStackAndCrash (int signalNumber)
    {
        static constexpr char header[] = "\n*** Crashed. Stack (resolve with addr2line -e <program> <offset>):\n";
        void* frames[64];
        const auto count = backtrace (frames, 64);

        [[maybe_unused]] const auto written = write (STDERR_FILENO, header, sizeof (header) - 1);
        backtrace_symbols_fd (frames, count, STDERR_FILENO);

        std::signal (signalNumber, SIG_DFL);
        std::raise (signalNumber);
    }

    inline void install()
    {
       #if defined (__SANITIZE_ADDRESS__) || defined (__SANITIZE_THREAD__)
        return;
       #elif defined (__has_feature)
        #if __has_feature (address_sanitizer) || __has_feature (thread_sanitizer)
         return;
        #endif
       #endif

        for (const auto signalNumber : { SIGSEGV, SIGBUS, SIGFPE, SIGILL })
            std::signal (signalNumber, printStackAndCrash);
    }
}
#endif
