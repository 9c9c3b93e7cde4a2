#!/usr/bin/env bash
# Installs the dependencies, builds everything and runs every test through CTest: first the whole
# suite (GUI tests on a virtual display), then the thread tests again under ThreadSanitizer.
# With CORVANE_SANITIZER_STAGE=1 it then runs the tests of the code alone under AddressSanitizer
# and UndefinedBehaviorSanitizer, followed by a bounded run of every fuzz target
# (CORVANE_FUZZ_SECONDS each, from a fixed seed so a run can be repeated) in that same build.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/install-dependencies.sh

jobs=$(nproc)
buildDir=${CORVANE_BUILD_DIR:-build}

cmake -S . -B "$buildDir" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$buildDir" --parallel "$jobs"
(cd "$buildDir" && xvfb-run -a -s "-screen 0 1920x1080x24" ctest --output-on-failure --parallel "$jobs" --timeout 900)

tsanDir="$buildDir-tsan"
cmake -S . -B "$tsanDir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCORVANE_SANITIZER=thread -DCORVANE_BUILD_BENCHMARKS=OFF
cmake --build "$tsanDir" --parallel "$jobs" --target engine_tests dsp_tests processor_tests
(cd "$tsanDir" && TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
    ctest --output-on-failure --timeout 900 --tests-regex "Concurrency|Threading|Threads")

[ "${CORVANE_SANITIZER_STAGE:-0}" = 1 ] || exit 0

asanDir="$buildDir-asan"
fuzzSeconds=${CORVANE_FUZZ_SECONDS:-40}
cmake -S . -B "$asanDir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCORVANE_SANITIZER=address -DCORVANE_FUZZ=ON -DCORVANE_BUILD_BENCHMARKS=OFF
cmake --build "$asanDir" --parallel "$jobs" --target shared_code_tests fuzzers
export ASAN_OPTIONS="detect_leaks=1" UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
    LSAN_OPTIONS="suppressions=$PWD/tools/lsan-suppressions.txt"
# The programs this build leaves out (they need the plug-in binaries) only leave placeholders;
# the soak ran in the main suite, and under the sanitizers it would take minutes.
(cd "$asanDir" && xvfb-run -a -s "-screen 0 1920x1080x24" \
    ctest --output-on-failure --parallel "$jobs" --timeout 900 --exclude-regex "_NOT_BUILT$|Soak")

# New inputs go to a scratch corpus beside the build; the seeds in the source tree stay as they are.
for seeds in tests/fuzz/corpus/*/; do
    kind=$(basename "$seeds")
    mkdir -p "$asanDir/fuzz-corpus/$kind" "$asanDir/fuzz-artifacts"
    echo "Fuzzing $kind for $fuzzSeconds s"
    "$asanDir/tests/fuzz_$kind" -seed=1 -max_total_time="$fuzzSeconds" -timeout=10 -print_final_stats=1 \
        -artifact_prefix="$asanDir/fuzz-artifacts/$kind-" "$asanDir/fuzz-corpus/$kind" "$seeds"
done
