#!/usr/bin/env python3
"""Draws the about-box and splash pictures: two overlapping pages, one of
Latin lines and one of square glyph blocks, on a blue-green ground.
Writes about.png (480x300) and splash.png (480x260) beside this script.
Only the standard library is used, so the pictures can be redrawn anywhere."""

import math
import os
import struct
import zlib


def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


class Canvas:
    def __init__(self, width, height):
        self.width = width
        self.height = height
        self.pixels = [[(0, 0, 0)] * width for _ in range(height)]

    def blend(self, x, y, colour, alpha):
        if 0 <= x < self.width and 0 <= y < self.height and alpha > 0:
            self.pixels[y][x] = mix(self.pixels[y][x], colour, min(1.0, alpha))

    def gradient(self, top, bottom, y0=0, y1=None):
        y1 = self.height if y1 is None else y1
        for y in range(y0, y1):
            t = (y - y0) / max(1, y1 - y0 - 1)
            row = mix(top, bottom, t)
            for x in range(self.width):
                self.pixels[y][x] = row

    def rect(self, x0, y0, x1, y1, colour, alpha=1.0):
        for y in range(max(0, int(y0)), min(self.height, int(math.ceil(y1)))):
            for x in range(max(0, int(x0)), min(self.width, int(math.ceil(x1)))):
                # soft edges for fractional bounds
                cover = (min(x + 1, x1) - max(x, x0)) * (min(y + 1, y1) - max(y, y0))
                self.blend(x, y, colour, alpha * max(0.0, cover))

    def disc(self, cx, cy, r, colour, alpha=1.0):
        for y in range(int(cy - r - 1), int(cy + r + 2)):
            for x in range(int(cx - r - 1), int(cx + r + 2)):
                d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
                self.blend(x, y, colour, alpha * max(0.0, min(1.0, r - d + 0.5)))

    def ring(self, cx, cy, r, width, colour, alpha=1.0):
        for y in range(int(cy - r - width - 1), int(cy + r + width + 2)):
            for x in range(int(cx - r - width - 1), int(cx + r + width + 2)):
                d = abs(math.hypot(x + 0.5 - cx, y + 0.5 - cy) - r)
                self.blend(x, y, colour, alpha * max(0.0, min(1.0, width / 2 - d + 0.5)))

    def png(self, path):
        raw = b"".join(b"\x00" + bytes(c for px in row for c in px) for row in self.pixels)

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0)
        with open(path, "wb") as out:
            out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
                      chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def pages(canvas, x, y, scale):
    """Two sheets: Latin lines behind, glyph blocks in front, an arrow between."""
    w, h = 92 * scale, 116 * scale
    shadow = (10, 30, 50)
    canvas.rect(x + 5, y + 5, x + w + 5, y + h + 5, shadow, 0.25)
    canvas.rect(x, y, x + w, y + h, (250, 251, 246))
    for i in range(9):
        length = w - 24 * scale - (i * 37 % 5) * 6 * scale
        ly = y + 14 * scale + i * 11 * scale
        canvas.rect(x + 12 * scale, ly, x + 12 * scale + length, ly + 3 * scale, (60, 90, 120), 0.8)
    fx, fy = x + 58 * scale, y + 34 * scale
    canvas.rect(fx + 5, fy + 5, fx + w + 5, fy + h + 5, shadow, 0.3)
    canvas.rect(fx, fy, fx + w, fy + h, (255, 253, 240))
    for row in range(8):
        for col in range(6):
            if (row * 7 + col * 3) % 11 == 0:
                continue
            bx = fx + 12 * scale + col * 12 * scale
            by = fy + 12 * scale + row * 12 * scale
            canvas.rect(bx, by, bx + 8 * scale, by + 8 * scale, (150, 40, 60), 0.75)
    # the translation arrow, arcing from the first page to the second
    cx, cy, r = x + w * 0.78, y + h * 0.22, 30 * scale
    for step in range(60):
        a = math.pi * (1.05 + step / 60 * 0.85)
        canvas.disc(cx + r * math.cos(a), cy + r * math.sin(a), 2.2 * scale, (255, 196, 60))
    tip_a = math.pi * 1.9
    tx, ty = cx + r * math.cos(tip_a), cy + r * math.sin(tip_a)
    for k in range(8):
        canvas.disc(tx - k * 1.2 * scale, ty - (4 - k * 0.9) * scale, 1.8 * scale, (255, 196, 60))
        canvas.disc(tx - k * 1.2 * scale, ty + (4 - k * 0.9) * scale * 0.2, 1.8 * scale, (255, 196, 60))


def ground(canvas, height):
    canvas.gradient((18, 62, 110), (22, 128, 130), 0, height)
    for i, (cx, cy, r) in enumerate([(420, 30, 90), (360, 120, 40), (60, 200, 70), (250, -20, 60)]):
        canvas.ring(cx, cy, r, 3, (255, 255, 255), 0.10 + 0.03 * i)
        canvas.disc(cx, cy, r * 0.5, (255, 255, 255), 0.04)


def about(path):
    canvas = Canvas(480, 300)
    ground(canvas, 130)
    pages(canvas, 300, 14, 0.72)
    # a pale panel under the texts that the dialog paints over the picture
    canvas.gradient((244, 246, 242), (226, 234, 236), 130, 300)
    canvas.rect(0, 130, 480, 133, (255, 196, 60))
    canvas.png(path)


def splash(path):
    canvas = Canvas(480, 260)
    ground(canvas, 260)
    pages(canvas, 286, 40, 1.0)
    canvas.rect(0, 252, 480, 256, (255, 196, 60))
    canvas.png(path)


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    about(os.path.join(here, "about.png"))
    splash(os.path.join(here, "splash.png"))
