#!/usr/bin/env bash
# Debian's Ardour, driven headless on its dummy backend, plays a short phrase through each built
# plug-in format as the instrument of a MIDI track and exports it; every export must have sound
# with each note where the phrase put it, and exact zeros once the instrument has come to rest
# before the last note. Ardour sees only the built bundle and its own LV2
# plug-ins, never the LV2 core data, which a stock system lacks.
# Usage: run-ardour-export.sh LV2-bundle VST3-bundle VST2-file
set -euo pipefail

skipped=77
here=$(cd "$(dirname "$0")" && pwd)
lv2Bundle=$1 vst3Bundle=$2 vst2File=$3

if ! command -v ardour7-lua >/dev/null; then
    echo "SKIPPED: ardour7-lua is not installed (tools/install-dependencies.sh installs Debian's ardour)"
    exit $skipped
fi

# Ardour keeps its plug-in scanners beside its libraries.
ardourLibraries=/usr/lib/ardour7
sampleRate=48000
exportSeconds=13
# start:length (seconds):note for each note of the phrase; gaps let each onset stand out. The last
# note comes 7.5 s after the one before it: by then the instrument (the default program, whose
# reported tail is 5.2 s) has rested for over half a second, which the export must show as exact
# zeros right up to the note.
phrase="0.5:0.6:60 1.75:0.6:64 3.0:0.6:67 4.25:0.6:72 11.75:0.6:67"
restBeforeLastNote=0.5
# Exported as 32-bit float, undithered (a preset of our own on Ardour's "BWAV 32float Export"
# format): 16 bits would round a voice that never comes to rest to zeros.
floatPreset=800ab63c-598a-4386-9e8a-9bcfaa6875fa
floatFormat=20b4ab09-6452-4cb3-bd66-b921cdbd2942
# Ardour stops on its own; a hang past this is a failure, and no Ardour is left behind.
ardourSeconds=180

scratch=$(mktemp -d "${TMPDIR:-/tmp}/corvane-ardour.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

export HOME=$scratch/home XDG_CONFIG_HOME=$scratch/home/.config XDG_CACHE_HOME=$scratch/home/.cache
export LV2_PATH=$scratch/lv2 VST3_PATH=$scratch/vst3 LXVST_PATH=$scratch/vst
mkdir -p "$XDG_CONFIG_HOME/ardour7/scripts" "$XDG_CONFIG_HOME/ardour7/export" "$LV2_PATH" "$VST3_PATH" "$LXVST_PATH" "$scratch/export"

# Ardour reads export presets from the user's configuration as well as its own.
cat > "$XDG_CONFIG_HOME/ardour7/export/corvane-float.preset" <<PRESET
<?xml version="1.0" encoding="UTF-8"?>
<ExportPreset id="$floatPreset" name="Corvane test: WAV 32-bit float">
  <ExportFormat id="$floatFormat"/>
  <ExportFilename>
    <Folder relative="1" path="export"/>
    <Field name="timespan" enabled="1"/>
  </ExportFilename>
</ExportPreset>
PRESET

ln -s "$lv2Bundle" "$LV2_PATH/"
for bundle in $(dpkg-query -L ardour-lv2-plugins 2>/dev/null | grep '\.lv2$'); do
    ln -s "$bundle" "$LV2_PATH/"
done
ln -s "$vst3Bundle" "$VST3_PATH/"
ln -s "$vst2File" "$LXVST_PATH/"

# The phrase in samples for the generator script: { first, last, note }.
luaPhrase=$(for note in $phrase; do
    IFS=: read -r start length key <<< "$note"
    awk -v s="$start" -v l="$length" -v k="$key" -v r="$sampleRate" \
        'BEGIN { printf "{ %d, %d, %d }, ", s * r, (s + l) * r, k }'
done)
sed "s/@PHRASE@/$luaPhrase/" "$here/PhraseGenerator.lua.in" > "$XDG_CONFIG_HOME/ardour7/scripts/corvane_test_phrase.lua"

# A headless Ardour reads VST plug-ins only from its scan cache: fill it as its GUI would.
for scanner in ardour-vst3-scanner:"$VST3_PATH/$(basename "$vst3Bundle")" ardour-vst-scanner:"$LXVST_PATH/$(basename "$vst2File")"; do
    LD_LIBRARY_PATH=$ardourLibraries timeout "$ardourSeconds" "$ardourLibraries/${scanner%%:*}" -f "${scanner#*:}" ||
        { echo "FAILED: Ardour's ${scanner%%:*} could not read ${scanner#*:}"; exit 1; }
done

# Debian's Ardour 7.3 now and then crashes on a headless session, in its export channels or
# while tearing it down, with its own instruments as with ours (memcheck finds nothing of
# Corvane's there). Such a crash is reported and the run repeated, up to this many runs; a hang
# (timeout's own statuses) never is excused.
ardourRuns=3

# Runs the session script for one format; leaves Ardour's exit status in $status.
runArdour() {
    local type=$1 name=$2 log=$3
    status=0
    rm -rf "$scratch/session-$name" "$scratch/export/$name.wav"
    # Line-buffered, so what Ardour printed survives an abort.
    timeout --kill-after=10 "$ardourSeconds" stdbuf -oL ardour7-lua "$here/ExportPhrase.lua" "$type" Corvane \
        "$scratch/session-$name" "$scratch/export" "$name" $((exportSeconds * sampleRate)) "$sampleRate" "$floatPreset" \
        > "$log" 2>&1 || status=$?
    grep -v "^\[ERROR\]: Ignored format" "$log" || true
}

failed=0
# Each format as a user names it, with the type Ardour gives it.
for format in LV2:LV2 VST3:VST3 VST2:LXVST; do
    name=${format%%:*}
    log=$scratch/$name.log
    echo "=== $name"

    for run in $(seq "$ardourRuns"); do
        runArdour "${format#*:}" "$name" "$log"
        # The session script's last word before it closes the session.
        grep -qx "session saved" "$log" && break
        [ "$status" -eq 124 ] || [ "$status" -eq 137 ] && break
        echo "NOTE: Ardour crashed (status $status) in $name run $run of $ardourRuns"
    done

    case $status in
        124 | 137) echo "FAILED: Ardour hung in the $name run"; failed=1; continue ;;
        0) ;;
        *) echo "NOTE: Ardour ended with status $status after the $name export was written" ;;
    esac
    if ! grep -qx "session saved" "$log"; then
        echo "FAILED: Ardour never finished the $name export and session save"
        failed=1
        continue
    fi

    blockSize=$(sed -n 's/^block size: //p' "$log")
    python3 "$here/check_export.py" "$scratch/export/$name.wav" "$name" "${blockSize:-0}" "$restBeforeLastNote" $phrase || failed=1
done

exit $failed
