#include "render/image/source_checks.h"

#include <algorithm>
#include <cstdint>

#include "platform/eng/pixels.h"
#include "render/draw/surface_pixels.h"
#include "render/trace.h"

namespace {

constexpr ULONG kTestColor = 0x123456;

}  // namespace

BOOL CheckInvertRGB(SURFOBJ* psoSrc, XLATEOBJ* pxlo) {
  if (!psoSrc || psoSrc->iBitmapFormat != BMF_24BPP || !pxlo) return FALSE;
  const ULONG out = XLATEOBJ_iXlate(pxlo, kTestColor);
  if (out != kTestColor) {
    DbgPrintMask(DEBUG_FLOW, "        check invert : Invert (0x%X -> 0x%X)\n", unsigned(kTestColor),
                 unsigned(out));
    return TRUE;
  }
  DbgPrintMask(DEBUG_FLOW, "        check invert : Normal (0x%X -> 0x%X)\n", unsigned(kTestColor),
               unsigned(out));
  return FALSE;
}

BOOL CheckBlackToSourceSurface(SURFOBJ* psoSrc, XLATEOBJ* pxlo) {
  if (!psoSrc || !psoSrc->pvScan0) return FALSE;
  const ULONG fmt = psoSrc->iBitmapFormat;
  if (fmt < BMF_1BPP || fmt > BMF_32BPP) return FALSE;
  const LONG cx = psoSrc->sizlBitmap.cx, cy = psoSrc->sizlBitmap.cy;
  for (LONG y = 0; y < cy; ++y) {
    const BYTE* row = static_cast<const BYTE*>(psoSrc->pvScan0) + int64_t(y) * psoSrc->lDelta;
    for (LONG x = 0; x < cx; ++x) {
      ULONG v = RowPixel(row, x, eng::BitsPerPixel(fmt));
      if (pxlo) v = XLATEOBJ_iXlate(pxlo, v);
      if (v != 0 && v != 0xFFFFFF) return FALSE;
    }
  }
  return TRUE;
}

BOOL IsTempSrcUseInStertchBlt(SURFOBJ* psoSrc, XLATEOBJ*) {
  if (!psoSrc) return FALSE;
  const int64_t cx = std::abs(int64_t(psoSrc->sizlBitmap.cx));
  int64_t packed = 0;
  switch (psoSrc->iBitmapFormat) {
    case BMF_1BPP:
      packed = ((cx + 31) >> 5) * 4;
      break;
    case BMF_4BPP:
      packed = ((cx + 7) >> 3) * 4;
      break;
    case BMF_8BPP:
      packed = (cx + 3) & ~int64_t(3);
      break;
    case BMF_16BPP:
      packed = (cx * 2 + 3) & ~int64_t(3);
      break;
    case BMF_24BPP:
      packed = (cx * 3 + 3) & ~int64_t(3);
      break;
    case BMF_32BPP:
      packed = cx * 4;
      break;
    default:
      break;
  }
  return packed != std::abs(int64_t(psoSrc->lDelta));
}

BOOL ClipRectChack(RECTL* prcl, const RECTL* prclClip) {
  if (prcl->left > prcl->right) std::swap(prcl->left, prcl->right);
  if (prcl->top > prcl->bottom) std::swap(prcl->top, prcl->bottom);
  prcl->left = std::max(prcl->left, std::min(prclClip->left, prclClip->right));
  prcl->top = std::max(prcl->top, std::min(prclClip->top, prclClip->bottom));
  prcl->right = std::min(prcl->right, std::max(prclClip->left, prclClip->right));
  prcl->bottom = std::min(prcl->bottom, std::max(prclClip->top, prclClip->bottom));
  return prcl->left < prcl->right && prcl->top < prcl->bottom;
}
