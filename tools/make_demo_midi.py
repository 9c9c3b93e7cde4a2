#!/usr/bin/python3
"""Writes examples/demo.mid: a short phrase that walks through what Corvane does by itself.

Trumpet ("Zel Corvane", program 0): a detached start that bends up, a legato run with glides
and slurs, a staccato figure and a detached jump with its bend-up, a long note that swells and
grows its automatic vibrato, and a pitch-wheel fall. Harmon mute ("Playing miles away",
program 5): a soft legato line. Trombone ("Lazy bone", program 7, the factory program with the
alternate key on): an octave played legato over a held note keeps the pitch and only colours
the tone. Tuba (program 9): a bass figure with detached jumps and a final long note.

Only the Python standard library is used, so the file can be regenerated anywhere:
    /usr/bin/python3 tools/make_demo_midi.py [OUTPUT.mid]
"""

import pathlib
import struct
import sys

TICKS_PER_BEAT = 480
CHANNEL = 0  # MIDI channel 1

PROGRAM_TRUMPET = 0
PROGRAM_HARMON_MUTE = 5
PROGRAM_TROMBONE_ALTERNATE_KEY = 7
PROGRAM_TUBA = 9

EXPRESSION_CONTROLLER = 11
PITCH_WHEEL_CENTRE = 8192

# Events at the same tick are written in this order, so that a program is selected before its
# first note and a key is released before the next one is pressed.
ORDER_PROGRAM, ORDER_CONTROL, ORDER_NOTE_OFF, ORDER_NOTE_ON = range(4)


def variable_length(value):
    """MIDI variable-length quantity: seven bits per byte, high bit set on all but the last."""
    encoded = [value & 0x7F]
    value >>= 7
    while value:
        encoded.insert(0, (value & 0x7F) | 0x80)
        value >>= 7
    return bytes(encoded)


class Track:
    """Events placed in beats; written as one MTrk chunk with delta times."""

    def __init__(self, name):
        self.events = []
        self.meta(0, 0x03, name.encode("ascii"))

    def add(self, beat, order, data):
        self.events.append((round(beat * TICKS_PER_BEAT), order, len(self.events), bytes(data)))

    def meta(self, beat, kind, payload):
        self.add(beat, ORDER_PROGRAM, bytes([0xFF, kind]) + variable_length(len(payload)) + payload)

    def tempo(self, beat, beats_per_minute):
        self.meta(beat, 0x51, struct.pack(">I", round(60_000_000 / beats_per_minute))[1:])

    def program(self, beat, number):
        self.add(beat, ORDER_PROGRAM, [0xC0 | CHANNEL, number])

    def note(self, beat, length, key, velocity):
        self.add(beat, ORDER_NOTE_ON, [0x90 | CHANNEL, key, velocity])
        self.add(beat + length, ORDER_NOTE_OFF, [0x80 | CHANNEL, key, 0])

    def legato(self, beat, notes, velocity, overlap=0.08):
        """Each (key, beats) note overlaps the next one, so the engine hears a held key."""
        for index, (key, length) in enumerate(notes):
            last = index == len(notes) - 1
            self.note(beat, length if last else length + overlap, key, velocity)
            beat += length
        return beat

    def controller(self, beat, number, value):
        self.add(beat, ORDER_CONTROL, [0xB0 | CHANNEL, number, value])

    def controller_ramp(self, start, end, number, first, last, steps=32):
        for step in range(steps + 1):
            fraction = step / steps
            self.controller(start + (end - start) * fraction, number, round(first + (last - first) * fraction))

    def pitch_wheel(self, beat, value):
        self.add(beat, ORDER_CONTROL, [0xE0 | CHANNEL, value & 0x7F, value >> 7])

    def chunk(self):
        body = bytearray()
        previous_tick = 0
        for tick, _, _, data in sorted(self.events):
            body += variable_length(tick - previous_tick) + data
            previous_tick = tick
        body += variable_length(0) + bytes([0xFF, 0x2F, 0x00])
        return b"MTrk" + struct.pack(">I", len(body)) + bytes(body)


