#!/usr/bin/python3
"""Renders a panel of the embedded skin over its background picture: each control's rectangle,
its attached label where the framework would put it, and the editor's logo area on MAIN. Used to
check that no control sits on a busy part of the artwork.

Usage: /usr/bin/python3 tools/preview_skin.py [panel name] [output file]
       (defaults: MAIN, /tmp/corvane_preview_<panel>.png)
"""

import os
import sys

from PIL import Image, ImageDraw, ImageFont

import skin_layout

LABEL_FONT = ImageFont.truetype("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 13)
ID_FONT = ImageFont.truetype("/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed.ttf", 9)
LOGO_AREA = (872, 2, 1022, 52)


def colour(text, fallback):
    if not text:
        return fallback
    value = int("".join(c for c in text if c in "0123456789abcdefABCDEF")[-8:], 16)
    return ((value >> 16) & 255, (value >> 8) & 255, value & 255, 255)


def textWidth(text):
    return int(LABEL_FONT.getlength(text) + 0.5)


def render(panelName, outputPath):
    controls = skin_layout.readPanel(panelName)
    background = Image.open(os.path.join(skin_layout.REPOSITORY, "resources", "background.png")).convert("RGBA")
    overlay = Image.new("RGBA", background.size, (0, 0, 0, 0))
    draw = ImageDraw.Draw(overlay)

    if panelName == "MAIN":
        draw.rectangle(LOGO_AREA, outline=(120, 200, 255, 200))
        draw.text((LOGO_AREA[0] + 4, LOGO_AREA[1] + 2), "logo (editor)", font=ID_FONT, fill=(120, 200, 255, 220))

    for control in controls:
        picture = control.attributes.get("ButtonImage")
        if picture:
            glyph = Image.open(os.path.join(skin_layout.REPOSITORY, "resources", picture)).convert("RGBA")
            glyph = glyph.resize((control.width, control.height), Image.LANCZOS)
            opacity = float(control.attributes.get("Opacity", "1"))
            glyph.putalpha(glyph.getchannel("A").point(lambda v: int(v * opacity)))
            background.alpha_composite(glyph, (control.x, control.y))

        fill = (255, 255, 255, 24) if not control.restricted else (255, 80, 80, 24)
        draw.rectangle(control.rectangle, outline=(255, 255, 255, 150), fill=fill)
        draw.text((control.x + 3, control.y + 2), control.id or control.type, font=ID_FONT, fill=(255, 255, 255, 170))

        if control.type == "Group":
            draw.text((control.x + 8, control.y - 7), control.label, font=LABEL_FONT, fill=colour(control.labelColour, None))
        elif control.type == "Label" and control.text:
            draw.text((control.x + 2, control.y + 4), control.text, font=LABEL_FONT, fill=colour(control.attributes.get("Color"), None))

        labelBox = skin_layout.attachedLabelRectangle(control, textWidth)
        if labelBox is not None:
            draw.rectangle(labelBox, outline=(255, 220, 120, 90))
            draw.text((labelBox[0] + 5, (labelBox[1] + labelBox[3]) / 2), control.label, font=LABEL_FONT,
                      fill=colour(control.labelColour, None), anchor="lm")

    Image.alpha_composite(background, overlay).save(outputPath)
    print("wrote", outputPath)


def main():
    panelName = sys.argv[1] if len(sys.argv) > 1 else "MAIN"
    outputPath = sys.argv[2] if len(sys.argv) > 2 else "/tmp/corvane_preview_%s.png" % panelName.lower()
    render(panelName, outputPath)


if __name__ == "__main__":
    main()
