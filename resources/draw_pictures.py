#!/usr/bin/python3
"""Draws Tallymere's pictures: the window's banner and result field (at 1x and 2x), the report picture and the desktop icon."""
# Run by hand after changing the artwork (Debian's python3-pil); the build uses
# the committed files. Shapes are drawn at four times the size and scaled down,
# which smooths their edges without depending on PIL's anti-aliasing.

import math
import os

from PIL import Image, ImageDraw, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))
DIST = os.path.join(HERE, os.pardir, "dist")
SCALE = 4

FONT_DIR = "/usr/share/fonts/truetype/liberation"
BOLD = os.path.join(FONT_DIR, "LiberationSans-Bold.ttf")

# One palette for every picture, so the window, report and icon belong together.
PURPLE_TOP = (104, 64, 164)
PURPLE_BOTTOM = (48, 22, 92)
LAVENDER = (206, 190, 236)
LETTERING = (246, 242, 255)
GREEN = (58, 168, 92)
GREEN_LIGHT = (150, 214, 120)
GREEN_DARK = (30, 118, 66)
WHITE = (255, 255, 255)


def gradient(size, top, bottom, stops=None):
    """A vertical gradient; stops is a list of (fraction, colour) pairs."""
    width, height = size
    stops = stops or [(0.0, top), (1.0, bottom)]
    column = Image.new("RGB", (1, height))
    for y in range(height):
        f = y / max(height - 1, 1)
        for (f0, c0), (f1, c1) in zip(stops, stops[1:]):
            if f0 <= f <= f1:
                t = (f - f0) / (f1 - f0) if f1 > f0 else 0
                column.putpixel((0, y), tuple(round(a + (b - a) * t) for a, b in zip(c0, c1)))
                break
    return column.resize((width, height))


def wave(width, base, amplitude, periods, phase, bottom):
    """Polygon points under a sine curve from x = 0 to width, closed at y = bottom."""
    points = []
    steps = 120
    for i in range(steps + 1):
        x = width * i / steps
        y = base + amplitude * math.sin(2 * math.pi * periods * i / steps + phase)
        points.append((x, y))
    points += [(width, bottom), (0, bottom)]
    return points


def band(width, upper, lower):
    """Polygon between two curves given as functions of x."""
    steps = 120
    top = [(width * i / steps, upper(width * i / steps)) for i in range(steps + 1)]
    low = [(width * i / steps, lower(width * i / steps)) for i in reversed(range(steps + 1))]
    return top + low


def rotated_text(text, font, fill, tracking=0):
    """The text on a transparent layer, turned to read from bottom to top."""
    advance = [font.getlength(ch) + tracking for ch in text]
    width = math.ceil(sum(advance) - tracking)
    ascent, descent = font.getmetrics()
    layer = Image.new("RGBA", (width, ascent + descent), (0, 0, 0, 0))
    draw = ImageDraw.Draw(layer)
    x = 0
    for ch, step in zip(text, advance):
        draw.text((x, 0), ch, font=font, fill=fill)
        x += step
    return layer.rotate(90, expand=True)


def tally(draw, left, top, width, height, stroke, fill):
    """Four upright strokes crossed by a fifth: the tally mark of five."""
    def line(x0, y0, x1, y1):
        draw.line((x0, y0, x1, y1), fill=fill, width=stroke)
        r = stroke / 2
        for x, y in ((x0, y0), (x1, y1)):
            draw.ellipse((x - r, y - r, x + r, y + r), fill=fill)

    inset = stroke
    gap = (width - 2 * inset) / 3.6
    for i in range(4):
        x = left + inset + 0.3 * gap + i * gap
        line(x, top + inset, x, top + height - inset)
    line(left + inset * 0.5, top + height * 0.78, left + width - inset * 0.5, top + height * 0.22)


def foot(draw, width, height, top):
    """The green and white curved shape that stands at the foot of a banner."""
    s = height - top
    draw.polygon(wave(width, top + 0.30 * s, 0.10 * s, 0.9, 0.6, height), fill=WHITE)
    draw.polygon(wave(width, top + 0.42 * s, 0.11 * s, 0.8, 2.4, height), fill=GREEN_LIGHT)
    draw.polygon(wave(width, top + 0.58 * s, 0.09 * s, 0.7, 3.6, height), fill=GREEN)
    draw.polygon(wave(width, top + 0.80 * s, 0.06 * s, 0.6, 4.6, height), fill=GREEN_DARK)


