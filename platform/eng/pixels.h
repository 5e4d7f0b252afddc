// Pixel access on engine bitmaps of every uncompressed format: a pixel is
// the colour index of its format, stored little-endian (24 bits: the low
// byte first), and sub-byte pixels are packed from the high bit down.
#pragma once

#include "platform/eng/ddi.h"

namespace eng {

// Bytes between the rows of a device-independent bitmap: cx pixels of bits
// bits each, padded to 32 bits.
constexpr ULONGLONG DibStride(ULONGLONG cx, ULONG bits) {
  return (cx * bits + 31) / 32 * 4;
}

constexpr ULONG BitsPerPixel(ULONG iFormat) {
  switch (iFormat) {
    case BMF_1BPP:
      return 1;
    case BMF_4BPP:
      return 4;
    case BMF_8BPP:
      return 8;
    case BMF_16BPP:
      return 16;
    case BMF_24BPP:
      return 24;
    case BMF_32BPP:
      return 32;
    default:
      return 0;
  }
}

// Bytes of one row of cx pixels, unpadded and padded to 32 bits.
constexpr ULONGLONG RowBytes(ULONG iFormat, LONG cx) {
  return (ULONGLONG(cx) * BitsPerPixel(iFormat) + 7) / 8;
}
constexpr ULONGLONG AlignedRowBytes(ULONG iFormat, LONG cx) {
  return DibStride(ULONGLONG(cx), BitsPerPixel(iFormat));
}

inline BYTE* RowPointer(const SURFOBJ* pso, LONG y) {
  return static_cast<BYTE*>(pso->pvScan0) + LONG_PTR(y) * pso->lDelta;
}

// Pixel x of a row of a bitmap of the format.
inline ULONG RowPixel(ULONG iFormat, const BYTE* row, LONG x) {
  switch (iFormat) {
    case BMF_1BPP:
      return (row[x >> 3] >> (7 - (x & 7))) & 1;
    case BMF_4BPP:
      return (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xF;
    case BMF_8BPP:
      return row[x];
    case BMF_16BPP:
      return ULONG(row[2 * x]) | ULONG(row[2 * x + 1]) << 8;
    case BMF_24BPP: {
      const BYTE* p = row + 3 * LONG_PTR(x);
      return ULONG(p[0]) | ULONG(p[1]) << 8 | ULONG(p[2]) << 16;
    }
    case BMF_32BPP: {
      const BYTE* p = row + 4 * LONG_PTR(x);
      return ULONG(p[0]) | ULONG(p[1]) << 8 | ULONG(p[2]) << 16 | ULONG(p[3]) << 24;
    }
    default:
      return 0;
  }
}

inline ULONG GetPixel(const SURFOBJ* pso, LONG x, LONG y) {
  return RowPixel(pso->iBitmapFormat, RowPointer(pso, y), x);
}

inline void PutPixel(SURFOBJ* pso, LONG x, LONG y, ULONG c) {
  BYTE* row = RowPointer(pso, y);
  switch (pso->iBitmapFormat) {
    case BMF_1BPP: {
      BYTE bit = BYTE(0x80 >> (x & 7));
      row[x >> 3] = (c & 1) ? BYTE(row[x >> 3] | bit) : BYTE(row[x >> 3] & ~bit);
      break;
    }
    case BMF_4BPP: {
      BYTE& b = row[x >> 1];
      b = (x & 1) ? BYTE((b & 0xF0) | (c & 0xF)) : BYTE((b & 0x0F) | (c & 0xF) << 4);
      break;
    }
    case BMF_8BPP:
      row[x] = BYTE(c);
      break;
    case BMF_16BPP:
      row[2 * x] = BYTE(c);
      row[2 * x + 1] = BYTE(c >> 8);
      break;
    case BMF_24BPP: {
      BYTE* p = row + 3 * LONG_PTR(x);
      p[0] = BYTE(c);
      p[1] = BYTE(c >> 8);
      p[2] = BYTE(c >> 16);
      break;
    }
    case BMF_32BPP: {
      BYTE* p = row + 4 * LONG_PTR(x);
      p[0] = BYTE(c);
      p[1] = BYTE(c >> 8);
      p[2] = BYTE(c >> 16);
      p[3] = BYTE(c >> 24);
      break;
    }
    default:
      break;
  }
}

}  // namespace eng
