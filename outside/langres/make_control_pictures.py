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


# Printer pictures and their tray regions, by tray type (0: two trays,
# 1: three trays, 8: two trays and the front tray, 9: three trays and the
# front tray); family A for every shipped model, family B for the compact
# body. Region 0 is a single point and covers nothing.
A_TRAY1 = [(34, 34), (47, 35), (47, 40), (85, 45), (87, 44), (89, 40), (106, 42), (106, 70), (34, 61)]
A_TRAY1_FRONT = [(37, 38), (47, 38), (47, 40), (85, 45), (89, 44), (89, 42), (102, 42), (106, 43),
                 (106, 67), (103, 71), (25, 61), (24, 56), (27, 53), (37, 54)]
A_TRAY2 = [(40, 74), (103, 83), (103, 96), (40, 87)]
A_TRAY3 = [(40, 98), (102, 107), (102, 126), (99, 126), (99, 125), (40, 116)]
B_TRAY1 = [(79, 71), (92, 70), (94, 74), (115, 69), (115, 65), (120, 64), (120, 74), (119, 82),
           (81, 92), (79, 90)]
B_TRAY1_FRONT = [(79, 71), (92, 70), (94, 74), (115, 69), (115, 65), (120, 64), (120, 76), (127, 75),
                 (130, 78), (130, 80), (126, 83), (128, 85), (119, 86), (113, 86), (92, 92), (79, 91)]
B_TRAY2 = [(80, 99), (115, 89), (115, 97), (80, 108)]
B_TRAY3 = [(80, 113), (114, 102), (114, 113), (80, 126)]
SOURCE_CODES = {1: 1, 2: 2, 3: 3}  # region -> tray number (region 1 is the top or front tray)


def printer_a(trays, front, panel):
    c = Canvas(128, 136)
    body = [(30, 20), (110, 28), (110, 128), (36, 120)]
    c.polygon(body, LIGHT, DARK)
    c.polygon([(30, 20), (60, 8), (124, 14), (110, 28)], WHITE, DARK)  # lid
    c.polygon([(110, 28), (124, 14), (124, 116), (110, 128)], GREY, DARK)  # side
    if panel:
        c.polygon([(88, 20), (104, 22), (100, 27), (84, 25)], NAVY, BLACK)
        c.dot(92, 23, GREEN)
    regions = [[(31, 34)], A_TRAY1_FRONT if front else A_TRAY1, A_TRAY2]
    if trays == 3:
        regions.append(A_TRAY3)
    for r in regions[1:]:
        c.polygon(r, WHITE, DARK)
    c.polygon(regions[1], BEIGE, DARK)
    if front:
        c.polygon([(24, 56), (8, 62), (12, 66), (25, 61)], BEIGE, DARK)  # front tray flap
    return c, regions


def printer_b(trays, front, panel):
    c = Canvas(150, 136)
    body = [(70, 50), (125, 40), (125, 130), (72, 132)]
    c.polygon(body, LIGHT, DARK)
    c.polygon([(70, 50), (95, 40), (145, 34), (125, 40)], WHITE, DARK)
    c.polygon([(125, 40), (145, 34), (145, 120), (125, 130)], GREY, DARK)
    if panel:
        c.polygon([(100, 44), (118, 41), (118, 46), (100, 49)], NAVY, BLACK)
    regions = [[(31, 34)], B_TRAY1_FRONT if front else B_TRAY1, B_TRAY2]
    if trays == 3:
        regions.append(B_TRAY3)
    for r in regions[1:]:
        c.polygon(r, WHITE, DARK)
    c.polygon(regions[1], BEIGE, DARK)
    return c, regions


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


PRINTERS = {
    # type: (trays, front tray), family A IDs (panel, none), family B IDs
    0: (2, False, (321, 391), (401, 411)),
    1: (3, False, (322, 392), (402, 412)),
    8: (2, True, (324, 393), (403, 413)),
    9: (3, True, (325, 394), (404, 414)),
}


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

    for tray_type, (trays, front, a_ids, b_ids) in sorted(PRINTERS.items()):
        for family, ids, draw in (("A", a_ids, printer_a), ("B", b_ids, printer_b)):
            for rid, panel in zip(ids, (True, False)):
                canvas, regions = draw(trays, front, panel)
                put(rid, canvas)
                hexdata = region_table(regions).hex()
                lines.append("resource RT_RCDATA %d hex %s" % (rid, hexdata))
    # The device options page shows base + tray count (321-325, 391-395,
    # 401-405, 411-415); the counts no Setup type covers show three trays.
    for rid, draw, panel in ((323, printer_a, True), (395, printer_a, False),
                             (405, printer_b, True), (415, printer_b, False)):
        put(rid, draw(3, False, panel)[0])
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
    for level in range(4):
        put(20 + level, quality(level))
    with open(os.path.join(here, "controls.rc.txt"), "w") as f:
        f.write("\n".join(lines) + "\n")


main()
