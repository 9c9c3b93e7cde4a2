#!/usr/bin/env python3
"""Checks one export of the test phrase: it has sound, each note starts where the phrase put it,
within one host block (a host may apply MIDI at block boundaries), and the given number of seconds
before the last note holds exact zeros (the instrument has come to rest).

Usage: check_export.py export.wav format block-size rest-seconds start:length:note ...
"""
import array
import math
import os
import struct
import sys

# Below this overall level the export counts as silent (the dither of silence is far below it).
SILENT_RMS = 0.001
# An onset is the first window louder than this fraction of the phrase's loudest window.
ONSET_FRACTION = 0.1
WINDOW = 64


# The WAV sample formats an export may have: 16-bit integers, or 32-bit floats (which keep the
# smallest residue a voice that never rests leaves).
PCM, IEEE_FLOAT, EXTENSIBLE = 1, 3, 0xFFFE
SAMPLE_TYPES = {(PCM, 16): ("h", 32768.0), (IEEE_FLOAT, 32): ("f", 1.0)}


def read_chunks(path):
    """The RIFF chunks of a WAV file by their IDs; chunks it does not need (bext, LIST) are kept unread."""
    with open(path, "rb") as file:
        data = file.read()
    assert data[:4] == b"RIFF" and data[8:12] == b"WAVE", "not a WAV file"
    chunks, position = {}, 12
    while position + 8 <= len(data):
        chunk_id, size = struct.unpack_from("<4sI", data, position)
        chunks.setdefault(chunk_id, data[position + 8:position + 8 + size])
        position += 8 + size + (size & 1)
    return chunks


def read_mono(path):
    chunks = read_chunks(path)
    tag, channels, rate = struct.unpack_from("<HHI", chunks[b"fmt "])
    bits = struct.unpack_from("<H", chunks[b"fmt "], 14)[0]
    if tag == EXTENSIBLE:
        tag = struct.unpack_from("<H", chunks[b"fmt "], 24)[0]
    assert (tag, bits) in SAMPLE_TYPES, f"expected 16-bit or 32-bit float samples, not format {tag} with {bits} bits"
    code, scale = SAMPLE_TYPES[(tag, bits)]
    samples = array.array(code, chunks[b"data"])
    mono = [sum(samples[i:i + channels]) / (scale * channels) for i in range(0, len(samples), channels)]
    return mono, rate, samples, channels


def check_rest(samples, channels, rate, label, rest_seconds, end):
    """The stretch of rest_seconds before sample `end` must be exact zeros on every channel."""
    begin = end - int(rest_seconds * rate)
    stretch = samples[begin * channels:end * channels]
    loudest = max(abs(x) for x in stretch)
    print(f"{label}: largest sample in the {rest_seconds} s before the last note {loudest:.3g}")
    if loudest != 0:
        print(f"FAILED: the {label} instrument never came to rest before the last note (a sample of {loudest:.3g})")
        return 1
    return 0


def window_levels(mono):
    return [math.sqrt(sum(x * x for x in mono[i:i + WINDOW]) / WINDOW) for i in range(0, len(mono) - WINDOW, WINDOW)]


def first_loud_window(levels, threshold, begin, end):
    for index in range(max(begin, 0), min(end, len(levels))):
        if levels[index] > threshold:
            return index
    return None


def main():
    path, label, block_size, rest_seconds = sys.argv[1], sys.argv[2], int(sys.argv[3]), float(sys.argv[4])
    notes = [tuple(float(field) for field in note.split(":")) for note in sys.argv[5:]]

    if not os.path.exists(path):
        print(f"FAILED: Ardour wrote no {label} export")
        return 1

    mono, rate, samples, channels = read_mono(path)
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
    # The last note may sound from the start of the block that carries it.
    failures += check_rest(samples, channels, rate, label, rest_seconds, int(notes[-1][0] * rate) - tolerance)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
