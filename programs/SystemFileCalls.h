#pragma once

#include <juce_core/juce_core.h>

/** The operating system's own file calls, for what the framework's file classes cannot do: an
    atomic replace, a durable flush, an advisory lock. */
#if JUCE_WINDOWS
 #ifndef NOMINMAX
  #define NOMINMAX
 #endif
 #include <windows.h>
#else
 #include <cerrno>
 #include <fcntl.h>
 #include <sys/file.h>
 #include <unistd.h>
#endif
