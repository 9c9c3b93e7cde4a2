#!/usr/bin/env python3
"""Checks one export of the test phrase: it has sound, and each note starts where the phrase put
it, within one host block (a host may apply MIDI at block boundaries).

Usage: check_export.py export.wav format block-size start:length:note ...
"""
import array
import math
import os
import sys
import wave

# Below this overall level the export counts as silent (the dither of silence is far below it).
SILENT_RMS = 0.001
# An onset is the first window louder than this fraction of the phrase's loudest window.
ONSET_FRACTION = 0.1
WINDOW = 64


def read_mono(path):
    with wave.open(path) as wav:
        assert wav.getsampwidth() == 2, "expected 16-bit samples"
        channels, rate = wav.getnchannels(), wav.getframerate()
        samples = array.array("h", wav.readframes(wav.getnframes()))
    mono = [sum(samples[i:i + channels]) / (32768.0 * channels) for i in range(0, len(samples), channels)]
    return mono, rate


def window_levels(mono):
    return [math.sqrt(sum(x * x for x in mono[i:i + WINDOW]) / WINDOW) for i in range(0, len(mono) - WINDOW, WINDOW)]


def first_loud_window(levels, threshold, begin, end):
    for index in range(max(begin, 0), min(end, len(levels))):
        if levels[index] > threshold:
            return index
    return None


def main():
    path, label, block_size = sys.argv[1], sys.argv[2], int(sys.argv[3])
    notes = [tuple(float(field) for field in note.split(":")) for note in sys.argv[4:]]

    if not os.path.exists(path):
        print(f"FAILED: Ardour wrote no {label} export")
        return 1

    mono, rate = read_mono(path)
    rms = math.sqrt(sum(x * x for x in mono) / len(mono))
    print(f"{label}: RMS {rms:.4f}, block size {block_size}")
    if rms < SILENT_RMS:
        print(f"FAILED: the {label} export is silent (RMS {rms:.6f})")
        return 1

    levels = window_levels(mono)
    threshold = ONSET_FRACTION * max(levels)
    tolerance = block_size if block_size > 0 else rate // 10
    failures = 0
    for start, length, key in notes:
        expected = int(start * rate)
        # Search from well before the note: sound there means a note came early or never stopped.
        found = first_loud_window(levels, threshold, (expected - tolerance) // WINDOW - 1, int((start + length) * rate) // WINDOW)
        onset = None if found is None else found * WINDOW
        print(f"{label}: note {int(key)} expected at {expected}, heard from {onset}")
        if onset is None or abs(onset - expected) > tolerance + WINDOW:
            print(f"FAILED: the {label} note {int(key)} is not within {tolerance} samples of {expected}")
            failures += 1
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
