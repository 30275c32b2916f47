#!/usr/bin/env python3
"""Draws the program's toolbar and bar icons and its cursors and writes them
as 32-bit ICO and CUR files into resources/icons/, with resources/Icons.rc2
listing them.

Every icon is a few simple shapes (filled or stroked) on a 32 x 32 grid,
anti-aliased by sampling each pixel 4 x 4 times. The 16 x 16 icons use the
same grid, scaled down. Run it again after changing a drawing:

    python3 tools/make-icons.py
"""
import math
import os
import struct
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT_DIR = os.path.join(ROOT, "resources", "icons")

# Palette
INK = (55, 60, 72)
PAPER = (255, 255, 255)
BLUE = (45, 110, 200)
LBLUE = (150, 190, 240)
GREEN = (40, 160, 70)
LGREEN = (150, 215, 150)
RED = (210, 50, 50)
YELLOW = (250, 205, 70)
ORANGE = (240, 140, 40)
GREY = (150, 152, 162)
LGREY = (215, 218, 225)
BROWN = (160, 110, 60)
PURPLE = (140, 80, 190)
PINK = (240, 150, 170)
BLACK = (20, 20, 20)
STEEL = (105, 115, 132)

SS = 4  # samples per pixel along each axis


class Icon:
    def __init__(self, size):
        self.size = size
        self.scale = size / 32.0
        self.px = [[(0.0, 0.0, 0.0, 0.0) for _ in range(size)] for _ in range(size)]

    def fill(self, inside, color, box, alpha=1.0):
        """Blends colour over every pixel by the share of its samples that
        `inside(x, y)` (grid units) accepts; box = (x0, y0, x1, y1) bounds."""
        s = self.scale
        x0 = max(0, int(math.floor(box[0] * s)) - 1)
        y0 = max(0, int(math.floor(box[1] * s)) - 1)
        x1 = min(self.size, int(math.ceil(box[2] * s)) + 1)
        y1 = min(self.size, int(math.ceil(box[3] * s)) + 1)
        for py in range(y0, y1):
            for px in range(x0, x1):
                hits = 0
                for sy in range(SS):
                    for sx in range(SS):
                        gx = (px + (sx + 0.5) / SS) / s
                        gy = (py + (sy + 0.5) / SS) / s
                        if inside(gx, gy):
                            hits += 1
                if hits:
                    a = alpha * hits / (SS * SS)
                    r, g, b, da = self.px[py][px]
                    oa = a + da * (1 - a)
                    if oa > 0:
                        r = (color[0] * a + r * da * (1 - a)) / oa
                        g = (color[1] * a + g * da * (1 - a)) / oa
                        b = (color[2] * a + b * da * (1 - a)) / oa
                    self.px[py][px] = (r, g, b, oa)

    def erase_circle(self, cx, cy, r):
        """Makes the pixels inside the circle transparent again, by coverage."""
        s = self.scale
        for py in range(max(0, int((cy - r) * s) - 1), min(self.size, int((cy + r) * s) + 2)):
            for px in range(max(0, int((cx - r) * s) - 1), min(self.size, int((cx + r) * s) + 2)):
                hits = 0
                for sy in range(SS):
                    for sx in range(SS):
                        gx = (px + (sx + 0.5) / SS) / s
                        gy = (py + (sy + 0.5) / SS) / s
                        hits += (gx - cx) ** 2 + (gy - cy) ** 2 <= r * r
                r0, g0, b0, a0 = self.px[py][px]
                self.px[py][px] = (r0, g0, b0, a0 * (1 - hits / (SS * SS)))

    # Shapes, in grid units (0..32)
    def rect(self, x0, y0, x1, y1, color, alpha=1.0):
        self.fill(lambda x, y: x0 <= x < x1 and y0 <= y < y1, color, (x0, y0, x1, y1), alpha)

    def rrect(self, x0, y0, x1, y1, r, color, alpha=1.0):
        def inside(x, y):
            if not (x0 <= x < x1 and y0 <= y < y1):
                return False
            cx = min(max(x, x0 + r), x1 - r)
            cy = min(max(y, y0 + r), y1 - r)
            return (x - cx) ** 2 + (y - cy) ** 2 <= r * r

        self.fill(inside, color, (x0, y0, x1, y1), alpha)

    def ellipse(self, cx, cy, rx, ry, color, alpha=1.0):
        self.fill(lambda x, y: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1.0, color,
                  (cx - rx, cy - ry, cx + rx, cy + ry), alpha)

    def circle(self, cx, cy, r, color, alpha=1.0):
        self.ellipse(cx, cy, r, r, color, alpha)

    def ring(self, cx, cy, r, w, color, a0=None, a1=None, alpha=1.0):
        """A circle's outline of width w; a0..a1 (degrees, clockwise from the
        right, y down) keep only that arc."""

        def inside(x, y):
            d = math.hypot(x - cx, y - cy)
            if abs(d - r) > w / 2:
                return False
            if a0 is None:
                return True
            a = math.degrees(math.atan2(y - cy, x - cx)) % 360
            lo, hi = a0 % 360, a1 % 360
            return lo <= a <= hi if lo <= hi else (a >= lo or a <= hi)

        e = r + w
        self.fill(inside, color, (cx - e, cy - e, cx + e, cy + e), alpha)

    def poly(self, pts, color, alpha=1.0):
        def inside(x, y):
            c = False
            n = len(pts)
            for i in range(n):
                xa, ya = pts[i]
                xb, yb = pts[(i + 1) % n]
                if (ya > y) != (yb > y) and x < (xb - xa) * (y - ya) / (yb - ya) + xa:
                    c = not c
            return c

        xs = [p[0] for p in pts]
        ys = [p[1] for p in pts]
        self.fill(inside, color, (min(xs), min(ys), max(xs), max(ys)), alpha)

    def line(self, x0, y0, x1, y1, w, color, alpha=1.0, round_caps=True):
        dx, dy = x1 - x0, y1 - y0
        ll = dx * dx + dy * dy or 1e-9

        def inside(x, y):
            t = ((x - x0) * dx + (y - y0) * dy) / ll
            if not round_caps and (t < 0 or t > 1):
                return False
            t = min(1.0, max(0.0, t))
            return (x - x0 - t * dx) ** 2 + (y - y0 - t * dy) ** 2 <= (w / 2) ** 2

        e = w
        self.fill(inside, color, (min(x0, x1) - e, min(y0, y1) - e, max(x0, x1) + e, max(y0, y1) + e), alpha)

    def polyline(self, pts, w, color, closed=False, alpha=1.0):
        n = len(pts)
        for i in range(n if closed else n - 1):
            a, b = pts[i], pts[(i + 1) % n]
            self.line(a[0], a[1], b[0], b[1], w, color, alpha)

    def outline_rect(self, x0, y0, x1, y1, w, color):
        self.polyline([(x0, y0), (x1, y0), (x1, y1), (x0, y1)], w, color, closed=True)

    # Pieces used by several icons
    def page(self, x0, y0, x1, y1, fold=6):
        pts = [(x0, y0), (x1 - fold, y0), (x1, y0 + fold), (x1, y1), (x0, y1)]
        self.poly(pts, PAPER)
        self.polyline(pts, 1.5, INK, closed=True)
        self.poly([(x1 - fold, y0), (x1 - fold, y0 + fold), (x1, y0 + fold)], LGREY)
        self.polyline([(x1 - fold, y0), (x1 - fold, y0 + fold), (x1, y0 + fold)], 1.2, INK)

    def text_lines(self, x0, x1, y0, n, step=3.5, color=GREY):
        for i in range(n):
            self.line(x0, y0 + i * step, x1 - (i % 2) * 3, y0 + i * step, 1.3, color)

    def topic(self, x0, y0, x1, y1, color, lit=False):
        self.rrect(x0, y0, x1, y1, 2.5, INK)
        self.rrect(x0 + 1.2, y0 + 1.2, x1 - 1.2, y1 - 1.2, 1.5, color)
        if lit:
            self.rrect(x0 + 1.2, y0 + 1.2, x1 - 1.2, (y0 + y1) / 2, 1.5, PAPER, 0.35)

    def arrow(self, x0, y0, x1, y1, w, color, head=6):
        ang = math.atan2(y1 - y0, x1 - x0)
        bx, by = x1 - head * math.cos(ang), y1 - head * math.sin(ang)
        self.line(x0, y0, bx, by, w, color, round_caps=False)
        nx, ny = -math.sin(ang) * head * 0.75, math.cos(ang) * head * 0.75
        self.poly([(x1, y1), (bx + nx, by + ny), (bx - nx, by - ny)], color)

    def plus(self, cx, cy, r, w, color):
        self.line(cx - r, cy, cx + r, cy, w, color, round_caps=False)
        self.line(cx, cy - r, cx, cy + r, w, color, round_caps=False)

    def cross(self, cx, cy, r, w, color):
        self.line(cx - r, cy - r, cx + r, cy + r, w, color)
        self.line(cx - r, cy + r, cx + r, cy - r, w, color)

    def badge(self, cx, cy, r, color):
        self.circle(cx, cy, r + 1, PAPER)
        self.circle(cx, cy, r, color)

    def letter_a(self, x0, y0, x1, y1, color):
        w = x1 - x0
        sw = w * 0.22
        self.poly([(x0, y1), (x0 + w / 2 - sw / 2, y0), (x0 + w / 2 + sw / 2, y0), (x1, y1), (x1 - sw, y1),
                   (x0 + w / 2, y0 + (y1 - y0) * 0.28), (x0 + sw, y1)], color)
        hy = y0 + (y1 - y0) * 0.62
        self.rect(x0 + w * 0.28, hy, x1 - w * 0.28, hy + sw * 0.8, color)

    def star(self, r_out, r_in, w):
        """A yellow five-pointed star outlined in orange, centred in the icon."""
        pts = []
        for i in range(10):
            r = r_out if i % 2 == 0 else r_in
            a = math.radians(-90 + i * 36)
            pts.append((16 + r * math.cos(a), 17 + r * math.sin(a)))
        self.poly(pts, YELLOW)
        self.polyline(pts, w, ORANGE, closed=True)

    def magnifier(self):
        self.line(19, 19, 28, 28, 4.5, BROWN)
        self.circle(13, 13, 10, INK)
        self.circle(13, 13, 8.3, PAPER)
        self.circle(13, 13, 8.3, LBLUE, 0.5)

    def round_arrow(self, cx, cy, r, a0, a1, color, w=3.5, clockwise=True):
        self.ring(cx, cy, r, w, color, a0, a1)
        end = math.radians(a1 if clockwise else a0)
        ex, ey = cx + r * math.cos(end), cy + r * math.sin(end)
        # the head points along the circle's tangent
        t = end + (math.pi / 2 if clockwise else -math.pi / 2)
        tx, ty = math.cos(t), math.sin(t)
        nx, ny = math.cos(end), math.sin(end)
        h = 4.5
        self.poly([(ex + tx * h, ey + ty * h), (ex + nx * h, ey + ny * h), (ex - nx * h, ey - ny * h)], color)

    def image_bytes(self, mask_transparent):
        """The DIB of an ICO or CUR entry: the colour rows with their alpha,
        then the AND mask (for a cursor set where the pixel is fully
        transparent, for screens that draw it without the alpha)."""
        n = self.size
        rows = []
        mask_row = ((n + 31) // 32) * 4
        masks = []
        for y in range(n - 1, -1, -1):
            row = bytearray()
            mask = bytearray(mask_row)
            for x in range(n):
                r, g, b, a = self.px[y][x]
                alpha = int(round(a * 255))
                row += bytes((int(round(b)), int(round(g)), int(round(r)), alpha))
                if mask_transparent and alpha == 0:
                    mask[x // 8] |= 0x80 >> (x % 8)
            rows.append(bytes(row))
            masks.append(bytes(mask))
        xor = b"".join(rows)
        andmask = b"".join(masks)
        header = struct.pack("<IiiHHIIiiII", 40, n, 2 * n, 1, 32, 0, len(xor) + len(andmask), 0, 0, 0, 0)
        return header + xor + andmask

    def ico_bytes(self):
        image = self.image_bytes(False)
        n = self.size
        d = struct.pack("<HHH", 0, 1, 1)
        d += struct.pack("<BBBBHHII", n % 256, n % 256, 0, 0, 1, 32, len(image), 6 + 16)
        return d + image

    def cur_bytes(self, hot_x, hot_y):
        """A cursor file: type 2, and the hot spot where an icon has its
        planes and bit count."""
        image = self.image_bytes(True)
        n = self.size
        d = struct.pack("<HHH", 0, 2, 1)
        d += struct.pack("<BBBBHHII", n % 256, n % 256, 0, 0, hot_x, hot_y, len(image), 6 + 16)
        return d + image


ICONS = {}


def icon(res_id, name, size=32):
    def register(fn):
        ICONS[res_id] = (name, size, fn)
        return fn

    return register


# File page
@icon(132, "new")
def _(c):
    c.page(6, 3, 24, 29)
    c.text_lines(9, 20, 12, 4)
    c.badge(23, 23, 6, GREEN)
    c.plus(23, 23, 3.5, 2, PAPER)


@icon(134, "open")
def _(c):
    c.poly([(3, 8), (11, 8), (13, 11), (25, 11), (25, 26), (3, 26)], BROWN)
    c.poly([(3, 8), (11, 8), (13, 11), (25, 11), (25, 26), (3, 26)], YELLOW, 0.6)
    c.page(9, 5, 23, 20, fold=4)
    c.poly([(7, 15), (30, 15), (25, 27), (2, 27)], YELLOW)
    c.polyline([(7, 15), (30, 15), (25, 27), (2, 27)], 1.3, BROWN, closed=True)


@icon(137, "close")
def _(c):
    c.page(6, 3, 24, 29)
    c.text_lines(9, 20, 12, 4)
    c.badge(23, 23, 6, RED)
    c.cross(23, 23, 2.8, 2, PAPER)


@icon(136, "save")
def _(c):
    c.rrect(4, 4, 28, 28, 2.5, INK)
    c.rrect(5.5, 5.5, 26.5, 26.5, 1.5, BLUE)
    c.rect(9, 5.5, 23, 13, PAPER)
    c.rect(18, 7, 21, 12, INK)
    c.rrect(8, 17, 24, 26.5, 1, LGREY)
    c.text_lines(10, 22, 20, 2, step=3, color=GREY)


@icon(147, "import")
def _(c):
    c.page(11, 3, 28, 29)
    c.text_lines(15, 25, 12, 4)
    c.arrow(2, 16, 17, 16, 4, GREEN, head=7)


@icon(146, "export")
def _(c):
    c.page(4, 3, 21, 29)
    c.text_lines(7, 18, 12, 4)
    c.arrow(14, 16, 30, 16, 4, BLUE, head=7)


@icon(135, "print")
def _(c):
    c.page(9, 3, 23, 14, fold=3)
    c.rrect(3, 12, 29, 24, 3, INK)
    c.rrect(4.5, 13.5, 27.5, 22.5, 2, LGREY)
    c.circle(24, 16.5, 1.3, GREEN)
    c.rect(8, 20, 24, 29, PAPER)
    c.outline_rect(8, 20, 24, 29, 1.3, INK)
    c.text_lines(11, 21, 23, 2, step=3)


# Edit page
@icon(152, "undo")
def _(c):
    c.round_arrow(17, 18, 9, 200, 360 + 60, BLUE, w=4, clockwise=False)


@icon(151, "redo")
def _(c):
    c.round_arrow(15, 18, 9, 120, 340, BLUE, w=4, clockwise=True)


@icon(154, "cut")
def _(c):
    c.line(11, 4, 21, 20, 2.6, GREY)
    c.line(21, 4, 11, 20, 2.6, GREY)
    c.ring(10, 24, 4.2, 2.4, RED)
    c.ring(22, 24, 4.2, 2.4, RED)
    c.circle(16, 12, 1.2, INK)


@icon(153, "copy")
def _(c):
    c.page(4, 3, 19, 22, fold=4)
    c.text_lines(7, 15, 10, 3)
    c.page(13, 10, 28, 29, fold=4)
    c.text_lines(16, 24, 17, 3, color=BLUE)


@icon(155, "paste")
def _(c):
    c.rrect(4, 6, 24, 29, 2, BROWN)
    c.rrect(9, 3, 19, 9, 1.5, INK)
    c.rect(10.5, 4.5, 17.5, 7.5, LGREY)
    c.page(13, 12, 29, 30, fold=4)
    c.text_lines(16, 25, 19, 3, color=BLUE)


@icon(140, "delete")
def _(c):
    c.cross(16, 16, 9, 5.5, RED)


@icon(156, "clear")
def _(c):
    c.poly([(4, 21), (16, 9), (27, 20), (19, 28), (11, 28)], PINK)
    c.poly([(4, 21), (10, 15), (21, 26), (19, 28), (11, 28)], LBLUE)
    c.polyline([(4, 21), (16, 9), (27, 20), (19, 28), (11, 28)], 1.4, INK, closed=True)
    c.line(10, 15, 21, 26, 1.2, INK)
    c.line(20, 29, 30, 29, 1.4, GREY)


# Insert page: a topic and the new one beside it
def topics(c, new_at):
    c.topic(10, 12, 22, 20, LBLUE)
    x0, y0 = {"left": (0, 12), "right": (22, 12), "up": (10, 1), "down": (10, 23)}[new_at]
    if new_at in ("left", "right"):
        c.line(x0 + 5 if new_at == "left" else 22, 16, 10 if new_at == "left" else x0 + 5, 16, 1.4, INK)
        c.topic(x0, y0 + 1, x0 + 10, y0 + 7, ORANGE, lit=True)
    else:
        c.line(16, 12 if new_at == "up" else 20, 16, 9 if new_at == "up" else 23, 1.4, INK)
        c.topic(x0, y0, x0 + 12, y0 + 8, ORANGE, lit=True)


@icon(144, "insert_before")
def _(c):
    topics(c, "left")


@icon(139, "insert_after")
def _(c):
    topics(c, "right")


@icon(138, "insert_above")
def _(c):
    topics(c, "up")


@icon(141, "insert_below")
def _(c):
    topics(c, "down")


@icon(142, "floating")
def _(c):
    c.rrect(8, 12, 30, 24, 3, BLACK, 0.25)
    c.topic(4, 8, 26, 20, YELLOW, lit=True)
    c.line(9, 14, 21, 14, 1.5, INK)


@icon(161, "note")
def _(c):
    c.poly([(5, 4), (27, 4), (27, 22), (21, 28), (5, 28)], YELLOW)
    c.polyline([(5, 4), (27, 4), (27, 22), (21, 28), (5, 28)], 1.4, BROWN, closed=True)
    c.poly([(21, 28), (21, 22), (27, 22)], ORANGE)
    c.text_lines(9, 23, 10, 4, color=BROWN)


@icon(157, "boundary")
def _(c):
    c.topic(8, 6, 22, 13, LBLUE)
    c.topic(8, 19, 22, 26, LBLUE)
    c.rrect(3, 2, 29, 30, 5, ORANGE, 0.25)
    for x in range(4, 28, 5):
        c.line(x, 2.5, x + 2.5, 2.5, 1.4, ORANGE)
        c.line(x, 29.5, x + 2.5, 29.5, 1.4, ORANGE)
    for y in range(5, 27, 5):
        c.line(3, y, 3, y + 2.5, 1.4, ORANGE)
        c.line(29, y, 29, y + 2.5, 1.4, ORANGE)


@icon(490, "link")
def _(c):
    def link(cx, cy):
        c.line(cx - 4, cy + 4, cx + 4, cy - 4, 9, INK)
        c.line(cx - 4, cy + 4, cx + 4, cy - 4, 6, PAPER)
        c.line(cx - 4, cy + 4, cx + 4, cy - 4, 2.2, INK)

    c.line(7, 25, 15, 17, 9, BLUE)
    c.line(7, 25, 15, 17, 4.5, PAPER)
    c.line(17, 15, 25, 7, 9, BLUE)
    c.line(17, 15, 25, 7, 4.5, PAPER)
    c.line(12, 20, 20, 12, 2.5, BLUE)


@icon(487, "relation")
def _(c):
    c.topic(2, 20, 13, 28, LBLUE)
    c.topic(19, 4, 30, 12, LBLUE)
    pts = []
    for i in range(13):
        t = i / 12
        x = (1 - t) ** 2 * 8 + 2 * (1 - t) * t * 6 + t * t * 18
        y = (1 - t) ** 2 * 19 + 2 * (1 - t) * t * 5 + t * t * 8
        pts.append((x, y))
    c.polyline(pts[:-2], 1.8, RED)
    c.arrow(pts[-3][0], pts[-3][1], 19.5, 8, 1.8, RED, head=4.5)


@icon(158, "relation_straight")
def _(c):
    c.topic(2, 20, 13, 28, LBLUE)
    c.topic(19, 4, 30, 12, LBLUE)
    c.arrow(9, 19, 21, 12.5, 1.8, GREEN, head=5)
    c.line(9, 19, 5, 21, 1.8, GREEN)


@icon(178, "picture")
def _(c):
    c.rect(3, 5, 29, 27, INK)
    c.rect(5, 7, 27, 25, LBLUE)
    c.circle(21, 12, 3, YELLOW)
    c.poly([(5, 25), (13, 14), (19, 21), (22, 18), (27, 25)], GREEN)


@icon(486, "decoration")
def _(c):
    c.star(13, 5.5, 1.3)


# Format page
@icon(489, "font")
def _(c):
    c.letter_a(3, 5, 21, 27, INK)
    c.letter_a(18, 14, 29, 27, BLUE)


@icon(175, "text_colour")
def _(c):
    c.letter_a(6, 3, 26, 23, INK)


@icon(176, "line_colour")
def _(c):
    c.poly([(7, 25), (22, 6), (26, 10), (11, 29)], ORANGE)
    c.poly([(22, 6), (24, 3.5), (28.5, 7.5), (26, 10)], PINK)
    c.poly([(7, 25), (11, 29), (5, 31)], BROWN)
    c.polyline([(7, 25), (22, 6), (26, 10), (11, 29), (5, 31)], 1.2, INK, closed=True)


@icon(174, "grow_text")
def _(c):
    c.letter_a(2, 8, 20, 29, INK)
    c.arrow(26, 16, 26, 2, 3.5, GREEN, head=6)


@icon(171, "shrink_text")
def _(c):
    c.letter_a(4, 14, 17, 29, INK)
    c.arrow(25, 2, 25, 16, 3.5, RED, head=6)


@icon(173, "rounded_box")
def _(c):
    c.rrect(3, 7, 29, 25, 7, INK)
    c.rrect(5, 9, 27, 23, 5, LBLUE)


@icon(177, "underline")
def _(c):
    c.rect(8, 4, 12, 18, INK)
    c.rect(20, 4, 24, 18, INK)
    c.ring(16, 17, 6, 4, INK, 0, 180)
    c.rect(5, 26, 27, 29, BLUE)


def spread(c, on):
    c.topic(3, 12, 13, 20, ORANGE if on else LBLUE, lit=on)
    for y in (6, 16, 26):
        c.line(13, 16, 20, y, 1.5, INK)
        c.topic(20, y - 3.5, 30, y + 3.5, ORANGE if on else LGREY, lit=on)


@icon(421, "spread_off")
def _(c):
    spread(c, False)


@icon(488, "spread_on")
def _(c):
    spread(c, True)


@icon(423, "flash")
def _(c):
    c.poly([(18, 2), (6, 18), (15, 18), (12, 30), (26, 12), (17, 12), (21, 2)], YELLOW)
    c.polyline([(18, 2), (6, 18), (15, 18), (12, 30), (26, 12), (17, 12), (21, 2)], 1.3, ORANGE, closed=True)


@icon(422, "password")
def _(c):
    c.ring(16, 13, 6.5, 3, GREY, 180, 360)
    c.rect(8, 12, 10.5, 15, GREY)
    c.rect(21.5, 12, 24, 15, GREY)
    c.rrect(5, 14, 27, 29, 2.5, ORANGE)
    c.rrect(5, 14, 27, 20, 2.5, YELLOW, 0.5)
    c.circle(16, 20.5, 2.3, INK)
    c.rect(15, 21, 17, 26, INK)


# Marker page
@icon(159, "markers")
def _(c):
    for (cx, cy, col) in ((9, 9, RED), (23, 9, GREEN), (9, 23, BLUE), (23, 23, ORANGE)):
        c.circle(cx, cy, 6.5, INK)
        c.circle(cx, cy, 5.2, col)
        c.circle(cx - 1.5, cy - 1.5, 2, PAPER, 0.5)


# View page
@icon(415, "transparent")
def _(c):
    c.rect(3, 3, 21, 21, BLUE)
    c.rect(11, 11, 29, 29, ORANGE, 0.6)
    c.outline_rect(11, 11, 29, 29, 1.3, INK)
    c.outline_rect(3, 3, 21, 21, 1.3, INK)


@icon(167, "full_screen")
def _(c):
    c.rect(8, 8, 24, 24, LBLUE)
    c.outline_rect(8, 8, 24, 24, 1.3, INK)
    for (x0, y0, x1, y1) in ((12, 12, 3, 3), (20, 12, 29, 3), (12, 20, 3, 29), (20, 20, 29, 29)):
        c.arrow(x0, y0, x1, y1, 2.5, BLUE, head=5.5)


@icon(163, "excerpt")
def _(c):
    c.page(4, 3, 24, 29)
    c.text_lines(7, 20, 10, 5)
    c.rect(7, 16, 21, 20, YELLOW, 0.7)
    c.poly([(20, 28), (28, 14), (31, 16), (23, 30)], GREEN)
    c.polyline([(20, 28), (28, 14), (31, 16), (23, 30)], 1.1, INK, closed=True)


@icon(169, "zoom_in")
def _(c):
    c.magnifier()
    c.plus(13, 13, 5, 2.5, BLUE)


@icon(170, "zoom_reset")
def _(c):
    c.magnifier()
    c.line(8.5, 11, 17.5, 11, 2.2, BLUE, round_caps=False)
    c.line(8.5, 15.5, 17.5, 15.5, 2.2, BLUE, round_caps=False)


@icon(168, "zoom_out")
def _(c):
    c.magnifier()
    c.line(8, 13, 18, 13, 2.5, BLUE, round_caps=False)


@icon(165, "stretch")
def _(c):
    c.topic(11, 11, 21, 21, LBLUE)
    c.arrow(11, 16, 1, 16, 3, GREEN, head=5.5)
    c.arrow(21, 16, 31, 16, 3, GREEN, head=5.5)
    c.arrow(16, 11, 16, 1, 3, GREEN, head=5.5)
    c.arrow(16, 21, 16, 31, 3, GREEN, head=5.5)


@icon(143, "comment")
def _(c):
    c.rrect(2, 4, 30, 22, 5, INK)
    c.poly([(8, 20), (8, 29), (17, 20)], INK)
    c.rrect(3.5, 5.5, 28.5, 20.5, 4, PAPER)
    c.poly([(9.5, 19.5), (9.5, 26), (15.5, 19.5)], PAPER)
    c.text_lines(8, 24, 10, 3, step=3.5, color=BLUE)


def bulb(c, lit):
    if lit:
        for a in range(0, 360, 45):
            r = math.radians(a)
            c.line(16 + 11 * math.cos(r), 13 + 11 * math.sin(r), 16 + 14.5 * math.cos(r), 13 + 14.5 * math.sin(r),
                   1.6, ORANGE)
    c.circle(16, 13, 8.5, INK)
    c.circle(16, 13, 7.2, YELLOW if lit else LGREY)
    c.poly([(11, 18), (21, 18), (19.5, 24), (12.5, 24)], YELLOW if lit else LGREY)
    c.rect(12, 23, 20, 29, GREY)
    c.line(12, 25, 20, 25, 1, INK)
    c.line(12, 27.5, 20, 27.5, 1, INK)


@icon(485, "blink_on")
def _(c):
    bulb(c, True)


@icon(162, "blink_off")
def _(c):
    bulb(c, False)


@icon(402, "rearrange")
def _(c):
    c.topic(2, 13, 11, 19, ORANGE, lit=True)
    for y in (5, 16, 27):
        c.line(11, 16, 19, y, 1.4, INK)
        c.topic(19, y - 3, 30, y + 3, LBLUE)


@icon(164, "refresh")
def _(c):
    c.round_arrow(16, 16, 10, 200, 340, GREEN, w=3.5, clockwise=True)
    c.round_arrow(16, 16, 10, 20, 160, GREEN, w=3.5, clockwise=True)


@icon(420, "tools")
def _(c):
    c.line(7, 25, 18, 14, 5, STEEL)
    c.circle(21, 11, 7.5, STEEL)
    c.erase_circle(25, 7, 4.5)
    c.circle(7, 25, 1.3, INK)


# Help page
@icon(150, "manual")
def _(c):
    c.rrect(5, 3, 27, 29, 2, BLUE)
    c.rect(7, 25, 27, 29, PAPER)
    c.line(7, 25, 27, 25, 1.2, INK)
    c.rect(5, 3, 8, 29, INK, 0.35)
    c.ring(17.5, 11, 4, 2.6, PAPER, 180, 90 + 360)
    c.line(17.5, 15, 17.5, 18, 2.6, PAPER, round_caps=False)
    c.circle(17.5, 21.5, 1.5, PAPER)


# The full-screen bar's 16 x 16 buttons: light glyphs for a black bar
@icon(408, "fs_close", 16)
def _(c):
    c.cross(16, 16, 9, 5, PAPER)


@icon(409, "fs_restore", 16)
def _(c):
    c.outline_rect(11, 4, 28, 18, 3, LGREY)
    c.rect(4, 13, 21, 28, BLACK)
    c.outline_rect(4, 13, 21, 28, 3, PAPER)
    c.rect(4, 13, 21, 17, PAPER)


@icon(410, "fs_to_tray", 16)
def _(c):
    c.arrow(16, 3, 16, 22, 4.5, PAPER, head=9)
    c.rect(4, 25, 28, 29, PAPER)


def pin(c, pushed_in):
    if pushed_in:
        c.rect(10, 3, 22, 7, PAPER)
        c.rect(12, 6, 20, 18, LGREY)
        c.rect(7, 17, 25, 21, PAPER)
        c.line(16, 21, 16, 30, 2.5, PAPER)
    else:
        c.rect(3, 10, 7, 22, PAPER)
        c.rect(6, 12, 18, 20, LGREY)
        c.rect(17, 7, 21, 25, PAPER)
        c.line(21, 16, 30, 16, 2.5, PAPER)


@icon(411, "fs_pin_out", 16)
def _(c):
    pin(c, False)


@icon(412, "fs_pin_in", 16)
def _(c):
    pin(c, True)


# The 50 built-in markers, 16 x 16, in five categories of ten: numbers,
# signs, faces, progress and colours. Marker n has the resource id below.
def marker_id(n):
    runs = ((0, 16, 427), (17, 28, 445), (29, 29, 482), (30, 32, 458), (33, 38, 462), (39, 39, 481), (40, 49, 469))
    for first, last, rid in runs:
        if first <= n <= last:
            return rid + n - first
    raise ValueError(n)


SEGMENTS = {  # seven-segment digits: a b c d e f g
    "0": "abcdef", "1": "bc", "2": "abdeg", "3": "abcdg", "4": "bcfg",
    "5": "acdfg", "6": "acdefg", "7": "abc", "8": "abcdefg", "9": "abcdfg",
}


def digit(c, ch, x0, y0, x1, y1, w, color):
    ym = (y0 + y1) / 2
    seg = {
        "a": (x0, y0, x1, y0), "b": (x1, y0, x1, ym), "c": (x1, ym, x1, y1), "d": (x0, y1, x1, y1),
        "e": (x0, ym, x0, y1), "f": (x0, y0, x0, ym), "g": (x0, ym, x1, ym),
    }
    for s_ in SEGMENTS[ch]:
        c.line(*seg[s_], w, color)


NUMBER_COLOURS = [RED, ORANGE, (220, 180, 0), GREEN, (0, 150, 150), BLUE, PURPLE, PINK, BROWN, INK]


def number_marker(k):
    def draw(c):
        c.circle(16, 16, 15, NUMBER_COLOURS[k])
        text = str(k + 1)
        if len(text) == 1:
            digit(c, text, 11.5, 8.5, 20.5, 23.5, 3.4, PAPER)
        else:
            digit(c, text[0], 7.5, 9.5, 13, 22.5, 3, PAPER)
            digit(c, text[1], 17.5, 9.5, 24.5, 22.5, 3, PAPER)
    return draw


def sign_marker(k):
    def draw(c):
        if k == 0:  # done
            c.polyline([(5, 17), (13, 25), (27, 7)], 5, GREEN)
        elif k == 1:  # cross
            c.cross(16, 16, 10, 5, RED)
        elif k == 2:  # star
            c.star(15, 6.5, 1.5)
        elif k == 3:  # flag
            c.line(7, 3, 7, 30, 3, INK)
            c.poly([(8, 4), (27, 9), (8, 17)], RED)
        elif k == 4:  # question
            c.circle(16, 16, 15, BLUE)
            c.ring(16, 12, 5, 3.5, PAPER, 180, 90 + 360)
            c.line(16, 17, 16, 20, 3.5, PAPER, round_caps=False)
            c.circle(16, 25, 2.2, PAPER)
        elif k == 5:  # exclamation
            c.circle(16, 16, 15, ORANGE)
            c.line(16, 7, 16, 19, 4, PAPER)
            c.circle(16, 25, 2.4, PAPER)
        elif k == 6:  # plus
            c.circle(16, 16, 15, GREEN)
            c.plus(16, 16, 9, 4.5, PAPER)
        elif k == 7:  # minus
            c.circle(16, 16, 15, RED)
            c.line(7, 16, 25, 16, 4.5, PAPER, round_caps=False)
        elif k == 8:  # up
            c.arrow(16, 30, 16, 2, 6, GREEN, head=12)
        else:  # down
            c.arrow(16, 2, 16, 30, 6, RED, head=12)
    return draw


def face_marker(k):
    skin = [YELLOW, YELLOW, LBLUE, (240, 110, 90), YELLOW, YELLOW, YELLOW, YELLOW, LBLUE, YELLOW][k]

    def draw(c):
        c.circle(16, 16, 15, ORANGE if skin == YELLOW else INK)
        c.circle(16, 16, 13.3, skin)
        eyes = [(11, 12), (21, 12)]
        if k == 7:  # sunglasses
            c.rrect(6, 9, 15, 15, 2, INK)
            c.rrect(17, 9, 26, 15, 2, INK)
            c.line(14, 11, 18, 11, 1.5, INK)
        elif k == 5:  # wink
            c.circle(11, 12, 2, INK)
            c.line(18, 12, 24, 12, 2, INK)
        elif k == 9:  # sleepy
            c.line(8, 13, 14, 13, 2, INK)
            c.line(18, 13, 24, 13, 2, INK)
        else:
            for ex, ey in eyes:
                c.circle(ex, ey, 2.2, INK)
        if k in (0, 5, 7):  # smile
            c.ring(16, 16, 8, 2.2, INK, 30, 150)
        elif k == 1:  # laugh
            c.poly([(8, 18), (24, 18), (22, 23), (16, 26), (10, 23)], INK)
        elif k in (2, 8):  # sad, crying
            c.ring(16, 28, 7, 2.2, INK, 215, 325)
            if k == 8:
                c.ellipse(9, 19, 2, 3, BLUE)
        elif k == 3:  # angry
            c.line(7, 7, 13, 10, 2, INK)
            c.line(25, 7, 19, 10, 2, INK)
            c.line(10, 23, 22, 23, 2.2, INK)
        elif k == 4:  # surprised
            c.circle(16, 22, 3.5, INK)
        else:  # neutral, sleepy
            c.line(10, 22, 22, 22, 2.2, INK)
    return draw


def progress_marker(k):
    def draw(c):
        c.circle(16, 16, 15, BLUE)
        c.circle(16, 16, 13, PAPER)
        if k == 9:
            c.circle(16, 16, 13, GREEN)
            c.polyline([(9, 16), (14, 21), (23, 11)], 3.2, PAPER)
        elif k > 0:
            frac = k / 8.0
            pts = [(16, 16)]
            steps = max(2, int(32 * frac))
            for i in range(steps + 1):
                a = math.radians(-90 + 360 * frac * i / steps)
                pts.append((16 + 11 * math.cos(a), 16 + 11 * math.sin(a)))
            c.poly(pts, BLUE)
    return draw


FLAG_COLOURS = [RED, ORANGE, YELLOW, GREEN, (0, 170, 170), BLUE, PURPLE, PINK, BROWN, GREY]


def colour_marker(k):
    def draw(c):
        c.line(7, 3, 7, 30, 3, INK)
        c.poly([(8, 4), (28, 4), (23, 10.5), (28, 17), (8, 17)], FLAG_COLOURS[k])
        c.polyline([(8, 4), (28, 4), (23, 10.5), (28, 17), (8, 17)], 1.2, INK)
    return draw


MARKER_NAMES = ["number", "sign", "face", "progress", "colour"]
MARKER_MAKERS = [number_marker, sign_marker, face_marker, progress_marker, colour_marker]
for _n in range(50):
    _cat, _k = divmod(_n, 10)
    ICONS[marker_id(_n)] = ("marker_%s_%d" % (MARKER_NAMES[_cat], _k + 1), 16, MARKER_MAKERS[_cat](_k))


CURSORS = {}


def cursor(res_id, name, hot_spot):
    def register(fn):
        CURSORS[res_id] = (name, hot_spot, fn)
        return fn

    return register


# The colour popup's pointer over a swatch: a pipette whose tip, at the
# bottom left, is the hot spot.
@cursor(131, "pipette", (2, 29))
def _(c):
    c.line(3, 28, 19, 12, 6.5, BLACK)
    c.line(15, 8, 23, 16, 5.5, BLACK)
    c.circle(24, 7, 6, BLACK)
    c.line(3, 28, 19, 12, 3.5, PAPER)
    c.line(4.5, 26.5, 10, 21, 2, LBLUE)
    c.line(15.5, 8.5, 22.5, 15.5, 3, STEEL)
    c.circle(24, 7, 4.3, GREY)


def main():
    os.makedirs(OUT_DIR, exist_ok=True)
    lines = ["// Generated by tools/make-icons.py: the toolbar's and the bars' icons, the cursors.\n"]
    for res_id in sorted(ICONS):
        name, size, draw = ICONS[res_id]
        c = Icon(size)
        draw(c)
        file_name = "%d_%s.ico" % (res_id, name)
        with open(os.path.join(OUT_DIR, file_name), "wb") as f:
            f.write(c.ico_bytes())
        lines.append('%d ICON "resources/icons/%s"\n' % (res_id, file_name))
    for res_id in sorted(CURSORS):
        name, (hot_x, hot_y), draw = CURSORS[res_id]
        c = Icon(32)
        draw(c)
        file_name = "%d_%s.cur" % (res_id, name)
        with open(os.path.join(OUT_DIR, file_name), "wb") as f:
            f.write(c.cur_bytes(hot_x, hot_y))
        lines.append('%d CURSOR "resources/icons/%s"\n' % (res_id, file_name))
    with open(os.path.join(ROOT, "resources", "Icons.rc2"), "w") as f:
        f.writelines(lines)
    print("%d icons, %d cursors" % (len(ICONS), len(CURSORS)), file=sys.stderr)


if __name__ == "__main__":
    main()
