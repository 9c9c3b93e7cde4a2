# Compiler launcher, warnings and sanitizers shared by every target of the project.

find_program(CORVANE_CCACHE ccache)
if(CORVANE_CCACHE)
    set(CMAKE_C_COMPILER_LAUNCHER "${CORVANE_CCACHE}")
    set(CMAKE_CXX_COMPILER_LAUNCHER "${CORVANE_CCACHE}")
endif()

if(CORVANE_SANITIZER STREQUAL "address")
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
elseif(CORVANE_SANITIZER STREQUAL "thread")
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
elseif(NOT CORVANE_SANITIZER STREQUAL "")
    message(FATAL_ERROR "CORVANE_SANITIZER must be empty, address or thread")
endif()

# Coverage feedback for the fuzzers comes from every object file, the framework's included: the
# inputs the plug-in reads are parsed by framework code.
if(CORVANE_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message(FATAL_ERROR "CORVANE_FUZZ needs clang (libFuzzer): configure with -DCMAKE_CXX_COMPILER=clang++")
    endif()
    add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# Warnings for our own code only; the framework's sources are compiled with its own flags.
if(MSVC)
    set(CORVANE_WARNING_FLAGS /W4)
else()
    set(CORVANE_WARNING_FLAGS -Wall -Wextra -Wshadow -Wconversion -Wno-sign-conversion)
endif()

add_library(corvane_warnings INTERFACE)
target_compile_options(corvane_warnings INTERFACE ${CORVANE_WARNING_FLAGS})

# Every binary the package ships carries the protections Debian builds its own packages with
# (dpkg-buildflags, bindnow included): a plug-in runs inside someone else's process. Checked
# buffer functions need the optimiser; sanitizer and fuzzing builds bring their own checks.
if(CMAKE_SYSTEM_NAME STREQUAL "Linux" AND CORVANE_SANITIZER STREQUAL "" AND NOT CORVANE_FUZZ)
    add_compile_definitions($<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:_FORTIFY_SOURCE=2>)
    add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security)
    add_link_options(-Wl,-z,relro,-z,now)
endif()

# A framework-free folder (engine/, midi/) as its own library of the .cpp and .h files beside the
# calling CMakeLists.txt. Linked into every plug-in binary: its symbols stay inside each one, so
# a host that loads two Corvane formats side by side never binds one binary's calls to the
# other's code.
function(corvane_add_plain_library name)
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    add_library(${name} STATIC ${sources} ${headers})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PRIVATE corvane_warnings)
    add_dependencies(${name} corvane_layers)
    set_target_properties(${name} PROPERTIES
        VISIBILITY_INLINES_HIDDEN TRUE
        C_VISIBILITY_PRESET hidden
        CXX_VISIBILITY_PRESET hidden)
endfunction()

# The sound must be the same bits whatever the target machine: a compiler that fuses a * b + c
# into one instruction (any build for a CPU with FMA) rounds once where the code rounds twice.
if(NOT MSVC)
    add_compile_options(-ffp-contract=off)
endif()

# The framework's DirectWrite font code is written for Microsoft's compiler; with MinGW's headers
# it switches itself off (with a warning in every file that includes it) and GDI draws the text.
# Saying so up front keeps the build quiet and every file agreeing.
if(MINGW)
    add_compile_definitions(JUCE_USE_DIRECTWRITE=0)
endif()
