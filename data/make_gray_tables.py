#!/usr/bin/env python3
"""Writes VARNTBL.rc.txt, the resource source of the 18 gray tables; it
includes the resident-font table of make_resident_fonts.py.

A gray table is 321 little-endian 32-bit words:
  word 0        descriptor: bits 0-7 cell size in dots, bits 8-15 screen
                (1 dot mesh, 2 line), bits 16-23 variant (0 Low, 1 High,
                2 v), bits 24-31 format 1
  words 1-256   tone curve: for an ink demand v = 0..255 the dot coverage to
                place, 0..65535, compensating the dot gain of the screen
  words 257-320 inverse: for k = 0..63 the smallest demand whose coverage
                reaches k/63 of full ink

Dot gain follows G(a) = a + 4g a (1 - a): finer screens (small cells) gain
more, line screens a fifth less than dot screens. The variant sets the
target tone a^gamma: Low lightens the highlights (1.15), High darkens them
(0.90), v keeps the demand linear (1.00). The curve is G^-1 of the target, so
the printed tone follows the target. Run it again after changing the model.
"""

import math

CELLS = {4: 0.20, 6: 0.17, 8: 0.14, 12: 0.10, 16: 0.07}
GAMMA = {"Low": 1.15, "High": 0.90, "v": 1.00}
VARIANT = {"Low": 0, "High": 1, "v": 2}
# Table numbers 1..18 by name (the resource IDs).
TABLES = ["M4Low", "M6Low", "M8Low", "M8High", "M12High", "M16High", "M8v", "M12v", "M16v",
          "L4Low", "L6Low", "L8Low", "L8High", "L12High", "L16High", "L8v", "L12v", "L16v"]


def parse(name):
    screen = 1 if name[0] == "M" else 2
    digits = "".join(c for c in name[1:] if c.isdigit())
    return screen, int(digits), name[1 + len(digits):]


def inverse_gain(y, g):
    if g == 0:
        return y
    b = 1 + 4 * g
    return (b - math.sqrt(b * b - 16 * g * y)) / (8 * g)


def table(name):
    screen, cell, variant = parse(name)
    g = CELLS[cell] * (0.8 if screen == 2 else 1.0)
    gamma = GAMMA[variant]
    words = [cell | screen << 8 | VARIANT[variant] << 16 | 1 << 24]
    curve = []
    for v in range(256):
        target = (v / 255.0) ** gamma
        curve.append(int(round(inverse_gain(target, g) * 65535)))
    curve[0], curve[255] = 0, 65535
    for i in range(1, 256):
        curve[i] = max(curve[i], curve[i - 1])
    words += curve
    for k in range(64):
        need = math.ceil(k * 65535 / 63)
        words.append(next(v for v in range(256) if curve[v] >= need))
    assert len(words) == 321
    return words


def main():
    out = ["# The 18 gray tables (resource type 0x107, IDs 1-18), written by",
           "# make_gray_tables.py; see there for the layout. The resident-font",
           "# table follows from its own source.", "language 0"]
    for n, name in enumerate(TABLES, 1):
        data = b"".join(w.to_bytes(4, "little") for w in table(name))
        out.append(f"# gray{name}")
        hexs = data.hex()
        lines = [hexs[i:i + 96] for i in range(0, len(hexs), 96)]
        out.append(f"resource 0x107 {n} hex \\")
        out += [l + " \\" for l in lines[:-1]] + [lines[-1]]
    # The resident-font table shares the file (make_resident_fonts.py).
    out.append('include "residentfonts.rc.txt"')
    with open("VARNTBL.rc.txt", "w") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
