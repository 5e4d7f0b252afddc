// 1-bit masks from source bitmaps, for the ROP4s the planes draw as masked
// brush fills (the brush where the source is black).
#include "render/draw/mask_from_source.h"

#include <algorithm>
#include <cstring>

namespace {

LONG Abs(LONG v) {
  return v < 0 ? -v : v;
}

ULONG ReadValue(const BYTE* row, LONG x, ULONG format) {
  switch (format) {
    case BMF_4BPP:
      return (x & 1) ? row[x >> 1] & 0x0F : row[x >> 1] >> 4;
    case BMF_8BPP:
      return row[x];
    case BMF_16BPP:
      return ULONG(row[2 * x]) | ULONG(row[2 * x + 1]) << 8;
    case BMF_24BPP:
      return ULONG(row[3 * x]) | ULONG(row[3 * x + 1]) << 8 | ULONG(row[3 * x + 2]) << 16;
    default: {
      const BYTE* p = row + 4 * int64_t(x);
      return ULONG(p[0]) | ULONG(p[1]) << 8 | ULONG(p[2]) << 16 | ULONG(p[3]) << 24;
    }
  }
}

}  // namespace

ULONG MakeMaskSurfaceFromSourceSurface(SURFOBJ* psoSrc, SURFOBJ* psoMask, XLATEOBJ* pxlo,
                                       ULONG invert) {
  if (!psoSrc || !psoMask || !psoSrc->pvScan0 || !psoMask->pvScan0) return 0;
  // Rows and widths no larger than both bitmaps hold.
  const LONG cy = std::min(Abs(psoSrc->sizlBitmap.cy), Abs(psoMask->sizlBitmap.cy));
  const LONG cx = std::min(psoSrc->sizlBitmap.cx, psoMask->sizlBitmap.cx);
  const BYTE* src = static_cast<const BYTE*>(psoSrc->pvScan0);
  BYTE* dst = static_cast<BYTE*>(psoMask->pvScan0);
  if (psoSrc->iBitmapFormat == BMF_1BPP) {
    const LONG n = std::min(Abs(psoSrc->lDelta), Abs(psoMask->lDelta));
    for (LONG y = 0; y < cy; ++y) {
      const BYTE* s = src + int64_t(y) * psoSrc->lDelta;
      BYTE* d = dst + int64_t(y) * psoMask->lDelta;
      for (LONG i = 0; i < n; ++i) d[i] = invert ? BYTE(~s[i]) : s[i];
    }
    return ULONG(cy);
  }
  switch (psoSrc->iBitmapFormat) {
    case BMF_4BPP:
    case BMF_8BPP:
    case BMF_16BPP:
    case BMF_24BPP:
    case BMF_32BPP:
      break;
    default:
      return 0;
  }
  for (LONG y = 0; y < cy; ++y) {
    const BYTE* s = src + int64_t(y) * psoSrc->lDelta;
    BYTE* d = dst + int64_t(y) * psoMask->lDelta;
    BYTE acc = 0;
    for (LONG x = 0; x < cx; ++x) {
      ULONG v = ReadValue(s, x, psoSrc->iBitmapFormat);
      if (pxlo) v = XLATEOBJ_iXlate(pxlo, v);
      if (v == 0) acc |= BYTE(0x80 >> (x & 7));  // black draws the brush
      if ((x & 7) == 7 || x == cx - 1) {
        d[x >> 3] = acc;
        acc = 0;
      }
    }
  }
  return ULONG(cy);
}
