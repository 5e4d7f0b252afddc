// Reading pixels out of bitmap rows: sub-byte pixels are packed from the
// high bit down, wider ones are stored low byte first.
#pragma once

#include <cstdint>

#include "platform/eng/ddi.h"

// Bit x of a 1-bit row.
inline bool RowBit(const BYTE* row, LONG x) {
  return (row[x >> 3] >> (7 - (x & 7))) & 1;
}

// Pixel x of a row of bpp bits per pixel; a depth other than 1, 4, 8, 16 or
// 24 is read as 32 bits.
inline ULONG RowPixel(const BYTE* row, LONG x, ULONG bpp) {
  switch (bpp) {
    case 1:
      return RowBit(row, x);
    case 4:
      return (x & 1) ? row[x >> 1] & 0x0F : row[x >> 1] >> 4;
    case 8:
      return row[x];
    case 16:
      return ULONG(row[2 * x]) | ULONG(row[2 * x + 1]) << 8;
    case 24:
      return ULONG(row[3 * x]) | ULONG(row[3 * x + 1]) << 8 | ULONG(row[3 * x + 2]) << 16;
    default: {
      const BYTE* p = row + 4 * int64_t(x);
      return ULONG(p[0]) | ULONG(p[1]) << 8 | ULONG(p[2]) << 16 | ULONG(p[3]) << 24;
    }
  }
}

// Pixels [left, right) of a 24-bit row that hold a 1-bit source's index in
// their first byte, as the engine copies them untranslated: index 1 becomes
// black, 0 white.
inline void IndexRowToBlackWhite(BYTE* row, LONG left, LONG right) {
  for (LONG x = left; x < right; ++x) {
    BYTE* p = row + 3 * int64_t(x);
    const BYTE v = (p[0] & 1) ? 0x00 : 0xFF;
    p[0] = p[1] = p[2] = v;
  }
}
