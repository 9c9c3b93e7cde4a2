#!/usr/bin/env bash
# Installs the dependencies, builds everything and runs every test through CTest: first the whole
# suite (GUI tests on a virtual display), then the concurrency tests again under ThreadSanitizer.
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
