#!/usr/bin/env bash
# Renders examples/demo.mid through the freshly built VST3 plug-in to demo.wav and demo.png at
# the repository root: the quickest way to hear what Corvane does. Builds what it needs first.
# Extra arguments go to corvane-render (for example --set sld_ReverbLevel=0.5, or --format vst2
# once that format is built or installed).
set -euo pipefail
cd "$(dirname "$0")/.."

buildDir=${CORVANE_BUILD_DIR:-build}
[ -f "$buildDir/build.ninja" ] || cmake -S . -B "$buildDir" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$buildDir" --parallel "$(nproc)" --target corvane-render Corvane_VST3

"$buildDir/corvane-render" examples/demo.mid demo.wav --plot demo.png "$@"

echo "Listen to $(pwd)/demo.wav"
echo "Look at   $(pwd)/demo.png"
