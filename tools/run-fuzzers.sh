#!/usr/bin/env bash
# Runs every fuzz target of a fuzzing build for a bounded time, one target per core at a time,
# from a fixed seed so a run can be repeated. A target's output is shown in full only when it
# finds something (crash, leak, sanitizer report, hang); then this script fails.
# New inputs go to a scratch corpus in the build folder; the seeds in the source tree stay as
# they are. GUI-based targets need a display: run it under xvfb-run.
#
# Usage: tools/run-fuzzers.sh BUILD_DIR SECONDS [KIND]   (KIND: one folder of tests/fuzz/corpus)
set -euo pipefail
cd "$(dirname "$0")/.."

buildDir=$1
seconds=$2

if [ $# -lt 3 ]; then
    ls tests/fuzz/corpus | xargs -P "$(nproc)" -I{} tools/run-fuzzers.sh "$buildDir" "$seconds" {}
    exit
fi

kind=$3
log="$buildDir/fuzz-logs/$kind.log"

# The readers of XML share the dictionary of markup and references; the MIDI, Scala and tuning
# message readers have no markup to learn.
dictionary=()
if [ "$kind" != midi ] && [ "$kind" != scala ] && [ "$kind" != tuningmessages ]; then
    dictionary=(-dict=tests/fuzz/xml.dict)
fi
mkdir -p "$buildDir/fuzz-corpus/$kind" "$buildDir/fuzz-artifacts" "$buildDir/fuzz-logs"

if "$buildDir/tests/fuzz_$kind" "${dictionary[@]}" -seed=1 -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$buildDir/fuzz-artifacts/$kind-" "$buildDir/fuzz-corpus/$kind" "tests/fuzz/corpus/$kind" > "$log" 2>&1; then
    echo "fuzz_$kind: $(grep -h '^Done' "$log")"
else
    cat "$log"
    echo "fuzz_$kind FAILED: see $log and the input in $buildDir/fuzz-artifacts"
    exit 255  # stops xargs at once
fi
