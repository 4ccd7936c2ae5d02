#!/usr/bin/env python3
"""Draws the application icon: on a blue rounded square, a white page of Latin
lines behind a cream page of red glyph blocks, with a gold arrow from the one
to the other. One description in a 256-unit square gives the SVG and every
PNG size of the hicolor theme (16 to 256 pixels), written below ../icons/.
The PNGs use the toolbar script's supersampling rasteriser. Only the standard
library is used."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_toolbar_icons import Icon  # noqa: E402

NAME = "org.velmoran.parlex"
SIZES = (16, 22, 24, 32, 48, 64, 128, 256)

GROUND = (28, 92, 150)
GROUND_LIGHT = (44, 122, 176)
EDGE = (18, 60, 104)
PAGE = (252, 252, 250)
CREAM = (255, 248, 228)
LINE = (96, 120, 146)
GLYPH = (176, 44, 56)
GOLD = (244, 184, 52)


def shapes(detailed):
    """The drawing as primitives in 256 units, back to front."""
    s = [("roundrect", 12, 12, 244, 244, 44, EDGE),
         ("roundrect", 18, 18, 238, 238, 39, GROUND),
         ("roundrect", 18, 18, 238, 128, 39, GROUND_LIGHT),
         ("rect", 18, 92, 238, 128, GROUND_LIGHT)]
    # the page of Latin lines
    s.append(("rect", 40, 40, 148, 184, PAGE))
    rows = (62, 82, 102, 122, 142, 162) if detailed else (66, 100, 134)
    lengths = (84, 70, 84, 56, 76, 40)
    for i, y in enumerate(rows):
        s.append(("rect", 54, y, 54 + lengths[i % len(lengths)], y + (9 if detailed else 14), LINE))
    # the page of glyph blocks, in front
    s.append(("rect", 104, 80, 224, 224, EDGE))
    s.append(("rect", 108, 84, 220, 220, CREAM))
    cells = 3 if detailed else 2
    step = 96 / cells
    for row in range(cells + (1 if detailed else 0)):
        for col in range(cells):
            x = 124 + col * step
            y = 100 + row * step * (0.78 if detailed else 1.0)
            if detailed and (row * 2 + col) % 5 == 3:
                continue
            s.append(("rect", x, y, x + step * 0.62, y + step * 0.5, GLYPH))
    # the arrow from the first page to the second
    s.append(("polyline", [(150, 46), (176, 40), (198, 48), (210, 62)], 12, GOLD))
    s.append(("polygon", [(194, 64), (226, 60), (212, 88)], GOLD))
    return s


def draw_png(size, path):
    icon = Icon(size, size)
    k = size / 256.0
    for shape in shapes(size >= 32):
        kind = shape[0]
        if kind == "rect":
            _, x0, y0, x1, y1, colour = shape
            icon.rect(x0 * k, y0 * k, x1 * k, y1 * k, colour)
        elif kind == "roundrect":
            _, x0, y0, x1, y1, r, colour = shape
            icon.rect((x0 + r) * k, y0 * k, (x1 - r) * k, y1 * k, colour)
            icon.rect(x0 * k, (y0 + r) * k, x1 * k, (y1 - r) * k, colour)
            for cx, cy in ((x0 + r, y0 + r), (x1 - r, y0 + r), (x0 + r, y1 - r), (x1 - r, y1 - r)):
                icon.disc(cx * k, cy * k, r * k, colour)
        elif kind == "polyline":
            _, points, width, colour = shape
            for (ax, ay), (bx, by) in zip(points, points[1:]):
                icon.line(ax * k, ay * k, bx * k, by * k, max(1.0, width * k), colour)
        elif kind == "polygon":
            _, points, colour = shape
            icon.polygon([(x * k, y * k) for x, y in points], colour)
    icon.png(path)


def hex_colour(colour):
    return "#%02x%02x%02x" % colour


def write_svg(path):
    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           '<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 256 256">']
    for shape in shapes(True):
        kind = shape[0]
        if kind in ("rect", "roundrect"):
            x0, y0, x1, y1 = shape[1:5]
            radius = ' rx="%g"' % shape[5] if kind == "roundrect" else ""
            out.append('  <rect x="%g" y="%g" width="%g" height="%g"%s fill="%s"/>'
                       % (x0, y0, x1 - x0, y1 - y0, radius, hex_colour(shape[-1])))
        elif kind == "polyline":
            _, points, width, colour = shape
            out.append('  <polyline points="%s" fill="none" stroke="%s" stroke-width="%g" '
                       'stroke-linecap="round" stroke-linejoin="round"/>'
                       % (" ".join("%g,%g" % p for p in points), hex_colour(colour), width))
        elif kind == "polygon":
            _, points, colour = shape
            out.append('  <polygon points="%s" fill="%s"/>'
                       % (" ".join("%g,%g" % p for p in points), hex_colour(colour)))
    out.append("</svg>")
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(out) + "\n")


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "icons", "hicolor")
    scalable = os.path.join(root, "scalable", "apps")
    os.makedirs(scalable, exist_ok=True)
    write_svg(os.path.join(scalable, NAME + ".svg"))
    for size in SIZES:
        folder = os.path.join(root, "%dx%d" % (size, size), "apps")
        os.makedirs(folder, exist_ok=True)
        draw_png(size, os.path.join(folder, NAME + ".png"))


if __name__ == "__main__":
    main()
