#pragma once

#include <ctime>

/** CPU time of the calling thread: what a block costs the audio thread, whatever else the
    shared machine runs meanwhile. */
namespace ThreadClock
{
    inline double microseconds()
    {
        timespec now {};
        clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
        return (double) now.tv_sec * 1.0e6 + (double) now.tv_nsec * 1.0e-3;
    }
}
