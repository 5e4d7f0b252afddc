#!/usr/bin/env python3
"""Writes residentfonts.rc.txt, the resident-font table of the printers
(resource type 272, ID 1), which VARNTBL.rc.txt includes: the driver's data
file VARNTBL.DLL carries it for every model whose model file says
ResidentFont=Yes.

Layout (little-endian): u32 record count n, u32 size s of the rest (the
resource is exactly s + 8 bytes), then n records of 52 bytes followed by
the NUL-terminated UTF-16 names. A record: u32 offset of its name from the
start of the records (0), u16 kind (6), u16 code page (10), u32 flags (16),
whose second byte holds 0x8 (may replace a TrueType family) and 0x1
(variable pitch); the other bytes are 0. A face named like a device font of
a model's [SUBSTTABLE] gets that row's TrueType family as its default
substitution.
"""

import struct

# name, kind, code page, may replace a TrueType family, variable pitch
FACES = [
    ("Helvetica", 1, 1252, True, True),
    ("Helvetica Narrow", 1, 1252, True, True),
    ("Times", 1, 1252, True, True),
    ("Courier", 1, 1252, True, False),
    ("Symbol", 2, 1252, True, True),
    ("Dingbats", 2, 1252, True, True),
    ("Vellora Gothic", 1, 1252, True, False),
    ("Vellora Line", 1, 1252, False, False),
    # A face of the Japanese code page: kept only where the system uses it.
    ("Vellora Mincho", 12, 932, True, False),
]

RECORD = 52


def table():
    names = b""
    offsets = []
    start = RECORD * len(FACES)
    for name, *_ in FACES:
        offsets.append(start + len(names))
        names += name.encode("utf-16-le") + b"\0\0"
    records = b""
    for (name, kind, codepage, replaces, variable), offset in zip(FACES, offsets):
        flags = ((0x8 if replaces else 0) | (0x1 if variable else 0)) << 8
        rec = struct.pack("<IHHHHHHI", offset, 0, kind, 0, codepage, 0, 0, flags)
        records += rec + bytes(RECORD - len(rec))
    rest = records + names
    return struct.pack("<II", len(FACES), len(rest)) + rest


def main():
    data = table()
    hexs = data.hex()
    lines = [hexs[i:i + 96] for i in range(0, len(hexs), 96)]
    out = ["# The resident-font table (resource type 272, ID 1), written by",
           "# make_resident_fonts.py; see there for the layout and the faces.",
           "language 0",
           "resource 272 1 hex \\"]
    out += [l + " \\" for l in lines[:-1]] + [lines[-1]]
    with open("residentfonts.rc.txt", "w") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
