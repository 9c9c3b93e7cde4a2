#!/usr/bin/env bash
# Installs the dependencies, builds everything and runs every test through CTest: first the whole
# suite (GUI tests on a virtual display), then the thread tests again under ThreadSanitizer, then
# the tests of the code alone under AddressSanitizer and UndefinedBehaviorSanitizer, followed by a
# bounded run of every fuzz target (CORVANE_FUZZ_SECONDS each, from a fixed seed so a run can be
# repeated) in that same build; last the Windows build and its tests under Wine. Any failure,
# sanitizer report, crash, leak or hang fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."

# Marks each stage in the log with the time spent so far, so a slow stage shows at a glance.
stage() { echo "=== $1 (after $((SECONDS / 60)) min $((SECONDS % 60)) s)"; }

stage "Dependencies"
tools/install-dependencies.sh

jobs=$(nproc)

# Paths inside the checkout reach the compiler cache relative to it, so a fresh clone in another
# folder still finds what an earlier build compiled.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"

buildDir=${CORVANE_BUILD_DIR:-build}

stage "Main build and the whole suite"
cmake -S . -B "$buildDir" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$buildDir" --parallel "$jobs"
(cd "$buildDir" && xvfb-run -a -s "-screen 0 1920x1080x24" ctest --output-on-failure --parallel "$jobs" --timeout 900)

# Sanitizer builds are optimised lightly: they build faster, and reports keep their line numbers.
sanitizerBuild=(-G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVANE_BUILD_BENCHMARKS=OFF
    "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -gline-tables-only -DNDEBUG"
    "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -gline-tables-only -DNDEBUG"
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++)

stage "Thread tests under ThreadSanitizer"
tsanDir="$buildDir-tsan"
cmake -S . -B "$tsanDir" "${sanitizerBuild[@]}" -DCORVANE_SANITIZER=thread
cmake --build "$tsanDir" --parallel "$jobs" --target engine_tests dsp_tests processor_tests
(cd "$tsanDir" && TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
    ctest --output-on-failure --timeout 900 --tests-regex "Concurrency|Threading|Threads")

stage "Tests under AddressSanitizer and UBSan"
asanDir="$buildDir-asan"
fuzzSeconds=${CORVANE_FUZZ_SECONDS:-60}
cmake -S . -B "$asanDir" "${sanitizerBuild[@]}" -DCORVANE_SANITIZER=address -DCORVANE_FUZZ=ON
cmake --build "$asanDir" --parallel "$jobs" --target shared_code_tests fuzzers
export ASAN_OPTIONS="detect_leaks=1" UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
    LSAN_OPTIONS="suppressions=$PWD/tools/lsan-suppressions.txt"
# The programs this build leaves out (they need the plug-in binaries) only leave placeholders;
# the soak ran in the main suite, and under the sanitizers it would take minutes.
(cd "$asanDir" && xvfb-run -a -s "-screen 0 1920x1080x24" \
    ctest --output-on-failure --parallel "$jobs" --timeout 900 --exclude-regex "_NOT_BUILT$|Soak")

stage "Fuzzing"
xvfb-run -a -s "-screen 0 1920x1080x24" tools/run-fuzzers.sh "$asanDir" "$fuzzSeconds"

# The Windows binaries, cross-built with MinGW-w64, and their tests under Wine: the engine, effects,
# MIDI input, processor and host-side tests, the DLLs' imports and exports, and the demo rendered through the
# Windows VST3 against the main build's render. Wine's own files stay out of the real home.
stage "Windows build and its tests under Wine"
windowsDir="$buildDir-windows"
tools/build-windows.sh "$windowsDir" -DCORVANE_LINUX_BUILD_DIR="$(realpath "$buildDir")"
wineHome=$(mktemp -d)
(cd "$windowsDir" && HOME="$wineHome" ctest --output-on-failure --parallel "$jobs" --timeout 900)
rm -rf "$wineHome"

stage "Done"