def banner(factor=1):
    """The window's banner: emblem at the top, the name rising from above the foot."""
    width, height = 60, 400
    w, h = width * SCALE, height * SCALE
    image = gradient((w, h), PURPLE_TOP, PURPLE_BOTTOM).convert("RGBA")
    draw = ImageDraw.Draw(image)
    # A thin light rule down the right edge separates the banner from the window.
    draw.rectangle((w - SCALE, 0, w, h), fill=LAVENDER)
    tally(draw, 12 * SCALE, 16 * SCALE, 34 * SCALE, 30 * SCALE, 3 * SCALE, LAVENDER)
    foot(draw, w, h, 318 * SCALE)
    font = ImageFont.truetype(BOLD, 34 * SCALE)
    name = rotated_text("Tallymere", font, LETTERING, SCALE)
    image.alpha_composite(name, ((w - name.width) // 2, 300 * SCALE - name.height))
    return image.convert("RGB").resize((width * factor, height * factor), Image.LANCZOS)


def report_picture():
    """The report's picture: the banner's look in a small upright card."""
    width, height = 120, 160
    w, h = width * SCALE, height * SCALE
    image = gradient((w, h), PURPLE_TOP, PURPLE_BOTTOM)
    draw = ImageDraw.Draw(image)
    tally(draw, 38 * SCALE, 16 * SCALE, 44 * SCALE, 38 * SCALE, 4 * SCALE, LAVENDER)
    font = ImageFont.truetype(BOLD, 21 * SCALE)
    name = "Tallymere"
    tw = draw.textlength(name, font=font)
    draw.text(((w - tw) / 2, 66 * SCALE), name, font=font, fill=LETTERING)
    foot(draw, w, h, 104 * SCALE)
    return image.resize((width, height), Image.LANCZOS)


def result_field(factor=1):
    """The field behind the result: a title on light purple, a green curve, a dark lower half."""
    width, height = 90, 100
    w, h = width * SCALE, height * SCALE
    stops = [(0.0, LAVENDER), (0.22, (178, 152, 222)), (0.48, (96, 58, 156)),
             (1.0, PURPLE_BOTTOM)]
    image = gradient((w, h), None, None, stops)
    draw = ImageDraw.Draw(image)
    # The green curve sweeps through the middle and ends before the number,
    # which lies from y = 56 to 97 and needs a dark ground for its white text.
    draw.polygon(band(w, lambda x: h * (0.36 + 0.07 * math.sin(2 * math.pi * x / w * 0.9 + 0.3)),
                      lambda x: h * (0.47 + 0.05 * math.sin(2 * math.pi * x / w * 0.9 + 0.9))),
                 fill=GREEN)
    draw.polygon(band(w, lambda x: h * (0.33 + 0.07 * math.sin(2 * math.pi * x / w * 0.9 + 0.3)),
                      lambda x: h * (0.36 + 0.07 * math.sin(2 * math.pi * x / w * 0.9 + 0.3))),
                 fill=GREEN_LIGHT)
    font = ImageFont.truetype(BOLD, round(12.5 * SCALE))
    title = "Sample Size"
    tw = draw.textlength(title, font=font)
    draw.text(((w - tw) / 2, 6 * SCALE), title, font=font, fill=(0, 0, 0))
    return image.resize((width * factor, height * factor), Image.LANCZOS)


def icon():
    """The desktop icon: a rounded purple tile with the emblem over the banner's foot."""
    size = 128
    w = size * SCALE
    tile = gradient((w, w), PURPLE_TOP, PURPLE_BOTTOM)
    draw = ImageDraw.Draw(tile)
    tally(draw, 26 * SCALE, 18 * SCALE, 76 * SCALE, 62 * SCALE, 9 * SCALE, LETTERING)
    foot(draw, w, w, 80 * SCALE)
    mask = Image.new("L", (w, w), 0)
    ImageDraw.Draw(mask).rounded_rectangle((4 * SCALE, 4 * SCALE, w - 4 * SCALE, w - 4 * SCALE),
                                           radius=22 * SCALE, fill=255)
    out = Image.new("RGBA", (w, w), (0, 0, 0, 0))
    out.paste(tile, (0, 0), mask)
    return out.resize((size, size), Image.LANCZOS)


def main():
    # The window's pictures also at twice the size, for screens that scale by
    # more than 1: the window loads those there instead of enlarging these.
    for factor, suffix in ((1, ""), (2, "@2x")):
        banner(factor).save(os.path.join(HERE, f"banner{suffix}.jpg"), quality=92)
        result_field(factor).save(os.path.join(HERE, f"result{suffix}.jpg"), quality=92)
    report_picture().save(os.path.join(HERE, "default.jpg"), quality=90)
    icon().save(os.path.join(DIST, "org.example.Tallymere.png"), optimize=True)


if __name__ == "__main__":
    main()
