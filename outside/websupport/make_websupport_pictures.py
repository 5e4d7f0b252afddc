#!/usr/bin/env python3
"""Writes the pictures of the web-support resource DLL as bare DIBs (header,
colour table, rows): web1100.dib, the page's banner (8 bits per pixel with
its own 256-colour table), and web1003.dib, the support mark (24 bits per
pixel, magenta where the page shows through). Run it after changing them."""

import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def header(width, height, bpp, colours):
    stride = ((width * bpp + 31) // 32) * 4
    return struct.pack("<IiiHHIIiiII", 40, width, height, 1, bpp, 0, stride * height, 2835, 2835,
                       colours, 0), stride


def banner():
    """A blue-to-teal gradient band with a white globe outline and grid."""
    width, height = 200, 60
    palette = []
    for i in range(256):
        t = i / 255.0
        palette.append((int(20 + 10 * t), int(60 + 120 * t), int(150 + 60 * t)))
    palette[255] = (255, 255, 255)
    palette[254] = (250, 200, 40)
    head, stride = header(width, height, 8, 0)
    rows = b""
    cx, cy, r = 34, 30, 22
    for y in range(height):  # bottom-up
        yy = height - 1 - y
        row = bytearray()
        for x in range(width):
            v = min(253, int(x * 253 / (width - 1)))
            d2 = (x - cx) ** 2 + (yy - cy) ** 2
            if abs(d2 - r * r) < r * 1.6:
                v = 255
            elif d2 < r * r and (abs(x - cx) in (0, 11) or yy in (cy - 11, cy, cy + 11)):
                v = 255
            elif 70 <= x <= 190 and yy in (22, 23, 36, 37) and x % 6 < 4:
                v = 254
            row.append(v)
        row += b"\0" * (stride - width)
        rows += bytes(row)
    pal = b"".join(struct.pack("BBBB", b, g, r, 0) for r, g, b in palette)
    return head + pal + rows


def mark():
    """A question mark in a yellow disc on magenta."""
    width = height = 24
    head, stride = header(width, height, 24, 0)
    rows = b""
    for y in range(height):
        yy = height - 1 - y
        row = bytearray()
        for x in range(width):
            d2 = (x - 11.5) ** 2 + (yy - 11.5) ** 2
            if d2 > 11.5 ** 2:
                px = (255, 0, 255)
            elif d2 > 10 ** 2:
                px = (120, 80, 0)
            else:
                px = (250, 210, 40)
                q = ((8 <= x <= 15 and yy in (5, 6)) or (x in (14, 15) and 5 <= yy <= 10) or
                     (10 <= x <= 15 and yy in (10, 11)) or (x in (10, 11) and 10 <= yy <= 15) or
                     (x in (10, 11) and yy in (17, 18)))
                if q:
                    px = (30, 30, 90)
            row += bytes((px[2], px[1], px[0]))
        row += b"\0" * (stride - width * 3)
        rows += bytes(row)
    return head + rows


def main():
    with open(os.path.join(HERE, "web1100.dib"), "wb") as f:
        f.write(banner())
    with open(os.path.join(HERE, "web1003.dib"), "wb") as f:
        f.write(mark())


if __name__ == "__main__":
    main()
