#!/usr/bin/env python3
"""Draws the pictures of the Image page and the overlay dialog as 16-colour
DIBs into pictures/ and writes page_pictures.rc.txt, which puts them into
the dialog DLL: the sample picture in colour (200), grey (210) and vivid
(221), the slider end pictures, the black-finish pictures and the overlay
dialog's add and remove arrows, and the conflict dialog's warning sign (294).
Run it after changing a picture."""

import os

from make_control_pictures import (BEIGE, BLACK, BLUE, CLEAR, DARK, GREEN, GREY, LIGHT, NAVY,
                                   ORANGE, PINE, RED, SKY, WHITE, YELLOW, Canvas)

# The grey each colour becomes in the monochrome sample.
GREY_OF = {SKY: LIGHT, BLUE: GREY, YELLOW: WHITE, ORANGE: LIGHT, GREEN: GREY, PINE: DARK,
           RED: GREY, BEIGE: LIGHT, NAVY: DARK}
# The stronger colour of the vivid sample.
VIVID_OF = {SKY: BLUE, GREEN: PINE, ORANGE: RED, BEIGE: ORANGE}


def sample(recolour=None):
    """A landscape: sky, sun, hills, a house and a tree."""
    c = Canvas(88, 64, SKY)
    c.polygon([(0, 40), (20, 30), (44, 38), (66, 28), (88, 36), (88, 64), (0, 64)], GREEN)
    c.polygon([(0, 52), (30, 46), (60, 50), (88, 44), (88, 64), (0, 64)], PINE)
    for y in range(6, 19):
        for x in range(64, 78):
            if (x - 70.5) ** 2 + (y - 12) ** 2 <= 36:
                c.dot(x, y, YELLOW)
    c.rect(16, 36, 34, 50, BEIGE)
    c.frame(16, 36, 34, 50, DARK)
    c.polygon([(14, 37), (25, 27), (36, 37)], RED, DARK)
    c.rect(23, 42, 28, 50, NAVY)
    c.rect(50, 38, 53, 50, DARK)
    for y in range(26, 40):
        for x in range(44, 60):
            if (x - 51.5) ** 2 + (y - 33) ** 2 <= 42:
                c.dot(x, y, PINE)
    c.frame(0, 0, 88, 64, DARK)
    if recolour:
        for row in c.px:
            for i, v in enumerate(row):
                row[i] = recolour.get(v, v)
    return c


def sun(big):
    c = Canvas(14, 14)
    r2 = 20 if big else 6
    for y in range(14):
        for x in range(14):
            d = (x - 6.5) ** 2 + (y - 6.5) ** 2
            if d <= r2:
                c.dot(x, y, YELLOW if big else GREY)
    if big:
        for x0, y0, x1, y1 in ((6, 0, 7, 1), (6, 12, 7, 13), (0, 6, 1, 7), (12, 6, 13, 7)):
            c.rect(x0, y0, x1 + 1, y1 + 1, ORANGE)
    return c


def contrast(high, colour):
    c = Canvas(14, 14, WHITE)
    c.frame(0, 0, 14, 14, DARK)
    left, right = (BLACK, WHITE) if high else (GREY, LIGHT)
    if colour and high:
        left = NAVY
    c.rect(1, 1, 7, 13, left)
    c.rect(7, 1, 13, 13, right)
    return c


def finish(matte):
    c = Canvas(40, 40, WHITE)
    c.frame(0, 0, 40, 40, GREY)
    c.rect(6, 8, 34, 32, DARK if matte else BLACK)
    if not matte:
        c.line(9, 11, 18, 11, GREY)  # a gloss line on the deep black
        c.line(9, 12, 14, 12, GREY)
    return c


def arrow(right):
    c = Canvas(16, 16)
    pts = [(4, 2), (12, 8), (4, 14)] if right else [(12, 2), (4, 8), (12, 14)]
    c.polygon(pts, NAVY)
    return c


def warning():
    """A yellow warning triangle with a black edge and an exclamation mark."""
    c = Canvas(32, 32)
    for y in range(2, 30):
        half = 1 + (y - 2) * 14 / 27  # half the row's width, about the middle at x = 16
        for x in range(32):
            d = abs(x + 0.5 - 16)
            if d <= half:
                c.dot(x, y, BLACK if d > half - 2.2 or y >= 28 else YELLOW)
    c.rect(14, 12, 18, 20, BLACK)
    c.rect(15, 20, 17, 22, BLACK)
    c.rect(14, 24, 18, 27, BLACK)
    return c


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    folder = os.path.join(here, "pictures")
    os.makedirs(folder, exist_ok=True)
    lines = ["# Pictures of the Image page and the overlay dialog, in the dialog DLL.",
             "# Written by make_page_pictures.py.",
             "language 0"]

    def put(rid, canvas):
        name = "bmp%d.dib" % rid
        with open(os.path.join(folder, name), "wb") as f:
            f.write(canvas.dib())
        lines.append('resource RT_BITMAP %d file "pictures/%s"' % (rid, name))

    put(200, sample())
    put(210, sample(GREY_OF))
    put(221, sample(VIVID_OF))
    put(15, sun(False))
    put(16, sun(True))
    put(17, contrast(False, False))
    put(18, contrast(True, False))
    put(24, contrast(False, True))
    put(25, contrast(True, True))
    put(292, finish(False))
    put(293, finish(True))
    put(290, arrow(True))
    put(291, arrow(False))
    put(294, warning())
    with open(os.path.join(here, "page_pictures.rc.txt"), "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
