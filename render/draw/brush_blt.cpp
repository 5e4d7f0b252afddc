/*
 * Fills a rectangle of the page planes with a brush, colour and monochrome pages sharing one body.
 * A realised brush is found first, either the engine's or one cached in the PDEV, and
 * engine-realised patterns leave for the pattern routines. For other brushes the code pair is
 * checked, the target mapped to plane coordinates and, without a mask, cut to the planes; it is
 * then cleared directly or stamped by a kernel. A NULL target draws nothing, but the brush cache
 * and the record of touched planes may already have changed.
 */
#include "render/draw/brush_blt.h"

#include "render/draw/fill_kernels.h"
#include "render/draw/pattern_blt.h"
#include "render/draw/realized_brush.h"
#include "render/draw/rop.h"
#include "render/geometry/translate.h"
#include "render/pdev.h"
#include "render/surface_pdev.h"
#include "render/trace.h"

namespace {

// Cached colours are masked to 24 bits, so this key can equal neither a colour nor the -1 that
// marks an empty cache.
constexpr LONG kCompositeBlackKey = LONG(0x8FFFFFFF);

// The brush of the fill: the engine's realisation or the PDEV's cache.
RealizedBrush* BrushOf(PDEV* pdev, SURFOBJ* psoDst, BRUSHOBJ* pbo, ULONG pair, bool color) {
  if (pbo && pbo->pvRbrush) return static_cast<RealizedBrush*>(pbo->pvRbrush);
  // 0xFFFFFFFF marks a brush that is not a solid colour, so the engine is asked for its
  // realisation.
  if (pbo && pbo->iSolidColor == 0xFFFFFFFF)
    return static_cast<RealizedBrush*>(BRUSHOBJ_pvGetRbrush(pbo));
  const ULONG e = pbo ? pbo->iSolidColor & 0xFFFFFF : 0;
  if (color && (pair == 0xA0A0 || pair == 0x8484) && e == 0) {
    pdev->sheet.blackTextSeen = 1;
    // Black under these two pairs has its own key, so it and plain black never stand in for each
    // other in the cache. The key is stored only when a brush was made; otherwise -1 forces a new
    // attempt at the next fill.
    if (pdev->scratch.brushCacheKey != kCompositeBlackKey || !pdev->scratch.pBrushCache) {
      RealizeOwnBrush(psoDst, RBRUSH_SOLID | RBRUSH_COMPOSITE_BLACK | e);
      pdev->scratch.brushCacheKey = pdev->scratch.pBrushCache ? kCompositeBlackKey : -1;
    }
  } else if (LONG(e) != pdev->scratch.brushCacheKey || !pdev->scratch.pBrushCache) {
    RealizeOwnBrush(psoDst, RBRUSH_SOLID | e);
    pdev->scratch.brushCacheKey = pdev->scratch.pBrushCache ? LONG(e) : -1;
  }
  return static_cast<RealizedBrush*>(pdev->scratch.pBrushCache);
}

// Clears the span in the given planes, keeping the bits outside it.
void DirectClear(PDEV* pdev, const RECTL& r, int first, int last) {
  // With left 3 and right 17 this gives 3 bytes: the first keeps pixels 0 to 2 (0xE0), the middle
  // one is zeroed and the last keeps pixels 17 to 23 (0x7F).
  const LONG n = ((r.right + 8) >> 3) - (r.left >> 3);
  const BYTE keepLeft = BYTE(0xFF << (8 - (r.left & 7)));
  const BYTE keepRight = BYTE(0xFF >> (r.right & 7));
  for (int p = first; p <= last; ++p) {
    if (!pdev->sheet.plane[p]) continue;
    for (LONG y = r.top; y < r.bottom; ++y) {
      BYTE* d = pdev->sheet.plane[p] + int64_t(y) * pdev->device.planeBytes + (r.left >> 3);
      if (n == 1) {
        d[0] &= BYTE(keepLeft | keepRight);  // the one byte keeps both outer parts
        continue;
      }
      d[0] &= keepLeft;
      for (LONG i = 1; i < n - 1; ++i) d[i] = 0;
      // A right edge on a byte boundary counts one byte too many, which must stay untouched as it
      // may lie past the row.
      if (r.right & 7) d[n - 1] &= keepRight;
    }
  }
}

bool ClipToPlanes(const PDEV* pdev, RECTL* r) {
  const RECTL b = PlaneBounds(pdev);
  if (r->left < b.left) r->left = b.left;
  if (r->top < b.top) r->top = b.top;
  if (r->right > b.right) r->right = b.right;
  if (r->bottom > b.bottom) r->bottom = b.bottom;
  return r->left < r->right && r->top < r->bottom;
}

BOOL BrushBlt(SURFOBJ* psoDst, SURFOBJ* psoMask, RECTL* prclDst, POINTL* pptlMask, BRUSHOBJ* pbo,
              POINTL* pptlBrush, ULONG pair, bool color) {
  PDEV* pdev = PdevOfSurface(psoDst);
  if (!pdev) return FALSE;
  RealizedBrush* rb = BrushOf(pdev, psoDst, pbo, pair, color);
  if (!rb) return FALSE;
  if (color) pdev->sheet.planesTouched |= rb->flPlanes;
  // Engine-realised pattern brushes take the pattern road, a masked fill
  // with the blit's mask rather than drawn unmasked.
  if (pbo && pbo->iSolidColor == 0xFFFFFFFF && !(rb->iHatch & RBRUSH_SOLID)) {
    if (psoMask)
      return RasPnPatBltMask(psoDst, psoMask, pptlMask, prclDst, pbo, pptlBrush, pair, color);
    return (color ? RasPnPatBlt_Color : RasPnPatBlt_Mono)(psoDst, nullptr, prclDst, pbo, pptlBrush,
                                                          pair, nullptr);
  }
  // The pair is tested before the NULL target returns, so that a check run reports unsupported
  // operations.
  if (!IsBrushRopPair(pair, psoMask != nullptr)) return FALSE;
  if (!prclDst) return TRUE;
  // Mapping must precede the cut, since the plane bounds are in plane coordinates.
  TranslateCoordinatesForRECTL(pdev, prclDst);
  RECTL r = *prclDst;
  // A masked target is passed on uncut, because pptlMask belongs to its original corner.
  if (!psoMask && !ClipToPlanes(pdev, &r)) return TRUE;
  const LONG n = ((r.right + 8) >> 3) - (r.left >> 3);
  const ULONG lo = pair & 0xFF;
  const bool ownWhite =
      !rb->pbo && (rb->iHatch & 0xFFFFFF) == 0xFFFFFF && !rb->psoPattern && !rb->psoMask;
  // Low code 0x0C clears with whatever brush was found, 0x84 only with a plain brush from the
  // cache whose 24 colour bits are all set. Monochrome pages clear plane 3 alone.
  if (!psoMask && (lo == 0x0C || (lo == 0x84 && ownWhite))) {
    DirectClear(pdev, r, color ? 0 : 3, 3);
    return TRUE;
  }
  // The masked kernels fail only when the turned mask cannot be made; the
  // blit then fails rather than report a fill it did not draw.
  if (color) {
    // Spans within one byte are picked out first, so the two string pairs below reach their own
    // kernel only when the span is wider.
    if (n == 1)
      return psoMask ? PnBrushBltByteMask(pdev, psoMask, pptlMask, &r, rb, pair, 0)
                     : PnBrushBltByte(pdev, &r, rb, pair, 0);
    if (!psoMask) return PnBrushBltByteLoop(pdev, &r, rb, pair, 0);
    if (pair == 0x840A || pair == 0xA00A)
      return PnBrushBltByteLoopMaskForStrings(pdev, psoMask, pptlMask, &r, rb, pair, 0);
    return PnBrushBltByteLoopMask(pdev, psoMask, pptlMask, &r, rb, pair, 0);
  }
  if (n == 1)
    return psoMask ? PnBrushBltByteMask_Mono(pdev, psoMask, pptlMask, &r, rb, pair, 0)
                   : PnBrushBltByte_Mono(pdev, &r, rb, pair, 0);
  if (!psoMask) return PnBrushBltByteLoop_Mono(pdev, &r, rb, pair, 0);
  if (pair == 0x840A || pair == 0xA00A)
    return PnBrushBltByteLoopMaskForStrings_Mono(pdev, psoMask, pptlMask, &r, rb, pair, 0);
  return PnBrushBltByteLoopMask_Mono(pdev, psoMask, pptlMask, &r, rb, pair, 0);
}

}  // namespace

