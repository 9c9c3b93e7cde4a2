#!/usr/bin/python3
"""Draws the sketches of the user's manual into resources/help_*.png.

The curves follow the instrument's own articulation figures (bend-up from a semitone
below, glide time from velocity, automatic vibrato after one second), so the pictures
must be drawn again whenever those figures change. Run from anywhere:

    /usr/bin/python3 tools/draw_help_pictures.py
"""

import math
import os

from PIL import Image, ImageDraw, ImageFont

RESOURCES = os.path.join (os.path.dirname (os.path.abspath (__file__)), "..", "resources")
FONT_FOLDER = "/usr/share/fonts/truetype/dejavu"

# Drawn this many times larger and scaled down, which smooths the lines.
SUPERSAMPLE = 3

# The help panel's colour, so the pictures sit on it without a visible edge.
PANEL = (0x20, 0x20, 0x20)
CARD = (0x2A, 0x2A, 0x30)
CARD_EDGE = (0x50, 0x58, 0x5A)
AXIS = (0x80, 0x80, 0x80)
GRID = (0x3A, 0x3A, 0x40)
TEXT = (0xC8, 0xC8, 0xCA)
DIM_TEXT = (0x90, 0x90, 0x96)

# The skin's own control colours.
GOLD = (0xD0, 0xC0, 0x90)
BLUE = (0xA3, 0xAE, 0xC9)
LILAC = (0xBD, 0xA4, 0xCA)
ROSE = (0xBA, 0x90, 0x90)

LEGATO_UP_MS = 350.0
LEGATO_DOWN_MS = 150.0
AUTO_BEND_MS = 175.0
VIBRATO_ONSET_S = 1.0
VIBRATO_HZ = 5.0
VIBRATO_CENTS = 13.0


def font (size, bold = False):
    name = "DejaVuSans-Bold.ttf" if bold else "DejaVuSans.ttf"
    return ImageFont.truetype (os.path.join (FONT_FOLDER, name), size * SUPERSAMPLE)


def settle (start, target, elapsed, time):
    """The instrument's smoothers: 1 % of a step is left after the given time."""
    if time <= 0.0:
        return target
    return target + (start - target) * math.exp (math.log (0.01) * elapsed / time)


