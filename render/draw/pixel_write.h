// Writing pixels into bitmap rows, in the packing RowPixel reads.
#pragma once

#include "platform/eng/ddi.h"

// Stores a value into a row whose pixels are written left to right, so the
// sub-byte forms clear the rest of the byte at its first pixel.
inline void WritePixel(BYTE* row, LONG x, ULONG bpp, ULONG v) {
  switch (bpp) {
    case 1: {
      BYTE& b = row[x >> 3];
      if ((x & 7) == 0) b = 0;
      if (v) b |= BYTE(0x80 >> (x & 7));
      break;
    }
    case 4: {
      BYTE& b = row[x >> 1];
      if (x & 1)
        b = BYTE((b & 0xF0) | (v & 0x0F));
      else
        b = BYTE(v << 4);
      break;
    }
    case 8:
      row[x] = BYTE(v);
      break;
    case 16:
      row[2 * x] = BYTE(v);
      row[2 * x + 1] = BYTE(v >> 8);
      break;
    case 24:
      row[3 * x] = BYTE(v);
      row[3 * x + 1] = BYTE(v >> 8);
      row[3 * x + 2] = BYTE(v >> 16);
      break;
    default:
      for (int i = 0; i < 4; ++i) row[4 * x + i] = BYTE(v >> (8 * i));
      break;
  }
}
