#!/usr/bin/python3
"""Draws every embedded picture of Corvane into resources/ (or into the folder given as the first
argument): the panel background, the toolbar icons and the product icon.

Everything is drawn at a multiple of its final size and scaled down, which gives smooth edges
without an anti-aliasing renderer. Pillow's noise starts from the same state in every run, so
a run reproduces the same files.

Usage: /usr/bin/python3 tools/draw_artwork.py [output folder]
"""

import math
import os
import sys

from PIL import Image, ImageChops, ImageDraw, ImageFilter, ImageFont

import skin_layout

SUPERSAMPLING = 4
FONT_FOLDER = "/usr/share/fonts/opentype/urw-base35"
WORDMARK_FONT = os.path.join(FONT_FOLDER, "P052-Bold.otf")
TAGLINE_FONT = os.path.join(FONT_FOLDER, "URWGothic-Book.otf")

BACKGROUND_SIZE = (1024, 384)
ICON_SIZE = 1024
GLYPH_COLOUR = (246, 242, 234)

BRASS_SHADOW = (74, 52, 22)
BRASS_BODY = (176, 134, 66)
BRASS_LIGHT = (242, 214, 146)

# Lacquer tones of the header and of the two control plates.
HEADER_TOP = (24, 23, 26)
HEADER_BOTTOM = (14, 13, 15)
PLATE_TOP = (38, 35, 35)
PLATE_BOTTOM = (26, 24, 25)


# --------------------------------------------------------------------------------------------
# Helpers

def scaled(value):
    return int(round(value * SUPERSAMPLING))


def scaledBox(box):
    return tuple(scaled(v) for v in box)


def verticalGradient(size, top, bottom):
    width, height = size
    column = Image.new("RGB", (1, height))
    for y in range(height):
        t = y / max(1, height - 1)
        column.putpixel((0, y), tuple(int(round(a + (b - a) * t)) for a, b in zip(top, bottom)))
    return column.resize(size)


def multiStopGradient(length, stops):
    """A 1-pixel-high strip through colour stops [(position 0..1, colour), ...]."""
    strip = Image.new("RGB", (length, 1))
    for x in range(length):
        t = x / max(1, length - 1)
        for (p0, c0), (p1, c1) in zip(stops, stops[1:]):
            if p0 <= t <= p1:
                u = (t - p0) / max(1e-9, p1 - p0)
                strip.putpixel((x, 0), tuple(int(round(a + (b - a) * u)) for a, b in zip(c0, c1)))
                break
    return strip


def brassFill(size, angle=90):
    """Polished brass: a banded gradient with two highlights, rotated to the light direction."""
    diagonal = int(math.hypot(*size)) + 2
    strip = multiStopGradient(diagonal, [(0.0, BRASS_SHADOW), (0.22, BRASS_BODY), (0.38, BRASS_LIGHT),
                                         (0.52, BRASS_BODY), (0.74, (120, 88, 40)), (0.88, (214, 180, 110)),
                                         (1.0, BRASS_SHADOW)])
    square = strip.resize((diagonal, diagonal)).rotate(angle, resample=Image.BICUBIC)
    left = (diagonal - size[0]) // 2
    top = (diagonal - size[1]) // 2
    return square.crop((left, top, left + size[0], top + size[1]))


