#!/usr/bin/env python3
"""Draws the pictures of the custom controls as 16-colour DIBs (bitmap
resources without a file header) into pictures/, and writes controls.rc.txt,
which puts them and the printer pictures' region tables into the dialog DLL.
Magenta is the transparent colour. Run it after changing a picture."""

import os
import struct

PALETTE = [
    (0, 0, 0), (64, 64, 64), (128, 128, 128), (192, 192, 192),
    (255, 255, 255), (255, 0, 255), (40, 80, 170), (150, 190, 235),
    (200, 40, 40), (40, 150, 60), (240, 210, 40), (40, 180, 200),
    (20, 30, 90), (235, 130, 30), (235, 225, 200), (20, 90, 40),
]
BLACK, DARK, GREY, LIGHT, WHITE, CLEAR, BLUE, SKY, RED, GREEN, YELLOW, CYAN, NAVY, ORANGE, BEIGE, PINE = range(16)


class Canvas:
    def __init__(self, w, h, fill=CLEAR):
        self.w, self.h = w, h
        self.px = [[fill] * w for _ in range(h)]

    def dot(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = c

    def rect(self, x0, y0, x1, y1, c):
        for y in range(y0, y1):
            for x in range(x0, x1):
                self.dot(x, y, c)

    def frame(self, x0, y0, x1, y1, c):
        for x in range(x0, x1):
            self.dot(x, y0, c)
            self.dot(x, y1 - 1, c)
        for y in range(y0, y1):
            self.dot(x0, y, c)
            self.dot(x1 - 1, y, c)

    def line(self, x0, y0, x1, y1, c):
        n = max(abs(x1 - x0), abs(y1 - y0), 1)
        for i in range(n + 1):
            self.dot(round(x0 + (x1 - x0) * i / n), round(y0 + (y1 - y0) * i / n), c)

    def polygon(self, pts, c, edge=None):
        # Even-odd fill at pixel centres.
        for y in range(self.h):
            yc = y + 0.5
            xs = []
            for i in range(len(pts)):
                (xa, ya), (xb, yb) = pts[i], pts[(i + 1) % len(pts)]
                if (ya <= yc) != (yb <= yc):
                    xs.append(xa + (yc - ya) * (xb - xa) / (yb - ya))
            xs.sort()
            for a, b in zip(xs[::2], xs[1::2]):
                for x in range(int(a + 0.5), int(b + 0.5)):
                    self.dot(x, y, c)
        if edge is not None:
            for i in range(len(pts)):
                (xa, ya), (xb, yb) = pts[i], pts[(i + 1) % len(pts)]
                self.line(xa, ya, xb, yb, edge)

    def dib(self):
        stride = (self.w * 4 + 31) // 32 * 4
        rows = []
        for y in range(self.h - 1, -1, -1):  # bottom-up
            row = bytearray(stride)
            for x in range(self.w):
                row[x // 2] |= self.px[y][x] << (0 if x % 2 else 4)
            rows.append(bytes(row))
        header = struct.pack("<IiiHHIIiiII", 40, self.w, self.h, 1, 4, 0, stride * self.h,
                             3780, 3780, 16, 0)
        colours = b"".join(struct.pack("BBBB", b, g, r, 0) for r, g, b in PALETTE)
        return header + colours + b"".join(rows)


# Printer pictures. The device options page shows base + tray count
# (321-325, 391-395, 401-405, 411-415: a printer with 1 to 5 paper trays);
# the Setup page shows four of these IDs for its tray types (0: no optional
# tray, 1: optional trays, 8 and 9 the same with the front tray chosen) and
# clicks in their regions. Tray 1 fills region 1, trays 2 and 3 regions 2
# and 3, trays 4 and 5 lie below them; the pictures the Setup page shows for
# types 8 and 9 have the front tray's flap open, as region 1 of those types
# takes it in. Family A for every shipped model, family B for the compact
# body. Region 0 is a single point and covers nothing.
A_TRAY1 = [(34, 34), (47, 35), (47, 40), (85, 45), (87, 44), (89, 40), (106, 42), (106, 70), (34, 61)]
A_TRAY1_FRONT = [(37, 38), (47, 38), (47, 40), (85, 45), (89, 44), (89, 42), (102, 42), (106, 43),
                 (106, 67), (103, 71), (25, 61), (24, 56), (27, 53), (37, 54)]
A_TRAY2 = [(40, 74), (103, 83), (103, 96), (40, 87)]
A_TRAY3 = [(40, 98), (102, 107), (102, 126), (99, 126), (99, 125), (40, 116)]
A_TRAYS45 = [[(40, 119), (102, 128), (102, 138), (40, 129)], [(40, 131), (102, 140), (102, 150), (40, 141)]]
B_TRAY1 = [(79, 71), (92, 70), (94, 74), (115, 69), (115, 65), (120, 64), (120, 74), (119, 82),
           (81, 92), (79, 90)]
B_TRAY1_FRONT = [(79, 71), (92, 70), (94, 74), (115, 69), (115, 65), (120, 64), (120, 76), (127, 75),
                 (130, 78), (130, 80), (126, 83), (128, 85), (119, 86), (113, 86), (92, 92), (79, 91)]
B_TRAY2 = [(80, 99), (115, 89), (115, 97), (80, 108)]
B_TRAY3 = [(80, 113), (114, 102), (114, 113), (80, 126)]
B_TRAYS45 = [[(80, 129), (114, 118), (114, 126), (80, 137)], [(80, 141), (114, 130), (114, 138), (80, 149)]]
SOURCE_CODES = {1: 1, 2: 2, 3: 3}  # region -> tray number


def printer_a(trays, front, panel):
    """Family A with trays paper trays; front: the front tray's flap open."""
    bottom = 128 + 12 * max(0, trays - 3)
    c = Canvas(128, bottom + 8)
    c.polygon([(30, 20), (110, 28), (110, bottom), (36, bottom - 8)], LIGHT, DARK)
    c.polygon([(30, 20), (60, 8), (124, 14), (110, 28)], WHITE, DARK)  # lid
    c.polygon([(110, 28), (124, 14), (124, bottom - 12), (110, bottom)], GREY, DARK)  # side
    if panel:
        c.polygon([(88, 20), (104, 22), (100, 27), (84, 25)], NAVY, BLACK)
        c.dot(92, 23, GREEN)
    cassettes = [A_TRAY2, A_TRAY3] + A_TRAYS45
    for r in cassettes[:trays - 1]:
        c.polygon(r, WHITE, DARK)
        c.line(r[0][0] + 26, r[0][1] + 7, r[0][0] + 36, r[0][1] + 8, DARK)  # the handle
    c.polygon(A_TRAY1_FRONT if front else A_TRAY1, BEIGE, DARK)
    if front:
        c.polygon([(24, 56), (8, 62), (12, 66), (25, 61)], BEIGE, DARK)  # front tray flap
    return c


def printer_b(trays, front, panel):
    bottom = 130 + 12 * max(0, trays - 3)
    c = Canvas(150, bottom + 8)
    c.polygon([(70, 50), (125, 40), (125, bottom), (72, bottom + 2)], LIGHT, DARK)
    c.polygon([(70, 50), (95, 40), (145, 34), (125, 40)], WHITE, DARK)
    c.polygon([(125, 40), (145, 34), (145, bottom - 10), (125, bottom)], GREY, DARK)
    if panel:
        c.polygon([(100, 44), (118, 41), (118, 46), (100, 49)], NAVY, BLACK)
    cassettes = [B_TRAY2, B_TRAY3] + B_TRAYS45
    for r in cassettes[:trays - 1]:
        c.polygon(r, WHITE, DARK)
    c.polygon(B_TRAY1_FRONT if front else B_TRAY1, BEIGE, DARK)
    return c


def regions(family, tray_type):
    """The Setup page's regions of a tray type (its pictures' ID table)."""
    front = tray_type in (8, 9)
    if family == "A":
        out = [[(31, 34)], A_TRAY1_FRONT if front else A_TRAY1, A_TRAY2]
        if tray_type in (1, 9):
            out.append(A_TRAY3)
    else:
        out = [[(31, 34)], B_TRAY1_FRONT if front else B_TRAY1, B_TRAY2]
        if tray_type in (1, 9):
            out.append(B_TRAY3)
    return out


# Block letters of the maker's logo, 5 x 7 cells each.
LETTERS = {
    "V": ["X...X", "X...X", "X...X", "X...X", ".X.X.", ".X.X.", "..X.."],
    "Y": ["X...X", "X...X", ".X.X.", "..X..", "..X..", "..X..", "..X.."],
    "R": ["XXXX.", "X...X", "X...X", "XXXX.", "X.X..", "X..X.", "X...X"],
}


def about_logo(newer):
    """The About box's logo (1, the newer 4): "VYR" in white on a blue
    field (the newer one navy with a yellow stripe)."""
    w, h, cell = 100, 60, 4
    c = Canvas(w, h)
    c.rect(0, 0, w, h, NAVY if newer else BLUE)
    text_w = (3 * 5 + 2) * cell
    x0, y0 = (w - text_w) // 2, (h - 7 * cell) // 2
    for i, ch in enumerate("VYR"):
        for row, bits in enumerate(LETTERS[ch]):
            for col, bit in enumerate(bits):
                if bit == "X":
                    x = x0 + (i * 6 + col) * cell
                    y = y0 + row * cell
                    c.rect(x, y, x + cell, y + cell, WHITE)
    if newer:
        c.rect(0, h - max(2, h // 8), w, h, YELLOW)
    c.frame(0, 0, w, h, DARK)
    return c


# The picture bases: family A with and without the operation panel, then
# family B.
BASES = (("A", 320, True), ("A", 390, False), ("B", 400, True), ("B", 410, False))
# The Setup page's tray types by their place in a base's row: type: tray count.
SETUP_TYPES = {0: 1, 1: 2, 8: 4, 9: 5}  # panel pictures of family A and ...
SETUP_TYPES_SHIFTED = {0: 1, 1: 2, 8: 3, 9: 4}  # ... the other three rows


def region_table(regions):
    out = struct.pack("<H", len(regions))
    for i, pts in enumerate(regions):
        # Region 0 is the inert point, kept as a one-pixel triangle so every
        # entry is a polygon.
        if len(pts) == 1:
            (x, y), kind, value = pts[0], 0, 0
            pts = [(x, y), (x, y), (x, y)]
        else:
            kind, value = 1, SOURCE_CODES[i]
        out += struct.pack("<HHH", kind, value, len(pts))
        out += b"".join(struct.pack("<hh", x, y) for x, y in pts)
    return out


def page(landscape, colour, first):
    w, h = (56, 40) if landscape else (40, 56)
    c = Canvas(w, h, WHITE)
    c.frame(0, 0, w, h, GREY)
    ink = (BLUE if first else RED) if colour else (BLACK if first else DARK)
    accent = (ORANGE if first else GREEN) if colour else GREY
    c.rect(4, 4, w - 4, 9, ink)  # heading
    for y in range(12, h - 16, 4):
        c.rect(4, y, w - 4 - (y * 7) % 11, y + 2, GREY if colour else LIGHT)
    c.rect(4, h - 14, w // 2, h - 4, accent)  # a picture on the page
    c.polygon([(w // 2 + 3, h - 4), (w - 5, h - 4), (w - 9, h - 14)], accent if colour else DARK)
    return c


def orientation(landscape, turned):
    c = Canvas(32, 32)
    if landscape:
        c.rect(2, 8, 30, 26, WHITE)
        c.frame(2, 8, 30, 26, DARK)
    else:
        c.rect(7, 2, 25, 30, WHITE)
        c.frame(7, 2, 25, 30, DARK)
    # The letter A, upright or turned by half a turn.
    pts = [(12, 23), (16, 9), (20, 23)]
    if turned:
        pts = [(32 - x, 32 - y) for x, y in pts]
    c.line(*pts[0], *pts[1], NAVY)
    c.line(*pts[1], *pts[2], NAVY)
    cy = 18 if not turned else 14
    c.line(14, cy, 18, cy, NAVY)
    return c


def quality(level):
    # 20 draft ... 23 fine: a hill under a sun, drawn with its dots set the
    # closer the finer the quality.
    c = Canvas(32, 32, WHITE)
    c.frame(0, 0, 32, 32, DARK)
    gap = 3 - level  # 3 draft: every fourth dot ... 0 fine: every dot

    def ink(x, y):
        return gap == 0 or (x % (gap + 1) == 0 and y % (gap + 1) == 0) or \
            (gap == 1 and (x + y) % 2 == 0)

    for y in range(3, 12):
        for x in range(20, 29):
            if (x - 24) ** 2 + (y - 7) ** 2 <= 16 and ink(x, y):
                c.dot(x, y, ORANGE)
    for x in range(2, 30):
        top = 29 - (14 * (15 * 15 - (x - 13) ** 2)) // (15 * 15)
        for y in range(max(top, 2), 30):
            if ink(x, y):
                c.dot(x, y, BLUE)
    return c


def duplex(kind):
    # 120 one-sided, 121 long edge, 122 short edge.
    c = Canvas(40, 32)
    c.rect(4, 4, 24, 28, WHITE)
    c.frame(4, 4, 24, 28, DARK)
    if kind:
        c.rect(14, 2, 34, 26, SKY)
        c.frame(14, 2, 34, 26, DARK)
        if kind == 1:
            c.line(14, 4, 14, 24, NAVY)
            c.line(13, 4, 13, 24, NAVY)
        else:
            c.line(16, 2, 32, 2, NAVY)
            c.line(16, 3, 32, 3, NAVY)
    for y in (10, 14, 18):
        c.line(7, y, 11, y, GREY)
    return c


def logo(new):
    # 330 the maker's mark, 331 the newer one: slanted colour bands on a bar.
    c = Canvas(120, 22)
    c.rect(0, 3, 120, 19, NAVY if not new else BLUE)
    bands = (CYAN, RED, YELLOW) if not new else (SKY, ORANGE, GREEN)
    for i, colour in enumerate(bands):
        x = 8 + i * 12
        c.polygon([(x + 6, 3), (x + 14, 3), (x + 8, 19), (x, 19)], colour)
    for i in range(7):
        c.rect(52 + i * 9, 9, 58 + i * 9, 13, WHITE)
    return c


def truetype_download(outline):
    # 113 a letter sent as its outline, 114 the same letter sent as a bitmap.
    c = Canvas(64, 40)
    c.rect(2, 2, 62, 38, WHITE)
    c.frame(2, 2, 62, 38, DARK)
    outer = [(20, 34), (30, 6), (34, 6), (44, 34), (39, 34), (36, 25), (28, 25), (25, 34)]
    inner = [(29, 21), (32, 11), (35, 21)]
    if outline:
        c.polygon(outer, SKY, NAVY)
        c.polygon(inner, WHITE, NAVY)
    else:
        glyph = Canvas(64, 40, WHITE)
        glyph.polygon(outer, BLACK)
        glyph.polygon(inner, WHITE)
        for y in range(4, 36, 3):
            for x in range(4, 60, 3):
                if glyph.px[y + 1][x + 1] == BLACK:
                    c.rect(x, y, x + 3, y + 3, NAVY)
                    c.dot(x + 2, y + 2, BLUE)
    return c


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    folder = os.path.join(here, "pictures")
    os.makedirs(folder, exist_ok=True)
    lines = ["# Pictures of the custom controls and the region tables of the printer",
             "# pictures, in the dialog DLL. Written by make_control_pictures.py.",
             "language 0"]

    def put(rid, canvas):
        name = "bmp%d.dib" % rid
        with open(os.path.join(folder, name), "wb") as f:
            f.write(canvas.dib())
        lines.append('resource RT_BITMAP %d file "pictures/%s"' % (rid, name))

    for family, base, panel in BASES:
        draw = printer_a if family == "A" else printer_b
        types = SETUP_TYPES if base == 320 else SETUP_TYPES_SHIFTED
        by_count = {count: t for t, count in types.items()}
        for count in range(1, 6):
            rid = base + count
            tray_type = by_count.get(count)
            put(rid, draw(count, tray_type in (8, 9), panel))
            if tray_type is not None:
                lines.append("resource RT_RCDATA %d hex %s" %
                             (rid, region_table(regions(family, tray_type)).hex()))
    put(1, about_logo(False))
    put(4, about_logo(True))
    for rid, colour, first in ((340, True, True), (350, False, True), (360, True, False),
                               (370, False, False)):
        put(rid, page(False, colour, first))
        put(rid + 1, page(True, colour, first))
    for rid, landscape, turned in ((130, False, False), (133, False, True), (131, True, False),
                                   (132, True, True)):
        put(rid, orientation(landscape, turned))
    for kind in range(3):
        put(120 + kind, duplex(kind))
    put(113, truetype_download(True))
    put(114, truetype_download(False))
    for level in range(4):
        put(20 + level, quality(level))
    for rid in (330, 331):
        put(rid, logo(rid == 331))
    with open(os.path.join(here, "controls.rc.txt"), "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
