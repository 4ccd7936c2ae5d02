#!/usr/bin/env python3
"""Draws the toolbar images: eleven 30x20 images for the main toolbar and
five 40x30 images for the document window's toolbar, one PNG per button in
toolbar/ beside this script. Shapes are drawn at four times the size with hard
edges and averaged down, which gives smooth edges with a transparent ground.
Only the standard library is used."""

import math
import os
import struct
import zlib

SCALE = 4

INK = (60, 64, 72)
PAPER = (252, 252, 250)
BLUE = (52, 104, 178)
RED = (190, 58, 50)
GREEN = (52, 138, 82)
GOLD = (226, 178, 60)
GREY = (132, 138, 146)
PURPLE = (120, 40, 120)


class Icon:
    def __init__(self, width, height):
        self.width = width
        self.height = height
        w, h = width * SCALE, height * SCALE
        self.px = [[None] * w for _ in range(h)]

    def _fill(self, inside, colour, box):
        x0, y0, x1, y1 = (int(math.floor(v * SCALE)) for v in box)
        for y in range(max(0, y0), min(self.height * SCALE, y1 + 1)):
            for x in range(max(0, x0), min(self.width * SCALE, x1 + 1)):
                if inside((x + 0.5) / SCALE, (y + 0.5) / SCALE):
                    self.px[y][x] = colour

    def rect(self, x0, y0, x1, y1, colour):
        self._fill(lambda x, y: x0 <= x < x1 and y0 <= y < y1, colour, (x0, y0, x1, y1))

    def frame(self, x0, y0, x1, y1, fill, edge=INK, width=1.0):
        self.rect(x0, y0, x1, y1, edge)
        self.rect(x0 + width, y0 + width, x1 - width, y1 - width, fill)

    def disc(self, cx, cy, r, colour):
        self._fill(lambda x, y: math.hypot(x - cx, y - cy) <= r, colour,
                   (cx - r, cy - r, cx + r, cy + r))

    def ring(self, cx, cy, r, width, colour):
        self._fill(lambda x, y: abs(math.hypot(x - cx, y - cy) - r) <= width / 2, colour,
                   (cx - r - width, cy - r - width, cx + r + width, cy + r + width))

    def line(self, ax, ay, bx, by, width, colour):
        dx, dy = bx - ax, by - ay
        length2 = dx * dx + dy * dy or 1.0

        def inside(x, y):
            t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / length2))
            return math.hypot(x - ax - t * dx, y - ay - t * dy) <= width / 2

        pad = width
        self._fill(inside, colour,
                   (min(ax, bx) - pad, min(ay, by) - pad, max(ax, bx) + pad, max(ay, by) + pad))

    def polygon(self, points, colour):
        def inside(x, y):
            result = False
            j = len(points) - 1
            for i, (xi, yi) in enumerate(points):
                xj, yj = points[j]
                if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                    result = not result
                j = i
            return result

        xs = [p[0] for p in points]
        ys = [p[1] for p in points]
        self._fill(inside, colour, (min(xs), min(ys), max(xs), max(ys)))

    def arrow(self, x0, x1, y, colour, width=2.0, head=3.5):
        self.line(x0, y, x1 - head, y, width, colour)
        self.polygon([(x1 - head * 1.4, y - head), (x1, y), (x1 - head * 1.4, y + head)], colour)

    def png(self, path):
        rows = []
        for y in range(self.height):
            row = bytearray(b"\x00")
            for x in range(self.width):
                r = g = b = a = 0
                for sy in range(SCALE):
                    for sx in range(SCALE):
                        c = self.px[y * SCALE + sy][x * SCALE + sx]
                        if c is not None:
                            r += c[0]
                            g += c[1]
                            b += c[2]
                            a += 1
                if a:
                    row += bytes((r // a, g // a, b // a, 255 * a // (SCALE * SCALE)))
                else:
                    row += bytes(4)
            rows.append(bytes(row))

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 6, 0, 0, 0)
        with open(path, "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
                    + chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b""))


def page(icon, x0, y0, x1, y1, fold=4.0, lines=True):
    icon.polygon([(x0, y0), (x1 - fold, y0), (x1, y0 + fold), (x1, y1), (x0, y1)], INK)
    icon.polygon([(x0 + 1, y0 + 1), (x1 - fold - 0.4, y0 + 1), (x1 - 1, y0 + fold + 0.4),
                  (x1 - 1, y1 - 1), (x0 + 1, y1 - 1)], PAPER)
    icon.polygon([(x1 - fold, y0), (x1 - fold, y0 + fold), (x1, y0 + fold)], INK)
    if lines:
        y = y0 + fold + 2
        while y < y1 - 2:
            icon.rect(x0 + 2.5, y, x1 - 2.5, y + 0.9, GREY)
            y += 2.5


# Main toolbar, 30x20; the drawings keep to the middle 22 pixels.
def new(i):
    page(i, 9, 2, 21, 18, lines=False)
    i.disc(20, 15, 3.2, GOLD)
    i.line(20, 12.8, 20, 17.2, 1.2, PAPER)
    i.line(17.8, 15, 22.2, 15, 1.2, PAPER)


def open_(i):
    i.polygon([(5, 5), (11, 5), (13, 7), (23, 7), (23, 17), (5, 17)], (170, 120, 30))
    i.polygon([(7.5, 9), (26, 9), (23, 17), (5, 17)], GOLD)


