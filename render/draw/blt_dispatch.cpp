// The plane pipeline's bit-block dispatch: operation code pairs, the
// capability check and the walk through the clip.
#include "render/draw/brush_blt.h"
#include "render/draw/clip_fill.h"
#include "render/draw/clip_walk.h"
#include "render/draw/rop.h"
#include "render/image/image_blt.h"
#include "render/image/source_checks.h"
#include "render/pdev.h"
#include "render/surface_pdev.h"
#include "render/trace.h"

// The input is copied first, so prclOut and prclIn may be the same rectangle, as in the clip walk
// below. The points move as soon as a near edge is cut, even when nothing is left in the end, so a
// caller going on to another clip rectangle must pass fresh copies. Cutting {10, 10, 50, 50} to
// {20, 20, 40, 40} yields the latter and adds 10 to both coordinates of each point.
BOOL PnIntersectRect(RECTL* prclOut, const RECTL* prclIn, LONG left, LONG top, LONG right,
                     LONG bottom, POINTL* pptlSrc, POINTL* pptlMask) {
  RECTL r = *prclIn;
  if (left >= r.left) {
    const LONG dx = left - r.left;
    if (pptlSrc) pptlSrc->x += dx;
    if (pptlMask) pptlMask->x += dx;
    r.left = left;
  }
  if (top >= r.top) {
    const LONG dy = top - r.top;
    if (pptlSrc) pptlSrc->y += dy;
    if (pptlMask) pptlMask->y += dy;
    r.top = top;
  }
  if (right < r.right) r.right = right;
  if (bottom < r.bottom) r.bottom = bottom;
  if (r.left < r.right && r.top < r.bottom) {
    *prclOut = r;
    return TRUE;
  }
  *prclOut = RECTL{r.left, r.top, r.left, r.top};
  return FALSE;
}

BOOL RasPnBitBlt2(SURFOBJ* psoDst, SURFOBJ* psoSrc, SURFOBJ* psoMask, XLATEOBJ* pxlo,
                  RECTL* prclDst, POINTL* pptlSrc, POINTL* pptlMask, BRUSHOBJ* pbo,
                  POINTL* pptlBrush, ULONG pair, ULONG, ULONG invert) {
  if (psoSrc) {
    // A copy is a 1:1 stretch of the source part under the target.
    const POINTL at = pptlSrc ? *pptlSrc : POINTL{0, 0};
    if (!prclDst) {
      // The check run has no target to take a size from, so the source reaches from the point to
      // the bitmap's far edges, under an empty clip.
      RECTL src{at.x, at.y, psoSrc->sizlBitmap.cx, psoSrc->sizlBitmap.cy};
      RECTL none{0, 0, 0, 0};
      return RasPnStretchBlt(psoDst, psoSrc, psoMask, pxlo, nullptr, &src, &none, pptlMask, pbo,
                             pair, 0, invert);
    }
    const LONG w = prclDst->right - prclDst->left, h = prclDst->bottom - prclDst->top;
    // The size is taken without its sign, so a mirrored target still reads a source part with
    // ordered edges.
    RECTL src{at.x, at.y, at.x + (w < 0 ? -w : w), at.y + (h < 0 ? -h : h)};
    // Only the clip is held at zero. A target of {-5, 0, 15, 10} with the source point at 0, 0
    // keeps its 20-pixel source and is clipped from x = 0; cutting the target itself would break
    // the 1:1 scale.
    RECTL clip = *prclDst;
    if (clip.left < 0) clip.left = 0;
    if (clip.top < 0) clip.top = 0;
    return RasPnStretchBlt(psoDst, psoSrc, psoMask, pxlo, prclDst, &src, &clip, pptlMask, pbo, pair,
                           0, invert);
  }
  BRUSHOBJ black{};
  if (!pbo) {
    // Without a brush only all ink, no ink and inverting the destination are drawn.
    if (pair != 0x0808 && pair != 0x0D0D && pair != 0x0C0C) return FALSE;
    pbo = &black;
  }
  if (!prclDst)
    return RasPnBrushBlt2(psoDst, psoMask, pxlo, nullptr, pptlMask, pbo, pptlBrush, pair, 0);
  // The brush routine maps its rectangle in place, so it gets a copy and the caller's target stays
  // in page coordinates.
  RECTL r = *prclDst;
  return RasPnBrushBlt2(psoDst, psoMask, pxlo, &r, pptlMask, pbo, pptlBrush, pair, 0);
}

