#!/usr/bin/env python3
"""Writes the generated seeds of the fuzz corpus: host state blobs built from the factory bank,
small bank and settings files, program and bank files as the editor exports them, MIDI
command streams in the format MidiFuzzer.cpp reads, crafted hostile XML for every text reader,
and one of each MIDI tuning message.
The factory bank and the skin seeds are plain copies of the resources; the surface seeds are
the embedded skin and a small skin with one control of every kind.

Run from anywhere: python3 tests/fuzz/make_seed_corpus.py
"""

import struct
import xml.etree.ElementTree as ElementTree
from pathlib import Path

corpus = Path(__file__).resolve().parent / "corpus"


def state_blob(text):
    """The framework's binary XML wrapper: magic "VC2!", little-endian length, text, zero byte."""
    data = text.encode("utf-8") if isinstance(text, str) else text
    return b"VC2!" + struct.pack("<I", len(data)) + data + b"\0"


def state_text(program, program_index, values):
    parameters = "".join(
        f'<Parameter ID="{p.get("ID")}" Name="{p.get("Name")}" Value="{value}"/>'
        for p, value in zip(program.findall("Parameter"), values))
    return ('<?xml version="1.0" encoding="UTF-8"?> <Corvane><Program ID="0" '
            f'Name="{program.get("Name")}" Description="" Favorite="0" ProgramChange="-1" '
            f'ProgramIndex="{program_index}">{parameters}</Program></Corvane>')


def write_state_seeds():
    bank = ElementTree.parse(corpus / "bank" / "factory-bank.xml").getroot()
    programs = bank.findall("Program")
    first = programs[0]
    values = [p.get("Value") for p in first.findall("Parameter")]
    (corpus / "state" / "program-0.bin").write_bytes(state_blob(state_text(first, 0, values)))

    tuba = programs[-1]
    values = [p.get("Value") for p in tuba.findall("Parameter")]
    (corpus / "state" / "program-9.bin").write_bytes(state_blob(state_text(tuba, 9, values)))

    # Values no saved state of ours holds: negative (skipped), beyond 1, not numbers at all.
    odd = ["-1", "2.5", "nan", "inf", "1e39", "-0.0", "", "0x10"] * 3
    (corpus / "state" / "odd-values.bin").write_bytes(state_blob(state_text(first, -1, odd)))


def write_bank_seeds():
    (corpus / "bank" / "unsorted-ids.xml").write_text(
        '<?xml version="1.0" encoding="UTF-8"?>\n<Corvane>\n'
        '  <Program ID="5" Name="Five" Favorite="yes">\n'
        '    <Parameter ID="sld_Volume" Name="Volume" Value="0.25"/>\n'
        '    <Parameter ID="cmb_Type" Value="1.0"/>\n  </Program>\n'
        '  <Program ID="2" Name="Two" ProgramChange="7">\n'
        '    <Parameter ID="btn_Timbre" Value="-1" ValueString="on"/>\n  </Program>\n'
        '  <Other ID="9"/>\n'
        '</Corvane>\n')
    (corpus / "bank" / "foreign-root.xml").write_text(
        '<?xml version="1.0" encoding="UTF-8"?>\n<PROPERTIES><Program ID="0" Name="x"/></PROPERTIES>\n')


def exported_program(program, values=None):
    """A program element as "Export program..." writes it; values replace the stored ones."""
    parameters = program.findall("Parameter")
    values = values or [p.get("Value") for p in parameters]
    children = "".join(
        f'<Parameter ID="{p.get("ID")}" Name="{p.get("Name")}" Value="{value}"/>'
        for p, value in zip(parameters, values))
    return (f'<Program Name="{program.get("Name")}" Description="{program.get("Description")}">'
            f'{children}</Program>')


def write_program_file_seeds():
    bank = ElementTree.parse(corpus / "bank" / "factory-bank.xml").getroot()
    programs = bank.findall("Program")
    folder = corpus / "programfile"
    folder.mkdir(exist_ok=True)
    declaration = '<?xml version="1.0" encoding="UTF-8"?>\n\n'

    (folder / "program.corvane").write_text(
        declaration + exported_program(programs[0]).replace("<Program ", '<Program FormatVersion="1" ', 1) + "\n")
    (folder / "bank.corvanebank").write_text(
        declaration + '<Corvane FormatVersion="1">' + "".join(exported_program(p) for p in programs[:3]) + "</Corvane>\n")
    # Values to clamp, and a name the bank already holds.
    odd = ["-1", "2.5", "1e39", "-0.0", "0x1p-1", " 0.5 "] * 4
    (folder / "clamped.corvane").write_text(
        declaration + exported_program(programs[1], odd).replace("<Program ", '<Program FormatVersion="1" ', 1) + "\n")


def write_settings_seeds():
    def settings(pairs):
        values = "".join(f'  <VALUE name="{name}" val="{value}"/>\n' for name, value in pairs)
        return f'<?xml version="1.0" encoding="UTF-8"?>\n\n<PROPERTIES>\n{values}</PROPERTIES>\n'

    (corpus / "settings" / "defaults.globals").write_text(settings([
        ("GlobalTuning", "11"), ("MidiChannel", "17"), ("ExpressionCC", "3"),
        ("VibratoCC", "0"), ("ReceiveMidiPC", "1")]))
    (corpus / "settings" / "out-of-range.globals").write_text(settings([
        ("GlobalTuning", "-2147483648"), ("MidiChannel", "0"), ("ExpressionCC", "-2"),
        ("VibratoCC", "99999999999"), ("ReceiveMidiPC", "yes")]))