BOOL RasPnBrushBlt_Color(SURFOBJ* psoDst, SURFOBJ* psoMask, XLATEOBJ*, RECTL* prclDst,
                         POINTL* pptlMask, BRUSHOBJ* pbo, POINTL* pptlBrush, ULONG ropPair, ULONG) {
  return BrushBlt(psoDst, psoMask, prclDst, pptlMask, pbo, pptlBrush, ropPair, true);
}

BOOL RasPnBrushBlt_Mono(SURFOBJ* psoDst, SURFOBJ* psoMask, XLATEOBJ*, RECTL* prclDst,
                        POINTL* pptlMask, BRUSHOBJ* pbo, POINTL* pptlBrush, ULONG ropPair, ULONG) {
  return BrushBlt(psoDst, psoMask, prclDst, pptlMask, pbo, pptlBrush, ropPair, false);
}

BOOL RasPnBrushBlt2(SURFOBJ* psoDst, SURFOBJ* psoMask, XLATEOBJ* pxlo, RECTL* prclDst,
                    POINTL* pptlMask, BRUSHOBJ* pbo, POINTL* pptlBrush, ULONG ropPair,
                    ULONG reserved) {
  PDEV* pdev = PdevOfSurface(psoDst);
  if (!pdev) return FALSE;
  return (IsColorPage(pdev) ? RasPnBrushBlt_Color : RasPnBrushBlt_Mono)(
      psoDst, psoMask, pxlo, prclDst, pptlMask, pbo, pptlBrush, ropPair, reserved);
}
