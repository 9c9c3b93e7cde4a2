#!/usr/bin/env bash
# The main job: installs the dependencies, builds Release, installs the plug-ins and the
# standalone app for the current user, then renders the demo phrase so you can hear it.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/install-dependencies.sh

buildDir=${CORVANE_BUILD_DIR:-build}
cmake -S . -B "$buildDir" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$buildDir" --parallel "$(nproc)" --target Corvane_VST3 Corvane_VST Corvane_LV2 Corvane_Standalone

artefacts="$buildDir/Corvane_artefacts/Release"
mkdir -p "$HOME/.vst3" "$HOME/.vst" "$HOME/.lv2" "$HOME/.local/bin"

rm -rf "$HOME/.vst3/Corvane.vst3" "$HOME/.lv2/Corvane.lv2"
cp -R "$artefacts/VST3/Corvane.vst3" "$HOME/.vst3/"
cp "$artefacts/VST/Corvane.so" "$HOME/.vst/Corvane.so"
cp -R "$artefacts/LV2/Corvane.lv2" "$HOME/.lv2/"
cp "$artefacts/Standalone/Corvane" "$HOME/.local/bin/Corvane"

echo "Installed:"
echo "  VST3        $HOME/.vst3/Corvane.vst3"
echo "  VST2        $HOME/.vst/Corvane.so"
echo "  LV2         $HOME/.lv2/Corvane.lv2"
echo "  Standalone  $HOME/.local/bin/Corvane"

echo
tools/render-demo.sh