def trumpet(brass, controls, tempo_map):
    tempo_map.tempo(0, 112)
    brass.program(0, PROGRAM_TRUMPET)

    # The first note is always a jump from silence, so it starts a semitone low and bends up.
    brass.note(0.5, 1.0, 67, 96)

    # Legato: thirds and fourths glide at a speed set by velocity, seconds slur.
    brass.legato(2.0, [(72, 1.0), (76, 1.0), (79, 1.0), (76, 0.5), (74, 0.5), (72, 1.5)], 72)

    # Detached: a repeated key does not bend, the jump of a fifth that follows does.
    brass.note(8.0, 0.35, 72, 100)
    brass.note(8.5, 0.35, 72, 100)
    brass.note(9.0, 1.0, 79, 118)

    # A long note: the automatic vibrato starts after a second while the expression swells.
    brass.note(10.5, 6.0, 76, 90)
    controls.controller_ramp(11.0, 15.0, EXPRESSION_CONTROLLER, 60, 118)
    controls.controller_ramp(15.5, 16.5, EXPRESSION_CONTROLLER, 118, 80, steps=8)

    # A fall: the wheel drops the whole bend-down range before the key is released.
    brass.note(17.5, 1.6, 81, 105)
    controls.pitch_wheel(17.5, PITCH_WHEEL_CENTRE)
    for step in range(1, 25):
        controls.pitch_wheel(18.3 + step * 0.032, round(PITCH_WHEEL_CENTRE * (1 - step / 24)))
    controls.pitch_wheel(19.6, PITCH_WHEEL_CENTRE)


def harmon_mute(brass, tempo_map):
    tempo_map.tempo(21.0, 84)
    brass.program(21.0, PROGRAM_HARMON_MUTE)
    end = brass.legato(22.0, [(74, 1.0), (77, 0.5), (76, 0.5), (74, 0.5), (72, 1.5)], 64)
    brass.note(end + 0.5, 2.5, 69, 84)


def trombone_alternate_key(brass, tempo_map):
    tempo_map.tempo(30.0, 100)
    brass.program(30.0, PROGRAM_TROMBONE_ALTERNATE_KEY)
    # The octave above a held key stays on the held pitch: only the attack colours it.
    brass.note(30.75, 2.25, 58, 90)
    brass.note(31.75, 1.25, 70, 90)
    # Without a held octave the same program glides.
    brass.legato(33.5, [(53, 1.0), (58, 1.5)], 70)


def tuba(brass, tempo_map):
    tempo_map.tempo(37.0, 110)
    brass.program(37.0, PROGRAM_TUBA)
    for beat, key in [(38.0, 48), (38.5, 55), (39.0, 48), (39.5, 55), (40.0, 53), (40.5, 57)]:
        brass.note(beat, 0.45, key, 100)
    end = brass.legato(41.0, [(55, 1.0), (57, 0.5), (59, 0.5), (60, 1.0)], 90)
    brass.note(end + 0.5, 3.0, 48, 110)


def demo_file():
    tempo_map = Track("Corvane demo")
    tempo_map.meta(0, 0x58, bytes([4, 2, 24, 8]))
    brass = Track("Brass")
    controls = Track("Expression and pitch wheel")

    trumpet(brass, controls, tempo_map)
    harmon_mute(brass, tempo_map)
    trombone_alternate_key(brass, tempo_map)
    tuba(brass, tempo_map)

    tracks = [tempo_map, brass, controls]
    header = b"MThd" + struct.pack(">IHHH", 6, 1, len(tracks), TICKS_PER_BEAT)
    return header + b"".join(track.chunk() for track in tracks)


def main():
    root = pathlib.Path(__file__).resolve().parent.parent
    output = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else root / "examples" / "demo.mid"
    output.parent.mkdir(parents=True, exist_ok=True)
    output.write_bytes(demo_file())
    print(f"wrote {output}")


if __name__ == "__main__":
    main()
