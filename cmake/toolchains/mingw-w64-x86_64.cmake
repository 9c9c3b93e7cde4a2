# Cross-builds the Windows (x64) binaries with Debian's MinGW-w64 compilers. Their posix-thread
# variant is the one whose C++ library has std::thread and std::mutex, which the framework uses.
# Test programs run under Wine on the build machine.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(mingwTriple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${mingwTriple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${mingwTriple}-g++-posix)
set(CMAKE_RC_COMPILER ${mingwTriple}-windres)

# Libraries and headers come from the MinGW tree and from the roots given in CMAKE_FIND_ROOT_PATH
# (the cross-built image codecs), never from the build machine's own /usr.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${mingwTriple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Debian's framework package is CMake code and juceaide, a tool that runs while building: the cross
# build takes the build machine's copy, which the search above would not look at.
file(GLOB juceConfigFolders /usr/lib/*-linux-gnu/cmake/JUCE-*)
if(juceConfigFolders AND NOT JUCE_DIR)
    list(GET juceConfigFolders 0 juceConfigFolder)
    set(JUCE_DIR ${juceConfigFolder} CACHE PATH "The framework's CMake package" FORCE)
endif()

# A plug-in DLL is copied alone into a host's folder: the C and C++ runtimes and winpthread go
# inside it, so it imports nothing but Windows' own DLLs. Static archives only, for the same reason.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static")
set(ZLIB_USE_STATIC_LIBS ON)

find_program(CORVANE_WINE NAMES wine wine64)
if(CORVANE_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${CORVANE_WINE})
endif()
