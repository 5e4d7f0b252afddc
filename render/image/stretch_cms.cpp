// One stretch of the plane pipeline: the source turned into device
// orientation, then drawn through every clip rectangle.
#include <algorithm>
#include <cstdint>

#include "render/draw/bitmap_turn.h"
#include "render/draw/clip_walk.h"
#include "render/draw/rop.h"
#include "render/image/image_blt.h"
#include "render/image/source_checks.h"
#include "render/pdev.h"
#include "render/pool.h"
#include "render/surface_pdev.h"
#include "render/trace.h"

namespace {

struct Span {
  LONG top, bottom;
};

struct Stretch {
  SURFOBJ* psoDst;
  SURFOBJ* psoSrc;
  SURFOBJ* psoMask;
  XLATEOBJ* pxlo;
  RECTL dst, src;
  POINTL* pptlMask;
  BRUSHOBJ* pbo;
  ULONG pair, flags;

  // One clip rectangle, cut to the destination first.
  BOOL Draw(RECTL clip) {
    if (!ClipRectChack(&clip, &dst)) return TRUE;
    return RasPnStretchBlt(psoDst, psoSrc, psoMask, pxlo, &dst, &src, &clip, pptlMask, pbo, pair, 0,
                           flags);
  }
};

// A page turned by 90 degrees is drawn in one-pixel columns, one call per
// run of vertically touching clip rectangles.
BOOL DrawColumns(Stretch& s, CLIPOBJ* pco) {
  const RECTL d = OrderedRect(s.dst), b = pco->rclBounds;
  const LONG left = std::max(d.left, b.left), right = std::min(d.right, b.right);
  const LONG top = std::max(d.top, b.top), bottom = std::min(d.bottom, b.bottom);
  if (left >= right || top >= bottom) return TRUE;
  const int64_t columns = int64_t(right) - left;
  auto* spans =
      static_cast<Span*>(EngAllocUserMem(SIZE_T(columns) * sizeof(Span), RENDER_POOL_TAG));
  if (!spans) return FALSE;
  BOOL ok = TRUE;
  auto flush = [&](LONG x, const Span& sp) {
    if (ok && sp.top < sp.bottom) ok = s.Draw(RECTL{x, sp.top, x + 1, sp.bottom});
  };
  WalkClipRects(pco, CD_RIGHTDOWN, [&](const RECTL& r) {
    const LONG rt = std::max(r.top, top), rb = std::min(r.bottom, bottom);
    if (rt >= rb) return true;
    for (LONG x = std::max(r.left, left); ok && x < std::min(r.right, right); ++x) {
      Span& sp = spans[x - left];
      if (sp.bottom != rt) {
        flush(x, sp);
        sp.top = rt;
      }
      sp.bottom = rb;
    }
    return ok != FALSE;
  });
  for (LONG x = left; ok && x < right; ++x) flush(x, spans[x - left]);
  EngFreeUserMem(spans);
  return ok;
}

}  // namespace

BOOL RasStretchBlt_CMS(SURFOBJ* psoDst, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco,
                       XLATEOBJ* pxlo, COLORADJUSTMENT*, POINTL*, RECTL* prclDst, RECTL* prclSrc,
                       POINTL* pptlMask, ULONG, BRUSHOBJ* pbo, ROP4 rop4, ULONG flags) {
  DbgPrintMask(DEBUG_FLOW, "Entering RasStretchBlt_CMS... : 0x%X\n", unsigned(rop4));
  PDEV* pdev = PdevOfSurface(psoDst);
  if (!pdev || !psoSrc || !prclDst) return FALSE;
  const ULONG pair = RopCodePair(rop4);
  if (!RasPnStretchBlt(psoDst, psoSrc, psoMask, pxlo, nullptr, nullptr, nullptr, nullptr, pbo, pair,
                       0, flags))
    return FALSE;
  if (!psoMask) pptlMask = nullptr;
  if (pxlo) {
    const bool trivial = pxlo->flXlate & XO_TRIVIAL;
    DbgPrintMask(DEBUG_BLT, "    DrvBitBlt: pxlo->flXlate = %d%s\n", int(pxlo->flXlate),
                 trivial ? ":XO_TRIVIAL" : "");
    if (trivial) pxlo = nullptr;
  }

  Stretch s{
      psoDst,   psoSrc,
      psoMask,  pxlo,
      *prclDst, prclSrc ? *prclSrc : RECTL{0, 0, psoSrc->sizlBitmap.cx, psoSrc->sizlBitmap.cy},
      pptlMask, pbo,
      pair,     flags};

  // Turn the source into device orientation so that it converts straight
  // into the planes; when that fails it is turned after conversion.
  SURFOBJ turned;
  PVOID turnedBits = nullptr;
  const LONG kind = BitmapTurnKind(pdev);
  if (kind != 0) {
    turned = *psoSrc;
    RECTL src = s.src;
    RECTL dst = s.dst;
    const LONG cy = std::abs(psoSrc->sizlBitmap.cy);
    if (pdev->device.sheetTurned && dst.bottom < dst.top) {
      // A bottom-up destination: the source flipped instead.
      turned.pvScan0 = static_cast<BYTE*>(psoSrc->pvScan0) + int64_t(cy - 1) * psoSrc->lDelta;
      turned.lDelta = -psoSrc->lDelta;
      src = RECTL{src.left, cy - src.bottom, src.right, cy - src.top};
      std::swap(dst.top, dst.bottom);
    }
    LONG stride = 0;
    turnedBits = RotateSrcBitmap(pdev, &turned, &src, &stride);
    if (turnedBits) {
      const LONG w = src.right - src.left, h = src.bottom - src.top;
      const bool quarter = pdev->device.sheetTurned != 0;
      turned.sizlBitmap = quarter ? SIZEL{h, w} : SIZEL{w, h};
      turned.pvBits = turned.pvScan0 = turnedBits;
      turned.lDelta = stride;
      turned.fjBitmap |= BMF_TOPDOWN;
      turned.cjBits = ULONG(stride) * ULONG(turned.sizlBitmap.cy);
      s.psoSrc = &turned;
      s.src = RECTL{0, 0, turned.sizlBitmap.cx, turned.sizlBitmap.cy};
      s.dst = dst;
      s.flags |= PNSTRETCH_TURNED;
    }
  }

  BOOL ok;
  const BYTE complexity = pco ? pco->iDComplexity : DC_TRIVIAL;
  if (complexity == DC_TRIVIAL || complexity == DC_RECT) {
    RECTL clip = complexity == DC_RECT ? pco->rclBounds : s.dst;
    ok = ClipRectChack(&clip, &s.dst) ? s.Draw(clip) : FALSE;
  } else if (complexity == DC_COMPLEX && pdev->device.sheetTurned) {
    ok = DrawColumns(s, pco);
  } else if (complexity == DC_COMPLEX) {
    ok = WalkClipRects(pco, CD_ANY, [&](RECTL c) {
      return !ClipRectChack(&c, &pco->rclBounds) || s.Draw(c) != FALSE;
    });
  } else {
    ok = FALSE;
  }
  if (turnedBits && turnedBits != pdev->scratch.pTempBuf) EngFreeUserMem(turnedBits);
  return ok;
}
