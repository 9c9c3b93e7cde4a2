#pragma once

#include <cstdlib>

/** Stops the fuzzer with a crash report when a check on the plug-in's behaviour fails, so a wrong
    result counts like a sanitizer finding. (Apart from the environment, so that a target for
    plain-C++ code needs no framework header.) */
inline void fuzzCheck (bool condition)
{
    if (! condition)
        std::abort();
}
