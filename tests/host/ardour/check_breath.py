#!/usr/bin/env python3
"""Checks an export of the breath phrase: while each note is held, the level of every 20 ms window
follows the breath curve the phrase sent. The instrument's mapping from breath to level is its own
(a curve, a range, and a register louder than another), so what must hold within each note is the
order: the louder the breath, the louder the window, measured as the rank correlation of the
windows' levels in dB with the breath at their centres.

Usage: check_breath.py export.wav label "seconds:value ..." start:length:note ...
"""
import math
import os
import sys

from check_export import read_mono

WINDOW_SECONDS = 0.02
# The attack is velocity's and the release the note-off's, not the breath's: left out.
SETTLE_SECONDS = 0.1
RELEASE_SECONDS = 0.02
LEAST_CORRELATION = 0.9
# From the whisper at the start and end of each swell to its peak: a level that merely drifts
# with the note, as a keyboard's held note does (2 ... 3 dB), is no breath dynamics.
LEAST_SPAN_DB = 12.0


def breath_at(points, time):
    """The breath curve's value at a time: straight lines between its points."""
    for (t0, v0), (t1, v1) in zip(points, points[1:]):
        if t0 <= time <= t1:
            return v0 + (v1 - v0) * (time - t0) / (t1 - t0)
    return points[0][1] if time < points[0][0] else points[-1][1]


def ranks(values):
    order = sorted(range(len(values)), key=lambda i: values[i])
    result = [0.0] * len(values)
    position = 0
    while position < len(order):
        # Equal values share the mean of their places.
        end = position
        while end + 1 < len(order) and values[order[end + 1]] == values[order[position]]:
            end += 1
        for k in range(position, end + 1):
            result[order[k]] = (position + end) / 2.0
        position = end + 1
    return result


def correlation(xs, ys):
    mx, my = sum(xs) / len(xs), sum(ys) / len(ys)
    sxy = sum((x - mx) * (y - my) for x, y in zip(xs, ys))
    sxx = sum((x - mx) ** 2 for x in xs)
    syy = sum((y - my) ** 2 for y in ys)
    return sxy / math.sqrt(sxx * syy) if sxx > 0 and syy > 0 else 0.0


def main():
    path, label, curve = sys.argv[1], sys.argv[2], sys.argv[3]
    points = [tuple(float(field) for field in point.split(":")) for point in curve.split()]
    notes = [tuple(float(field) for field in note.split(":")) for note in sys.argv[4:]]

    if not os.path.exists(path):
        print(f"FAILED: Ardour wrote no {label} export")
        return 1

    mono, rate, _, _ = read_mono(path)
    window = int(WINDOW_SECONDS * rate)
    failures = 0
    for start, length, key in notes:
        levels, breaths = [], []
        first = int((start + SETTLE_SECONDS) * rate)
        last = int((start + length - RELEASE_SECONDS) * rate) - window
        for begin in range(first, last, window):
            rms = math.sqrt(sum(x * x for x in mono[begin:begin + window]) / window)
            levels.append(20.0 * math.log10(max(rms, 1e-9)))
            breaths.append(breath_at(points, (begin + window / 2) / rate))

        agreement = correlation(ranks(levels), ranks(breaths))
        print(f"{label}: note {int(key)}, {len(levels)} windows, levels {min(levels):.1f} ... {max(levels):.1f} dB, "
              f"rank correlation with the breath {agreement:.3f}")
        if agreement < LEAST_CORRELATION:
            print(f"FAILED: the {label} note {int(key)} does not follow the breath (rank correlation {agreement:.3f}, "
                  f"at least {LEAST_CORRELATION} expected)")
            failures += 1
        if max(levels) - min(levels) < LEAST_SPAN_DB:
            print(f"FAILED: the {label} note {int(key)} spans only {max(levels) - min(levels):.1f} dB of level, "
                  f"at least {LEAST_SPAN_DB} expected")
            failures += 1
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