BOOL RasBitBlt2(SURFOBJ* psoDst, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ*, CLIPOBJ* pco,
                XLATEOBJ* pxlo, RECTL* prclDst, POINTL* pptlSrc, POINTL* pptlMask, BRUSHOBJ* pbo,
                POINTL* pptlBrush, ROP4 rop4) {
  PDEV* pdev = PdevOfSurface(psoDst);
  if (!psoDst || psoDst->iType != STYPE_DEVICE) {
    DbgPrintMask(DEBUG_BLT, "   EngBitBlt - Not device surface.\n");
    // 0xA8 is the destination ANDed with brush OR source, 0xAA & (0xF0 | 0xCC), so destination
    // bits can be cleared but not set. The same code in both bytes makes the mask irrelevant.
    if (pdev && pdev->dm.ex.colorOutput && (pdev->fState & PDEV_OVERPRINT)) rop4 = 0xA8A8;
    return EngBitBlt(psoDst, psoSrc, psoMask, pco, pxlo, prclDst, pptlSrc, pptlMask, pbo, pptlBrush,
                     rop4);
  }
  if (!pdev || !prclDst) return FALSE;
  ULONG pair = RopCodePair(rop4);
  // Overprint adds ink and erases nothing; masked fills stay masked, and
  // sources are ORed in with their own code (the image path takes no brush code).
  if (pdev->fState & PDEV_OVERPRINT) {
    if (psoSrc)
      pair = psoMask ? 0x200A : 0x2020;
    else
      pair = psoMask ? 0xA00A : ROPPAIR_OVERPRINT;
  }
  // Sources whose translation swaps red and blue are read as B, G, R.
  const ULONG invert = CheckInvertRGB(psoSrc, pxlo) ? 0 : PNSTRETCH_RGB_ORDER;
  // A run without a target comes first, so an unsupported operation fails before any part of the
  // clip is drawn.
  if (!RasPnBitBlt2(psoDst, psoSrc, psoMask, pxlo, nullptr, pptlSrc, pptlMask, pbo, pptlBrush, pair,
                    0, invert))
    return FALSE;
  if (pxlo) {
    const bool trivial = pxlo->flXlate & XO_TRIVIAL;
    DbgPrintMask(DEBUG_BLT, "    DrvBitBlt: pxlo->flXlate = %d%s\n", int(pxlo->flXlate),
                 trivial ? ":XO_TRIVIAL" : "");
    // Dropped only here, because CheckInvertRGB and the check run above take the translation as it
    // was passed in.
    if (trivial) pxlo = nullptr;
  }
  // Local copies take the shifts made by clipping; the caller's points keep their values.
  POINTL mask = pptlMask && psoMask ? *pptlMask : POINTL{0, 0};
  POINTL src = pptlSrc ? *pptlSrc : POINTL{0, 0};
  const BYTE complexity = pco ? pco->iDComplexity : DC_TRIVIAL;
  DbgPrintMask(DEBUG_BLT, "    DrvBitBlt: pco->iDComplexity = %d\n", int(complexity));
  if (complexity == DC_TRIVIAL)
    return RasPnBitBlt2(psoDst, psoSrc, psoMask, pxlo, prclDst, &src, &mask, pbo, pptlBrush, pair,
                        0, invert);
  if (complexity == DC_RECT) {
    RECTL r;
    const RECTL& b = pco->rclBounds;
    PnIntersectRect(&r, prclDst, b.left, b.top, b.right, b.bottom, &src, &mask);
    return RasPnBitBlt2(psoDst, psoSrc, psoMask, pxlo, &r, &src, &mask, pbo, pptlBrush, pair, 0,
                        invert);
  }
  if (complexity != DC_COMPLEX) return FALSE;
  // A fill without a brush stays in the walk below, where RasPnBitBlt2 puts in the black one.
  if (pbo && !psoSrc)
    return FillComplexClip(pdev, psoDst, psoMask, pco, pxlo, prclDst, mask, pbo, pptlBrush, pair);
  const RECTL& b = pco->rclBounds;
  // Rectangles that miss the bounds or the target return true to keep the walk going; only a
  // failed draw ends it, and pieces drawn before that remain on the page.
  const bool ok = WalkClipRects(pco, CD_ANY, [&](RECTL c) {
    RECTL piece;
    if (!PnIntersectRect(&c, &c, b.left, b.top, b.right, b.bottom, nullptr, nullptr)) return true;
    POINTL m = mask, sp = src;
    if (!PnIntersectRect(&piece, prclDst, c.left, c.top, c.right, c.bottom, &sp, &m)) return true;
    return RasPnBitBlt2(psoDst, psoSrc, psoMask, pxlo, &piece, &sp, &m, pbo, pptlBrush, pair, 0,
                        invert) != FALSE;
  });
  return ok ? TRUE : FALSE;
}