def midi_stream(rate_choice, commands):
    return bytes([rate_choice]) + b"".join(commands)


def block(size):
    return bytes([0]) + struct.pack("<H", size)


def event(*message, position=0):
    return bytes([1, len(message) - 1, *message, position])


def value(index, byte):
    return bytes([2, index, byte])


def raw_value(index, number):
    return bytes([3, index]) + struct.pack("<f", number)


def write_midi_seeds():
    phrase = [event(0x90, 60, 100), block(512), block(512), event(0x90, 65, 80), block(64),
              event(0x80, 60, 0), block(4096), event(0xE0, 0, 127), event(0xD0, 127), block(1),
              event(0xB0, 64, 127), event(0x90, 62, 127), block(300), event(0xB0, 64, 0),
              event(0x80, 65, 0), event(0x80, 62, 0), block(4096)]
    (corpus / "midi" / "phrase.bin").write_bytes(midi_stream(0, phrase))

    loud = [value(15, 255), value(16, 255), value(17, 255), value(19, 255), value(20, 255),
            value(22, 255), value(23, 255), value(0, 255), event(0x90, 48, 127)]
    loud += [block(4096)] * 8 + [event(0x80, 48, 0)] + [block(4096)] * 8
    (corpus / "midi" / "loud-tail.bin").write_bytes(midi_stream(2, loud))

    hostile = [raw_value(0, float("nan")), raw_value(22, float("inf")), raw_value(1, -3.0),
               event(0x90, 127, 1), event(0xF0, 1, 2, 3, 4, 5, 6, 0xF7), event(0xC0, 3),
               block(0), block(4096), bytes([4, 4]), event(0x9F, 0, 127), block(7),
               bytes([5]), block(4096)]
    (corpus / "midi" / "hostile.bin").write_bytes(midi_stream(1, hostile))

    types = []
    for instrument in range(5):
        types += [value(1, min(255, instrument * 64)), value(2, 255 * (instrument % 2)), value(11, 255),
                  event(0x90, 40 + 6 * instrument, 110), block(2048), event(0xB0, 64, 127),
                  block(2048), event(0x80, 40 + 6 * instrument, 0), block(2048)]
    (corpus / "midi" / "every-instrument.bin").write_bytes(midi_stream(3, types))


# Texts the checked XML entry point must refuse before the framework's parser sees them: an
# entity that refers to itself, an external entity, an unfinished reference at the very end,
# and an unfinished reference just before a zero byte with an instruction or a broken UTF-8
# sequence after it (the framework keeps every byte of a file in its string).
hostile_texts = {
    "entity-loop": b'<!DOCTYPE r [<!ENTITY b "&b;">]><r>&b;</r>',
    "external-entity": b'<!DOCTYPE r [<!ENTITY x SYSTEM "file:///etc/passwd">]><r>&x;</r>',
    "trailing-reference": b'<r a="1">&#x',
    "reference-before-zero": b"<r>&#x\0<?x?>text</r>",
    "broken-utf8-after-zero": b"<r>&#x\0<?x \xe3?>\xfc</r>",
    "long-reference": b'<?xml version="1.0"?>\n<PROPERTIES>\n  <VALUE name="MidiChannel" '
                      b'val="&#x000000000000000041;"/>\n  <!ENTITY x "y"><?x?>text\n</PROPERTIES>\n',
}


def write_hostile_seeds():
    for kind in ["bank", "pluginui", "programfile", "settings", "skin", "help"]:
        for name, text in hostile_texts.items():
            (corpus / kind / f"hostile-{name}.xml").write_bytes(text)

    for name, text in hostile_texts.items():
        (corpus / "state" / f"hostile-{name}.bin").write_bytes(state_blob(text))


def write_tuning_message_seeds():
    """One of each MIDI tuning message, after the byte that chooses the receive channel."""
    folder = corpus / "tuningmessages"
    folder.mkdir(exist_ok=True)
    every_channel, channel_one = 17, 1

    def framed(*body):
        return bytes([0xF0, *body, 0xF7])

    dump = [0x7E, 0x7F, 0x08, 0x01, 0] + list(b"Quarter tones   ")
    for key in range(128):
        dump += [0x7F, 0x7F, 0x7F] if key == 60 else [key, 0x40, 0x00]
    checksum = 0
    for byte in dump:
        checksum ^= byte
    seeds = {
        "bulk-dump": (every_channel, framed(*dump, checksum & 0x7F)),
        "bulk-dump-wrong-checksum": (every_channel, framed(*dump, (checksum & 0x7F) ^ 1)),
        "note-change": (channel_one, framed(0x7F, 0x00, 0x08, 0x02, 0, 2, 60, 61, 0x40, 0, 64, 0x7F, 0x7F, 0x7F)),
        "scale-octave-one-byte": (channel_one, framed(0x7E, 0x7F, 0x08, 0x08, 0, 0, 1, *[0x40 + c for c in range(12)])),
        "scale-octave-two-bytes": (every_channel, framed(0x7F, 0x7F, 0x08, 0x09, 3, 0x7F, 0x7F,
                                                          *[b for c in range(12) for b in (0x40 - c, 0x7F - c)])),
        "doubled-markers": (channel_one, framed(*framed(0x7F, 0x7F, 0x08, 0x02, 0, 1, 69, 70, 0, 0))),
    }
    for name, (channel, message) in seeds.items():
        (folder / f"{name}.bin").write_bytes(bytes([channel]) + message)


if __name__ == "__main__":
    write_state_seeds()
    write_bank_seeds()
    write_program_file_seeds()
    write_settings_seeds()
    write_midi_seeds()
    write_hostile_seeds()
    write_tuning_message_seeds()