def save(i):
    i.frame(7, 2, 23, 18, BLUE, (30, 62, 120))
    i.rect(10, 3, 20, 8, PAPER)
    i.rect(17, 4, 19, 7, (30, 62, 120))
    i.rect(9.5, 11, 20.5, 17, (220, 226, 236))


def cut(i):
    i.line(11, 2, 18.5, 13, 1.6, GREY)
    i.line(19, 2, 11.5, 13, 1.6, GREY)
    i.ring(10.5, 15, 2.6, 1.5, RED)
    i.ring(19.5, 15, 2.6, 1.5, RED)


def copy(i):
    page(i, 6, 2, 17, 14, fold=3)
    page(i, 12, 6, 24, 18, fold=3)


def paste(i):
    i.frame(7, 3, 21, 18, (176, 126, 70), (110, 76, 40))
    i.rect(11, 2, 17, 5, GREY)
    page(i, 13, 7, 24, 19, fold=3)


def print_(i):
    i.frame(9, 2, 21, 9, PAPER)
    i.frame(5, 8, 25, 15, (190, 194, 200))
    i.disc(22, 10.5, 0.9, GREEN)
    i.frame(9, 12, 21, 18, PAPER)
    i.rect(11, 14, 19, 14.9, GREY)
    i.rect(11, 16, 17, 16.9, GREY)


def options(i):
    for y, knob in ((5, 18), (10, 11), (15, 15)):
        i.line(7, y, 23, y, 1.4, GREY)
        i.disc(knob, y, 2.4, BLUE)
        i.disc(knob, y, 1.1, PAPER)


def dictionary(i):
    i.polygon([(8, 3), (21, 3), (23, 5), (23, 18), (10, 18), (8, 16)], (120, 30, 28))
    i.rect(10, 15, 23, 18, PAPER)
    i.rect(10, 17.2, 23, 18, INK)
    i.polygon([(8, 3), (20, 3), (20, 15), (8, 15)], RED)
    i.rect(11, 6, 17, 7, GOLD)
    i.rect(11, 9, 15, 10, GOLD)


def batch(i):
    page(i, 4, 2, 13, 13, fold=3, lines=False)
    page(i, 6, 4, 15, 15, fold=3, lines=False)
    page(i, 8, 6, 17, 17, fold=3)
    i.arrow(17, 27, 11, GREEN, width=2.2, head=3.5)


def compare(i):
    i.frame(5, 2, 25, 18, PAPER)
    for n, y in enumerate((4.5, 7.5, 10.5, 13.5)):
        colour = PURPLE if n % 2 == 0 else GREEN
        i.rect(7.5, y, 22.5 if n % 2 == 0 else 19, y + 1.6, colour)


# Document window toolbar, 40x30: a language block, an arrow, a language block.
def english(i, x, y):
    i.frame(x, y, x + 13, y + 13, BLUE, (30, 62, 120))
    for k in range(3):
        i.rect(x + 3, y + 3.5 + 2.5 * k, x + 10, y + 4.6 + 2.5 * k, PAPER)
    i.rect(x + 3, y + 11, x + 7, y + 12.1, PAPER)


def chinese(i, x, y):
    i.frame(x, y, x + 13, y + 13, RED, (120, 30, 28))
    i.frame(x + 3, y + 3, x + 10, y + 10, RED, PAPER, 1.3)
    i.rect(x + 6, y + 2, x + 7.2, y + 11, PAPER)


def japanese(i, x, y):
    i.frame(x, y, x + 13, y + 13, GREEN, (28, 84, 48))
    i.ring(x + 6.5, y + 6.5, 3.3, 1.4, PAPER)
    i.line(x + 6.5, y + 2.5, x + 6.5, y + 10.5, 1.3, PAPER)


def direction(source, target):
    def draw(i):
        source(i, 3, 3)
        target(i, 24, 14)
        i.arrow(11, 27, 22, INK, width=1.8, head=3)
        i.line(11, 16, 11, 22, 1.8, INK)
    return draw


def other(i):
    i.frame(4, 4, 17, 17, (200, 204, 210), GREY)
    i.frame(23, 13, 36, 26, (200, 204, 210), GREY)
    i.arrow(12, 27, 22, INK, width=1.8, head=3)
    i.line(12, 17, 12, 22, 1.8, INK)
    for k in range(3):
        i.disc(7.5 + 3 * k, 10.5, 1.1, INK)


def view(i):
    i.frame(4, 4, 36, 26, PAPER)
    i.rect(4, 4, 36, 8, BLUE)
    i.rect(19.5, 8, 20.5, 26, INK)
    for k in range(4):
        i.rect(6.5, 11 + 3.5 * k, 17, 12.2 + 3.5 * k, GREY)
        i.rect(23, 11 + 3.5 * k, 33.5, 12.2 + 3.5 * k, GREY)


MAIN = [("new", new), ("open", open_), ("save", save), ("cut", cut), ("copy", copy),
        ("paste", paste), ("print", print_), ("options", options),
        ("dictionary", dictionary), ("batch", batch), ("compare", compare)]
WINDOW = [("hans-en", direction(chinese, english)), ("en-hans", direction(english, chinese)),
          ("ja-hans", direction(japanese, chinese)), ("other", other), ("view", view)]


def main():
    here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "toolbar")
    os.makedirs(here, exist_ok=True)
    for names, size in ((MAIN, (30, 20)), (WINDOW, (40, 30))):
        for name, draw in names:
            icon = Icon(*size)
            draw(icon)
            icon.png(os.path.join(here, name + ".png"))


if __name__ == "__main__":
    main()
