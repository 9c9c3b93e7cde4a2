#!/usr/bin/env bash
# Debian's Ardour, driven headless on its dummy backend, plays a short phrase through each built
# plug-in format as the instrument of a MIDI track and exports it; every export must have sound
# with each note where the phrase put it, and exact zeros once the instrument has come to rest
# before the last note. Ardour sees only the built bundle and its own LV2
# plug-ins, never the LV2 core data, which a stock system lacks. Then the VST3 plays a phrase from a
# breath controller, with the "Breath controller" way of playing chosen: fixed velocities, CC 2
# curves, and the export's level must follow the curves.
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
# The breath phrase: two notes, and the breath (CC 2) as seconds:value points joined by straight
# lines, sent every 10 ms: each note swells from a whisper and fades again, the second less loud.
breathPhrase="0.5:2.0:60 3.0:2.0:67"
breathCurve="0.5:10 1.5:127 2.5:10 3.0:10 4.0:80 5.0:10"
breathSeconds=6
breathController=2
breathStep=0.01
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

# A phrase in samples for the generator script: { first, last, note }.
luaNotes() {
    for note in $1; do
        IFS=: read -r start length key <<< "$note"
        awk -v s="$start" -v l="$length" -v k="$key" -v r="$sampleRate" \
            'BEGIN { printf "{ %d, %d, %d }, ", s * r, (s + l) * r, k }'
    done
}

# A controller's curve (seconds:value points) in samples for the generator script, one change
# every step: { sample, controller, value }.
luaCurve() {
    awk -v points="$1" -v c="$2" -v step="$3" -v r="$sampleRate" 'BEGIN {
        n = split(points, p, " ")
        for (i = 1; i <= n; ++i) { split(p[i], f, ":"); t[i] = f[1]; v[i] = f[2] }
        for (i = 1; i < n; ++i)
            for (x = t[i]; x < t[i + 1] - step / 2; x += step)
                printf "{ %d, %d, %d }, ", x * r, c, v[i] + (v[i + 1] - v[i]) * (x - t[i]) / (t[i + 1] - t[i]) + 0.5
        printf "{ %d, %d, %d }, ", t[n] * r, c, v[n]
    }'
}

# A generator script Ardour lists under its name: name, file, notes, controller changes.
installPhrase() {
    sed -e "s/@NAME@/$1/" -e "s/@PHRASE@/$3/" -e "s/@CONTROLLERS@/$4/" "$here/PhraseGenerator.lua.in" \
        > "$XDG_CONFIG_HOME/ardour7/scripts/$2.lua"
}
installPhrase "Corvane Test Phrase" corvane_test_phrase "$(luaNotes "$phrase")" ""
installPhrase "Corvane Breath Phrase" corvane_breath_phrase "$(luaNotes "$breathPhrase")" \
    "$(luaCurve "$breathCurve" "$breathController" "$breathStep")"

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
    local type=$1 name=$2 log=$3 seconds=$4 phraseName=$5
    status=0
    rm -rf "$scratch/session-$name" "$scratch/export/$name.wav"
    # Line-buffered, so what Ardour printed survives an abort.
    timeout --kill-after=10 "$ardourSeconds" stdbuf -oL ardour7-lua "$here/ExportPhrase.lua" "$type" Corvane \
        "$scratch/session-$name" "$scratch/export" "$name" $((seconds * sampleRate)) "$sampleRate" "$floatPreset" \
        "$phraseName" > "$log" 2>&1 || status=$?
    grep -v "^\[ERROR\]: Ignored format" "$log" || true
}

# Exports one phrase through one format (the type Ardour gives it:a name for the run), repeating
# a run Ardour crashed in; true when the export and the session save finished. Leaves the log's
# path in $log.
exportThrough() {
    local type=${1%%:*} name=${1#*:} seconds=$2 phraseName=$3
    log=$scratch/$name.log
    echo "=== $name"

    for run in $(seq "$ardourRuns"); do
        runArdour "$type" "$name" "$log" "$seconds" "$phraseName"
        # The session script's last word before it closes the session.
        grep -qx "session saved" "$log" && break
        [ "$status" -eq 124 ] || [ "$status" -eq 137 ] && break
        echo "NOTE: Ardour crashed (status $status) in $name run $run of $ardourRuns"
    done

    case $status in
        124 | 137) echo "FAILED: Ardour hung in the $name run"; return 1 ;;
        0) ;;
        *) echo "NOTE: Ardour ended with status $status after the $name export was written" ;;
    esac
    if ! grep -qx "session saved" "$log"; then
        echo "FAILED: Ardour never finished the $name export and session save"
        return 1
    fi
}

failed=0
# Each format with the type Ardour gives it, and as a user names it.
for format in LV2:LV2 VST3:VST3 LXVST:VST2; do
    name=${format#*:}
    exportThrough "$format" "$exportSeconds" "Corvane Test Phrase" || { failed=1; continue; }
    blockSize=$(sed -n 's/^block size: //p' "$log")
    python3 "$here/check_export.py" "$scratch/export/$name.wav" "$name" "${blockSize:-0}" "$restBeforeLastNote" $phrase || failed=1
done

# The way of playing is a global option: in the settings file of the scratch home, written before
# Ardour starts ("Playing" 1 is the breath controller).
settingsFolder=$XDG_CONFIG_HOME/Brindlework/Corvane
mkdir -p "$settingsFolder"
cat > "$settingsFolder/Corvane.globals" <<SETTINGS
<?xml version="1.0" encoding="UTF-8"?>
<PROPERTIES>
  <VALUE name="Playing" val="1"/>
</PROPERTIES>
SETTINGS
if exportThrough VST3:VST3-breath "$breathSeconds" "Corvane Breath Phrase"; then
    python3 "$here/check_breath.py" "$scratch/export/VST3-breath.wav" "VST3 breath" "$breathCurve" $breathPhrase || failed=1
else
    failed=1
fi

exit $failed