def brushedNoise(size, streakLength, strength, grain=0.35):
    """Horizontal brushing: noise stretched along x, centred on 128; grain mixes in short
    streaks, which look finer but compress far worse."""
    width, height = size
    coarse = Image.effect_noise((max(1, width // streakLength), height), 64).resize(size, Image.BICUBIC)
    fine = Image.effect_noise((max(1, width // 3), height), 64).resize(size, Image.BICUBIC)
    noise = Image.blend(coarse, fine, grain)
    return noise.point(lambda v: int(128 + (v - 128) * strength))


def applyTexture(image, noise):
    """Lightens and darkens image around its own tone by the noise (128 = unchanged)."""
    lighter = ImageChops.add(image, Image.merge("RGB", [noise.point(lambda v: max(0, v - 128))] * 3))
    return ImageChops.subtract(lighter, Image.merge("RGB", [noise.point(lambda v: max(0, 128 - v))] * 3))


def roundedMask(size, box, radius):
    mask = Image.new("L", size, 0)
    ImageDraw.Draw(mask).rounded_rectangle(box, radius=radius, fill=255)
    return mask


def paste(base, layer, mask):
    base.paste(layer, (0, 0), mask)


def shadowFromMask(mask, blur, offset, opacity):
    shadow = Image.new("L", mask.size, 0)
    shadow.paste(mask, offset)
    shadow = shadow.filter(ImageFilter.GaussianBlur(blur))
    return shadow.point(lambda v: int(v * opacity))


def downscale(image, size):
    return image.resize(size, Image.LANCZOS)


def save(image, folder, name, palette=False):
    """Writes a PNG; palette quantises large textured pictures, which shrinks them to a third
    with no visible banding thanks to dithering."""
    path = os.path.join(folder, name)
    if palette:
        image = image.convert("RGBA").quantize(colors=256, method=Image.Quantize.LIBIMAGEQUANT, dither=Image.Dither.FLOYDSTEINBERG)
    image.save(path, optimize=True)
    print("wrote", path, image.size)


# --------------------------------------------------------------------------------------------
# The brass bell, shared by the product icon and the header emblem

BELL_FLARE = 4.2


def bellRadius(t, throat, mouth):
    """The bell's radius a fraction t of the way from throat to mouth: it grows like a horn."""
    return throat + (mouth - throat) * (math.exp(BELL_FLARE * t) - 1) / (math.exp(BELL_FLARE) - 1)


def brassShade(s):
    """Brass seen across a tube: s = 1 at the silhouette, 0 at the brightest reflection."""
    stops = [(0.0, (255, 236, 184)), (0.25, BRASS_LIGHT), (0.55, BRASS_BODY), (0.85, (118, 86, 38)), (1.0, BRASS_SHADOW)]
    for (p0, c0), (p1, c1) in zip(stops, stops[1:]):
        if p0 <= s <= p1:
            u = (s - p0) / (p1 - p0)
            return tuple(int(round(a + (b - a) * u)) for a, b in zip(c0, c1))
    return stops[-1][1]


def drawBell(size, box, angle=-18):
    """A brass bell seen from the side with its mouth turned a little to the viewer, drawn into an
    RGBA layer of size and rotated by angle degrees about the box's centre."""
    x0, y0, x1, y1 = box
    width = x1 - x0
    height = y1 - y0
    cx = x0 + width / 2
    cy = y0 + height / 2
    mouthRadius = height * 0.42
    throatRadius = height * 0.045
    mouthWidth = mouthRadius * 0.34
    left = x0 + width * 0.04
    mouthX = x1 - width * 0.04 - mouthWidth
    length = mouthX - left

    layer = Image.new("RGBA", size, (0, 0, 0, 0))
    draw = ImageDraw.Draw(layer)

    # The tube, shaded as nested silhouettes that shrink towards a reflection above the axis.
    samples = 160
    bands = 64
    for band in range(bands):
        s = 1 - band / bands
        lift = 0.38 * (1 - s)
        upper = []
        lower = []
        for i in range(samples + 1):
            t = i / samples
            radius = bellRadius(t, throatRadius, mouthRadius)
            x = left + t * length
            upper.append((x, cy - radius * (s + lift)))
            lower.append((x, cy + radius * (s - lift)))
        draw.polygon(upper + lower[::-1], fill=brassShade(s) + (255,))

    # Bands of solder where the parts of a real bell are joined.
    for t, reach in ((0.0, 0.05), (0.42, 0.012)):
        radius = bellRadius(t, throatRadius, mouthRadius) * 1.35
        bandLeft = left + t * length
        bandWidth = max(2, length * reach)
        for band in range(24):
            s = 1 - band / 24
            lift = 0.38 * (1 - s)
            draw.rectangle((bandLeft, cy - radius * (s + lift), bandLeft + bandWidth, cy + radius * (s - lift)),
                           fill=brassShade(min(1.0, s * 0.9)) + (255,))

    # The rim: a bright band around the mouth, then the dark inside of the bell.
    mouthBox = (mouthX - mouthWidth, cy - mouthRadius, mouthX + mouthWidth, cy + mouthRadius)
    rim = Image.new("L", size, 0)
    ImageDraw.Draw(rim).ellipse(mouthBox, fill=255)
    inner = (mouthBox[0] + mouthWidth * 0.18, mouthBox[1] + mouthRadius * 0.06,
             mouthBox[2] - mouthWidth * 0.10, mouthBox[3] - mouthRadius * 0.06)
    ImageDraw.Draw(rim).ellipse(inner, fill=0)
    layer.paste(brassFill(size, 15).convert("RGBA"), (0, 0), rim)

    steps = 48
    for i in range(steps):
        t = i / steps
        shade = tuple(int(c * (0.6 - 0.56 * t)) for c in BRASS_BODY) + (255,)
        draw.ellipse((inner[0] + (inner[2] - inner[0]) * t * 0.45, inner[1] + (inner[3] - inner[1]) * t * 0.40,
                      inner[2] - (inner[2] - inner[0]) * t * 0.35, inner[3] - (inner[3] - inner[1]) * t * 0.40),
                     fill=shade)

    return layer.rotate(angle, resample=Image.BICUBIC, center=(cx, cy))


# --------------------------------------------------------------------------------------------
# Background of the MAIN and SETTINGS panels

def controlPlates():
    """Two plates under the controls of the lower half of MAIN: the playing controls on the left
    and the effects on the right, each just larger than its controls and their top labels."""
    controls = [c for c in skin_layout.readPanel("MAIN") if c.y >= 150]
    effectsLeft = min(c.x for c in controls if c.id.startswith("sld_Delay"))
    playing = [c for c in controls if c.x + c.width <= effectsLeft]
    effects = [c for c in controls if c.x >= effectsLeft]

    def extent(group):
        top = min(c.y for c in group) - skin_layout.TOP_LABEL_HEIGHT
        return (min(c.x for c in group), top, max(c.x + c.width for c in group), max(c.y + c.height for c in group))

    playingBox = extent(playing)
    effectsBox = extent(effects)
    top = min(playingBox[1], effectsBox[1]) - 2
    bottom = BACKGROUND_SIZE[1] - 1
    gap = (playingBox[2] + effectsBox[0]) / 2
    return (1, top, gap - 1.5, bottom), (gap + 1.5, top, BACKGROUND_SIZE[0] - 1, bottom)


def programDisplay():
    """The recessed window behind the program selector and its buttons."""
    header = [c for c in skin_layout.readPanel("MAIN") if c.y < 150 and c.id != "btn_Settings"]
    left = min(c.x for c in header) - 5
    right = max(c.x + c.width for c in header) + 5
    top = min(c.y for c in header) - 6
    bottom = max(c.y + c.height for c in header) + 5
    return (left, top, right, bottom)


def drawPlate(canvas, box):
    size = canvas.size
    plateBox = scaledBox(box)
    radius = scaled(7)

    # The plate casts a soft shadow on the lacquer around it.
    mask = roundedMask(size, plateBox, radius)
    shadow = shadowFromMask(mask, scaled(5), (0, scaled(2)), 0.85)
    canvas.paste(Image.new("RGB", size, (4, 4, 5)), (0, 0), shadow)

    surface = verticalGradient(size, PLATE_TOP, PLATE_BOTTOM)
    surface = applyTexture(surface, brushedNoise(size, 90, 0.10))
    canvas.paste(surface, (0, 0), mask)

    # Bevel: a light upper edge and a darker lower edge, one pixel each after downscaling.
    draw = ImageDraw.Draw(canvas, "RGBA")
    x0, y0, x1, y1 = plateBox
    draw.rounded_rectangle(plateBox, radius=radius, outline=(0, 0, 0, 200), width=scaled(1))
    draw.rounded_rectangle((x0 + scaled(1), y0 + scaled(1), x1 - scaled(1), y1 - scaled(1)), radius=radius,
                           outline=(255, 255, 255, 18), width=scaled(1))

    # A brass trim along the top edge, fading out towards the corners.
    trimTop = y0 + scaled(1)
    trimHeight = scaled(1.5)
    trim = Image.new("L", size, 0)
    ImageDraw.Draw(trim).rectangle((x0 + radius, trimTop, x1 - radius, trimTop + trimHeight), fill=255)
    fade = Image.new("L", (x1 - x0, 1))
    for x in range(x1 - x0):
        t = x / max(1, x1 - x0 - 1)
        fade.putpixel((x, 0), int(255 * min(1.0, min(t, 1 - t) * 6) * 0.8))
    fadeLayer = Image.new("L", size, 0)
    fadeLayer.paste(fade.resize((x1 - x0, trimHeight + 1)), (x0, trimTop))
    trim = ImageChops.multiply(trim, fadeLayer)
    canvas.paste(brassFill(size, 0).convert("RGB"), (0, 0), trim)


def drawProgramDisplay(canvas, box):
    size = canvas.size
    displayBox = scaledBox(box)
    radius = scaled(6)
    mask = roundedMask(size, displayBox, radius)

    glass = verticalGradient(size, (10, 10, 12), (17, 16, 19))
    canvas.paste(glass, (0, 0), mask)

    # Inner shadow along the top edge makes the window look sunk into the lacquer.
    inner = Image.new("L", size, 0)
    ImageDraw.Draw(inner).rounded_rectangle(displayBox, radius=radius, outline=255, width=scaled(3))
    inner = ImageChops.multiply(inner.filter(ImageFilter.GaussianBlur(scaled(2))), mask)
    canvas.paste(Image.new("RGB", size, (0, 0, 0)), (0, 0), inner)

    draw = ImageDraw.Draw(canvas, "RGBA")
    x0, y0, x1, y1 = displayBox
    draw.rounded_rectangle((x0 - scaled(1), y0 - scaled(1), x1 + scaled(1), y1 + scaled(1)), radius=radius + scaled(1),
                           outline=(0, 0, 0, 230), width=scaled(1))
    # The lower lip catches the light.
    draw.arc((x0, y1 - 2 * radius, x0 + 2 * radius, y1), 90, 180, fill=(255, 255, 255, 26), width=scaled(1))
    draw.line((x0 + radius, y1, x1 - radius, y1), fill=(255, 255, 255, 26), width=scaled(1))
    draw.arc((x1 - 2 * radius, y1 - 2 * radius, x1, y1), 0, 90, fill=(255, 255, 255, 26), width=scaled(1))


def drawWordmark(canvas, display):
    """The bell emblem and the engraved product name, left of the program display."""
    size = canvas.size
    left = 22
    right = display[0] - 18
    centreY = (display[1] + display[3]) / 2

    emblemSize = 58
    emblemBox = (left, centreY - emblemSize / 2, left + emblemSize * 1.25, centreY + emblemSize / 2)
    emblem = drawBell(size, scaledBox(emblemBox), angle=-20)
    canvas.paste(emblem.convert("RGB"), (0, 0), emblem.getchannel("A"))

    textLeft = emblemBox[2] + 12
    font = ImageFont.truetype(WORDMARK_FONT, scaled(40))
    tracking = scaled(4)
    name = "CORVANE"
    widths = [font.getlength(letter) for letter in name]
    textWidth = sum(widths) + tracking * (len(name) - 1)
    available = scaled(right) - scaled(textLeft)
    if textWidth > available:
        font = ImageFont.truetype(WORDMARK_FONT, int(scaled(40) * available / textWidth))
        widths = [font.getlength(letter) for letter in name]
        textWidth = sum(widths) + tracking * (len(name) - 1)

    ascent, descent = font.getmetrics()
    baseline = scaled(centreY + 8)
    mask = Image.new("L", size, 0)
    draw = ImageDraw.Draw(mask)
    x = scaled(textLeft)
    for letter, width in zip(name, widths):
        draw.text((x, baseline), letter, font=font, fill=255, anchor="ls")
        x += width + tracking

    # Engraving: a dark offset below, then the brass letters.
    canvas.paste(Image.new("RGB", size, (0, 0, 0)), (0, 0), shadowFromMask(mask, scaled(1.5), (0, scaled(2)), 0.9))
    top = baseline - ascent
    letters = brassFill((size[0], ascent + descent), 90)
    letterLayer = Image.new("RGB", size)
    letterLayer.paste(letters, (0, top))
    canvas.paste(letterLayer, (0, 0), mask)

    tagline = "PHYSICAL MODEL BRASS"
    taglineFont = ImageFont.truetype(TAGLINE_FONT, scaled(10.5))
    taglineTracking = scaled(3.1)
    x = scaled(textLeft) + scaled(2)
    draw = ImageDraw.Draw(canvas)
    for letter in tagline:
        draw.text((x, baseline + scaled(18)), letter, font=taglineFont, fill=(128, 118, 100), anchor="ls")
        x += taglineFont.getlength(letter) + taglineTracking


def drawBackground(folder):
    size = (scaled(BACKGROUND_SIZE[0]), scaled(BACKGROUND_SIZE[1]))
    canvas = verticalGradient(size, HEADER_TOP, HEADER_BOTTOM)
    canvas = applyTexture(canvas, brushedNoise(size, 120, 0.08))

    # A broad, warm glow behind the header, as if from a lamp above the instrument.
    glow = Image.new("L", size, 0)
    ImageDraw.Draw(glow).ellipse(scaledBox((-200, -260, 1224, 210)), fill=40)
    glow = glow.filter(ImageFilter.GaussianBlur(scaled(60)))
    canvas.paste(Image.new("RGB", size, (70, 56, 36)), (0, 0), glow)

    for plate in controlPlates():
        drawPlate(canvas, plate)

    display = programDisplay()
    drawProgramDisplay(canvas, display)
    drawWordmark(canvas, display)

    save(downscale(canvas, BACKGROUND_SIZE), folder, "background.png", palette=True)


# --------------------------------------------------------------------------------------------
# Icons: light glyphs on transparency; the skin draws them at half opacity

def glyphCanvas(finalSize):
    side = finalSize * SUPERSAMPLING
    return Image.new("L", (side, side), 0), side


def finishGlyph(mask, finalSize):
    layer = Image.new("RGBA", mask.size, GLYPH_COLOUR + (0,))
    layer.putalpha(mask)
    return downscale(layer, (finalSize, finalSize))


def drawMenu(folder):
    mask, side = glyphCanvas(64)
    draw = ImageDraw.Draw(mask)
    barHeight = side * 0.085
    for row in (-1, 0, 1):
        y = side / 2 + row * side * 0.24
        draw.rounded_rectangle((side * 0.16, y - barHeight / 2, side * 0.84, y + barHeight / 2),
                               radius=barHeight / 2, fill=255)
    save(finishGlyph(mask, 64), folder, "menu.png")


def ringedGlyph(side, thickness):
    mask = Image.new("L", (side, side), 0)
    draw = ImageDraw.Draw(mask)
    margin = side * 0.06
    draw.ellipse((margin, margin, side - margin, side - margin), fill=255)
    draw.ellipse((margin + thickness, margin + thickness, side - margin - thickness, side - margin - thickness), fill=0)
    return mask, draw


def drawAddAndDelete(folder):
    for name, vertical in (("add_w64.png", True), ("del_w64.png", False)):
        mask, side = glyphCanvas(64)
        stroke = side * 0.085
        mask, draw = ringedGlyph(side, stroke)
        arm = side * 0.24
        centre = side / 2
        draw.rounded_rectangle((centre - arm, centre - stroke / 2, centre + arm, centre + stroke / 2),
                               radius=stroke / 2, fill=255)
        if vertical:
            draw.rounded_rectangle((centre - stroke / 2, centre - arm, centre + stroke / 2, centre + arm),
                                   radius=stroke / 2, fill=255)
        save(finishGlyph(mask, 64), folder, name)


def chevron(draw, side, pointingRight, stroke):
    """A chevron as two capsules meeting at the tip."""
    centre = side / 2
    reach = side * 0.17
    height = side * 0.24
    tipX = centre + reach / 2 if pointingRight else centre - reach / 2
    tailX = centre - reach / 2 if pointingRight else centre + reach / 2
    for endY in (centre - height, centre + height):
        capsule(draw, (tailX, endY), (tipX, centre), stroke)


def capsule(draw, start, end, stroke):
    draw.line((start, end), fill=255, width=int(stroke))
    for x, y in (start, end):
        draw.ellipse((x - stroke / 2, y - stroke / 2, x + stroke / 2, y + stroke / 2), fill=255)


def drawArrows(folder):
    for name, pointingRight in (("arrow_left_w128.png", False), ("arrow_right_w128.png", True)):
        mask, side = glyphCanvas(128)
        stroke = side * 0.085
        mask, draw = ringedGlyph(side, stroke)
        chevron(draw, side, pointingRight, stroke)
        save(finishGlyph(mask, 128), folder, name)


def drawCancel(folder):
    mask, side = glyphCanvas(128)
    stroke = side * 0.085
    mask, draw = ringedGlyph(side, stroke)
    centre = side / 2
    arm = side * 0.17
    capsule(draw, (centre - arm, centre - arm), (centre + arm, centre + arm), stroke)
    capsule(draw, (centre - arm, centre + arm), (centre + arm, centre - arm), stroke)
    save(finishGlyph(mask, 128), folder, "cancel_w128.png")


def gear(draw, centre, outerRadius, rootRadius, holeRadius, teeth, phase):
    """A gear with tapered teeth and a round hole."""
    pitch = 2 * math.pi / teeth
    profile = ((rootRadius, -0.5), (rootRadius, -0.27), (outerRadius, -0.14), (outerRadius, 0.14), (rootRadius, 0.27))
    points = []
    for tooth in range(teeth):
        middle = phase + tooth * pitch
        for radius, fraction in profile:
            angle = middle + fraction * pitch
            points.append((centre[0] + radius * math.cos(angle), centre[1] + radius * math.sin(angle)))
    draw.polygon(points, fill=255)
    draw.ellipse((centre[0] - holeRadius, centre[1] - holeRadius, centre[0] + holeRadius, centre[1] + holeRadius), fill=0)


def drawGears(folder):
    mask, side = glyphCanvas(128)
    draw = ImageDraw.Draw(mask)
    gear(draw, (side * 0.40, side * 0.40), side * 0.34, side * 0.265, side * 0.12, 10, 0.0)
    # The small gear sits in a gap of the large one, as meshing gears do.
    clearance = Image.new("L", mask.size, 0)
    gear(ImageDraw.Draw(clearance), (side * 0.76, side * 0.76), side * 0.235, side * 0.19, 0, 8, 0.28)
    mask.paste(0, (0, 0), clearance.filter(ImageFilter.MaxFilter(2 * int(side * 0.02) + 1)))
    gear(draw, (side * 0.76, side * 0.76), side * 0.21, side * 0.165, side * 0.075, 8, 0.28)
    save(finishGlyph(mask, 128), folder, "gears_w128.png")


# --------------------------------------------------------------------------------------------
# Product icon

def drawProductIcon(folder):
    finalSize = ICON_SIZE
    supersampling = 2
    side = finalSize * supersampling
    size = (side, side)

    tile = roundedMask(size, (side * 0.04, side * 0.04, side * 0.96, side * 0.96), side * 0.2)
    icon = Image.new("RGBA", size, (0, 0, 0, 0))
    icon.paste(Image.new("RGBA", size, (0, 0, 0, 255)), (0, 0), shadowFromMask(tile, side * 0.015, (0, int(side * 0.01)), 0.6))

    face = verticalGradient(size, (44, 40, 46), (16, 15, 18))
    face = applyTexture(face, brushedNoise(size, 400, 0.10, grain=0.0))
    glow = Image.new("L", size, 0)
    ImageDraw.Draw(glow).ellipse((side * 0.15, side * 0.1, side * 0.95, side * 0.9), fill=90)
    glow = glow.filter(ImageFilter.GaussianBlur(side * 0.1))
    face.paste(Image.new("RGB", size, (110, 82, 40)), (0, 0), glow)
    icon.paste(face.convert("RGBA"), (0, 0), tile)

    rim = Image.new("L", size, 0)
    ImageDraw.Draw(rim).rounded_rectangle((side * 0.04, side * 0.04, side * 0.96, side * 0.96), radius=side * 0.2,
                                          outline=255, width=int(side * 0.008))
    icon.paste(brassFill(size, 70).convert("RGBA"), (0, 0), rim)

    bell = drawBell(size, (side * 0.1, side * 0.19, side * 0.9, side * 0.75), angle=-22)
    bellShadow = shadowFromMask(bell.getchannel("A"), side * 0.02, (int(side * 0.015), int(side * 0.03)), 0.7)
    icon.paste(Image.new("RGBA", size, (0, 0, 0, 255)), (0, 0), ImageChops.multiply(bellShadow, tile))
    icon.alpha_composite(bell)

    save(downscale(icon, (finalSize, finalSize)), folder, "Corvane_icon1024.png", palette=True)


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(skin_layout.REPOSITORY, "resources")
    os.makedirs(folder, exist_ok=True)
    drawBackground(folder)
    drawMenu(folder)
    drawAddAndDelete(folder)
    drawArrows(folder)
    drawGears(folder)
    drawCancel(folder)
    drawProductIcon(folder)


if __name__ == "__main__":
    main()
