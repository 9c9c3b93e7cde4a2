#!/usr/bin/env bash
# Installs the dependencies, builds everything and runs every test through CTest. GUI tests get a
# virtual display.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/install-dependencies.sh

buildDir=${CORVANE_BUILD_DIR:-build}
cmake -S . -B "$buildDir" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$buildDir" --parallel "$(nproc)"

cd "$buildDir"
xvfb-run -a -s "-screen 0 1920x1080x24" ctest --output-on-failure --parallel "$(nproc)" --timeout 900
