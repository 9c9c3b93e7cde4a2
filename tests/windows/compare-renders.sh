#!/usr/bin/env bash
# Renders a MIDI file with the Linux build's corvane-render (through the Linux VST3) and with the
# Windows build's (through the Windows VST3, under Wine) and compares the two WAV files. The
# plug-in's own arithmetic is the same on both (same code, no contraction), but the C runtimes'
# sin, atan, tanh, exp, log and pow round some results differently in the last place (glibc
# against MinGW-w64's), so the renders are not the same bits: the check names the largest
# difference and fails when it exceeds 1e-5 (-100 dB), far above what rounding alone leaves and
# far below anything audible. Exits 77 (skipped) when the Linux build is not there.
#   compare-renders.sh LINUX_RENDER WINDOWS_RENDER_EXE INPUT.mid WORK_FOLDER
set -euo pipefail
linuxRender=$1
windowsRender=$2
input=$3
work=$4

if [ ! -x "$linuxRender" ]; then
    echo "no Linux build at $linuxRender: nothing to compare with"
    exit 77
fi

rm -rf "$work"
mkdir -p "$work/home"
# Each render starts from a first start: the Linux one in a home of its own, the Windows one in
# the build's Wine profile, with no Corvane files left in it.
rm -rf "${WINEPREFIX:?}"/drive_c/users/*/AppData/Roaming/Brindlework
HOME="$work/home" "$linuxRender" "$input" "$work/linux.wav" >/dev/null
"$(dirname "$0")/run-in-wine.sh" "$windowsRender" "Z:$input" "Z:$work/windows.wav" >/dev/null

if cmp -s "$work/linux.wav" "$work/windows.wav"; then
    echo "the Windows render equals the Linux render, bit for bit ($(stat -c %s "$work/linux.wav") bytes)"
    exit 0
fi

python3 - "$work/linux.wav" "$work/windows.wav" <<'PYTHON'
import array, struct, sys

def samples(path):
    data = open(path, "rb").read()
    position = 12
    while position < len(data):
        chunk, size = struct.unpack_from("<4sI", data, position)
        if chunk == b"data":
            values = array.array("f")
            values.frombytes(data[position + 8 : position + 8 + size])
            return values
        position += 8 + size + (size & 1)
    sys.exit(f"{path}: no data chunk")

linux, windows = samples(sys.argv[1]), samples(sys.argv[2])
if len(linux) != len(windows):
    sys.exit(f"the renders differ in length: {len(linux)} and {len(windows)} samples")
tolerance = 1.0e-5
largest, where = max((abs(a - b), i) for i, (a, b) in enumerate(zip(linux, windows)))
differing = sum(1 for a, b in zip(linux, windows) if a != b)
print(f"the renders differ in {differing} of {len(linux)} samples; the largest difference is "
      f"{largest:.3g} at sample {where} (Linux {linux[where]!r}, Windows {windows[where]!r})")
sys.exit(0 if largest <= tolerance else 1)
PYTHON