class Canvas:
    """One picture, drawn large and saved at its final size."""

    def __init__ (self, width, height):
        self.width = width
        self.height = height
        self.image = Image.new ("RGB", (width * SUPERSAMPLE, height * SUPERSAMPLE), PANEL)
        self.draw = ImageDraw.Draw (self.image)

    def text (self, x, y, words, colour = TEXT, size = 13, bold = False, anchor = "la"):
        self.draw.text ((x * SUPERSAMPLE, y * SUPERSAMPLE), words, fill = colour,
                        font = font (size, bold), anchor = anchor)

    def line (self, points, colour, width = 2.0, dashed = False):
        scaled = [(x * SUPERSAMPLE, y * SUPERSAMPLE) for x, y in points]
        thickness = max (1, round (width * SUPERSAMPLE))
        if not dashed:
            self.draw.line (scaled, fill = colour, width = thickness, joint = "curve")
            return
        dash = 6 * SUPERSAMPLE
        for (x0, y0), (x1, y1) in zip (scaled, scaled[1:]):
            length = math.hypot (x1 - x0, y1 - y0)
            steps = max (1, int (length // dash))
            for i in range (0, steps, 2):
                a, b = i / steps, min (1.0, (i + 1) / steps)
                self.draw.line ([(x0 + (x1 - x0) * a, y0 + (y1 - y0) * a),
                                 (x0 + (x1 - x0) * b, y0 + (y1 - y0) * b)],
                                fill = colour, width = thickness)

    def card (self, left, top, right, bottom, title):
        self.draw.rounded_rectangle ([left * SUPERSAMPLE, top * SUPERSAMPLE,
                                      right * SUPERSAMPLE, bottom * SUPERSAMPLE],
                                     radius = 8 * SUPERSAMPLE, fill = CARD,
                                     outline = CARD_EDGE, width = SUPERSAMPLE)
        self.text ((left + right) / 2, top + 12, title, TEXT, 13, bold = True, anchor = "ma")

    def save (self, name):
        small = self.image.resize ((self.width, self.height), Image.LANCZOS)
        small.save (os.path.join (RESOURCES, name), optimize = True)


class Chart:
    """A plot area inside a card, mapping data units onto pixels."""

    def __init__ (self, canvas, left, top, right, bottom, x_range, y_range):
        self.canvas = canvas
        self.left, self.top, self.right, self.bottom = left, top, right, bottom
        self.x_range, self.y_range = x_range, y_range

    def at (self, x, y):
        (x0, x1), (y0, y1) = self.x_range, self.y_range
        return (self.left + (x - x0) / (x1 - x0) * (self.right - self.left),
                self.bottom - (y - y0) / (y1 - y0) * (self.bottom - self.top))

    def axes (self, x_label, y_label):
        self.canvas.line ([(self.left, self.top), (self.left, self.bottom), (self.right, self.bottom)], AXIS, 1.2)
        self.canvas.text (self.right, self.bottom + 6, x_label, DIM_TEXT, 11, anchor = "ra")
        self.canvas.text (self.left + 6, self.top - 2, y_label, DIM_TEXT, 11)

    def level (self, y, words = None):
        self.canvas.line ([self.at (self.x_range[0], y), self.at (self.x_range[1], y)], GRID, 1.0)
        if words:
            x, py = self.at (self.x_range[0], y)
            self.canvas.text (x - 6, py, words, DIM_TEXT, 11, anchor = "rm")

    def marker (self, x, words):
        top = self.at (x, self.y_range[1])
        bottom = self.at (x, self.y_range[0])
        self.canvas.line ([top, bottom], AXIS, 1.0, dashed = True)
        self.canvas.text (bottom[0], bottom[1] + 6, words, DIM_TEXT, 11, anchor = "ma")

    def curve (self, function, x_from, x_to, colour, width = 2.5, dashed = False, steps = 400):
        points = []
        for i in range (steps + 1):
            x = x_from + (x_to - x_from) * i / steps
            points.append (self.at (x, function (x)))
        self.canvas.line (points, colour, width, dashed)


def pitch_panel (canvas, left, title, milliseconds, pitch_range, levels, key, caption):
    """One of the three pitch-over-time sketches: a card with its levels, key marker and caption."""
    canvas.card (left, 10, left + 300, 280, title)
    chart = Chart (canvas, left + 60, 70, left + 285, 215, (0, milliseconds), pitch_range)
    for pitch, words in levels:
        chart.level (pitch, words)
    chart.axes ("time (ms)", "pitch")
    chart.marker (key[0], key[1])
    for row, words in enumerate (caption):
        canvas.text (left + 150, 242 + 15 * row, words, DIM_TEXT, 11, anchor = "ma")
    return chart


def draw_legato ():
    """Detached bend-up, legato glide and the alternate key side by side."""
    canvas = Canvas (960, 290)

    # Detached: the note starts a semitone low and bends up to its pitch.
    chart = pitch_panel (canvas, 10, "Detached jump (3 semitones or more)", 400, (-1.6, 1.0),
                         [(0, "note"), (-1, "-1 st")], (60, "key down"),
                         ["bends up in the Auto-Bend Rate time", "(100 to 250 ms)"])
    chart.curve (lambda t: settle (-1.0, 0.0, t - 60, AUTO_BEND_MS), 60, 400, GOLD)

    # Legato: the breath goes on and the pitch glides, faster the harder the key is struck.
    chart = pitch_panel (canvas, 330, "Legato jump (previous key still held)", 500, (-1.0, 6.0),
                         [(0, "old"), (5, "new")], (80, "new key"),
                         ["glide time = (1 - velocity / 127) x 350 ms", "upward, x 150 ms downward"])
    for velocity, colour, label in [(110, BLUE, "velocity 110"), (40, LILAC, "velocity 40")]:
        glide = (1.0 - velocity / 127.0) * LEGATO_UP_MS
        chart.curve (lambda t, g = glide: 0.0 if t < 80 else settle (0.0, 5.0, t - 80, g), 0, 500, colour)
        x, y = chart.at (500, 5.0)
        canvas.text (x - 4, y + (12 if velocity == 40 else -26), label, colour, 11, anchor = "ra")

    # Alternate key: the octave key is played but the pitch stays put.
    chart = pitch_panel (canvas, 650, "Legato octave with Alternate Key on", 500, (-1.0, 13.0),
                         [(0, "held"), (12, "octave")], (80, "octave key"),
                         ["the pitch stays 1 to 5 Hz off the held note;", "only the tone colour changes"])
    chart.curve (lambda t: 12.0, 80, 500, AXIS, 1.5, dashed = True)
    canvas.text (930, 86, "key played", DIM_TEXT, 11, anchor = "ra")
    chart.curve (lambda t: 0.0 if t < 80 else settle (0.0, 0.25, t - 80, 10.0), 0, 500, ROSE)

    canvas.save ("help_legato.png")


def draw_glide_time ():
    """How key velocity sets the legato glide time."""
    canvas = Canvas (560, 250)
    canvas.card (10, 10, 550, 240, "Legato glide time and key velocity")

    chart = Chart (canvas, 80, 60, 520, 200, (0, 127), (0, 370))
    for ms in (0, 100, 200, 300):
        chart.level (ms, "%d ms" % ms)
    chart.axes ("", "")
    chart.curve (lambda v: (1.0 - v / 127.0) * LEGATO_UP_MS, 0, 127, GOLD, steps = 2)
    chart.curve (lambda v: (1.0 - v / 127.0) * LEGATO_DOWN_MS, 0, 127, BLUE, steps = 2)
    canvas.text (150, 60, "upward interval", GOLD, 12)
    canvas.text (100, 112, "downward interval", BLUE, 12)
    for velocity in (0, 64, 127):
        x, y = chart.at (velocity, 0)
        canvas.text (x, y + 6, str (velocity), DIM_TEXT, 11, anchor = "ma")
    canvas.text (300, 222, "key velocity: soft keys glide slowly; velocity 127 jumps at once", DIM_TEXT, 11, anchor = "ma")
    canvas.save ("help_glide_time.png")


def draw_held_note ():
    """Loudness and pitch of one long held note: swell, slow decay and the late vibrato."""
    canvas = Canvas (900, 310)
    canvas.card (10, 10, 890, 300, "One held note, struck fairly hard")

    seconds = 4.0
    breath_peak, breath_decay = 0.6, 12.0
    swell_peak, swell_attack, swell_decay = 0.16, 0.85, 7.65

    def envelope (t, peak, attack, decay):
        root = math.sqrt (peak)
        value = root * t / attack if t < attack else root * max (0.0, 1.0 - (t - attack) / decay)
        return value * value

    def loudness (t):
        return envelope (t, breath_peak, 0.012, breath_decay) + envelope (t, swell_peak, swell_attack, swell_decay)

    chart = Chart (canvas, 110, 55, 870, 135, (0, seconds), (0, 0.85))
    chart.axes ("", "breath")
    chart.curve (loudness, 0, seconds, GOLD, steps = 800)
    canvas.text (360, 60, "the swell builds over 0.85 s, then the breath slowly runs out", GOLD, 12)

    def vibrato_depth (t):
        if t < VIBRATO_ONSET_S:
            return 0.0
        return VIBRATO_CENTS * (1.0 - math.exp (-(t - VIBRATO_ONSET_S) / 0.045))

    chart = Chart (canvas, 110, 165, 870, 245, (0, seconds), (-20, 20))
    chart.level (0, "pitch")
    chart.level (VIBRATO_CENTS, "+13 cents")
    chart.level (-VIBRATO_CENTS, "-13 cents")
    chart.axes ("", "")
    chart.marker (0, "key down")
    chart.marker (VIBRATO_ONSET_S, "1 s")
    chart.curve (lambda t: vibrato_depth (t) * math.sin (2 * math.pi * VIBRATO_HZ * t), 0, seconds, BLUE,
                 steps = 1600)
    x, y = chart.at (seconds, -20)
    canvas.text (x, y + 6, "4 s", DIM_TEXT, 11, anchor = "ma")
    canvas.text (490, 278, "automatic vibrato: every new note waits about one second, then the vibrato sets in",
                 BLUE, 12, anchor = "ma")
    canvas.save ("help_held_note.png")


if __name__ == "__main__":
    os.makedirs (RESOURCES, exist_ok = True)
    draw_legato()
    draw_glide_time()
    draw_held_note()
