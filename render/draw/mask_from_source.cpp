// 1-bit masks from source bitmaps, for the ROP4s the planes draw as masked
// brush fills (the brush where the source is black).
#include "render/draw/mask_from_source.h"

#include <algorithm>
#include <cstring>

#include "platform/eng/pixels.h"
#include "render/draw/surface_pixels.h"

namespace {

LONG Abs(LONG v) {
  return v < 0 ? -v : v;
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
      ULONG v = RowPixel(s, x, eng::BitsPerPixel(psoSrc->iBitmapFormat));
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
