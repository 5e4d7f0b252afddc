/*
 * Serves copies to and from the page. RasCopyBits2 draws onto a device destination by stretching
 * the source 1:1 into the planes, piece by piece through the clip, and leaves other copies to
 * EngCopyBits. Unless the PDEV has colour output, an untranslated 1-bit source copied onto a
 * 24-bit bitmap then has its indices turned into black and white. CopyOutOfPage reads nothing back
 * and only fills the destination rectangle. No state is kept here between calls.
 */
#include "render/draw/copy_bits.h"

#include <algorithm>

#include "render/draw/brush_blt.h"
#include "render/draw/clip_walk.h"
#include "render/draw/rop.h"
#include "render/draw/surface_pixels.h"
#include "render/image/image_blt.h"
#include "render/image/source_checks.h"
#include "render/pdev.h"
#include "render/surface_pdev.h"
#include "render/trace.h"

namespace {

void TraceSurface(const char* name, const SURFOBJ* so) {
  if (!so) return;
  if (so->iType == STYPE_DEVICE)
    DbgPrintMask(DEBUG_BLT, "    DrvCopyBits: %s->dhsurf = 0x%.8x\n", name,
                 unsigned(reinterpret_cast<uintptr_t>(so->dhsurf)));
  else
    DbgPrintMask(DEBUG_BLT, "    DrvCopyBits: %s->iBitmapFormat = %d\n", name,
                 int(so->iBitmapFormat));
}

// The engine copies a 1-bit source onto 24-bit pixels as the index in the
// first byte; each such pixel becomes black (index 1) or white (index 0).
void IndexToBlackWhite(SURFOBJ* psoDst, CLIPOBJ* pco, const RECTL* prclDst) {
  if (!psoDst->pvScan0 || !prclDst) return;
  // The corners may come in either order, so a rectangle given as 50 to 10 is handled as 10 to 50
  // before the limits below cut it.
  RECTL r{std::min(prclDst->left, prclDst->right), std::min(prclDst->top, prclDst->bottom),
          std::max(prclDst->left, prclDst->right), std::max(prclDst->top, prclDst->bottom)};
  if (pco && pco->iDComplexity != DC_TRIVIAL) {
    r.left = std::max(r.left, pco->rclBounds.left);
    r.top = std::max(r.top, pco->rclBounds.top);
    r.right = std::min(r.right, pco->rclBounds.right);
    r.bottom = std::min(r.bottom, pco->rclBounds.bottom);
  }
  // Never past the bitmap.
  const LONG cy = psoDst->sizlBitmap.cy < 0 ? -psoDst->sizlBitmap.cy : psoDst->sizlBitmap.cy;
  r.left = std::max<LONG>(r.left, 0);
  r.top = std::max<LONG>(r.top, 0);
  r.right = std::min(r.right, psoDst->sizlBitmap.cx);
  r.bottom = std::min(r.bottom, cy);
  // lDelta can be negative in a bottom-up bitmap, so rows are counted from pvScan0 with a signed
  // 64-bit product. A rectangle cut down to top >= bottom runs no rows.
  for (LONG y = r.top; y < r.bottom; ++y)
    IndexRowToBlackWhite(static_cast<BYTE*>(psoDst->pvScan0) + int64_t(y) * psoDst->lDelta, r.left,
                         r.right);
}

}  // namespace

BOOL CopyOutOfPage(SURFOBJ* psoDst, CLIPOBJ* pco, RECTL* prclDst) {
  DbgPrintMask(DEBUG_FLOW, "        DrvCopyBits : bResult = FALSE\n");
  if (!psoDst || !prclDst) return FALSE;
  // Only the destination rectangle: the rest of the bitmap keeps its pixels.
  // A device destination (a copy within the page) cannot be served.
  if (psoDst->iType == STYPE_DEVICE) return FALSE;
  // 0xFFFF asks for white in both halves of the ROP4, so the result depends on no source, brush or
  // mask and those arguments stay null.
  return EngBitBlt(psoDst, nullptr, nullptr, pco, nullptr, prclDst, nullptr, nullptr, nullptr,
                   nullptr, 0xFFFF);
}

BOOL RasCopyBits2(SURFOBJ* psoDst, SURFOBJ* psoSrc, CLIPOBJ*, CLIPOBJ* pco, XLATEOBJ* pxlo,
                  RECTL* prclDst, POINTL* pptlSrc) {
  PDEV* pdev = PdevOfSurface(psoDst);
  const bool device = psoDst && psoDst->iType == STYPE_DEVICE;
  if (!device && pdev && pdev->dm.ex.colorOutput)
    return EngCopyBits(psoDst, psoSrc, pco, pxlo, prclDst, pptlSrc);
  TraceSurface("psoDst", psoDst);
  TraceSurface("psoSrc", psoSrc);
  if (pxlo)
    DbgPrintMask(DEBUG_BLT, "    DrvCopyBits: pxlo->flXlate = %d%s\n", int(pxlo->flXlate),
                 (pxlo->flXlate & XO_TRIVIAL) ? ":XO_TRIVIAL" : "");
  if (prclDst)
    DbgPrintMask(DEBUG_BLT, "    DrvCopyBits: pco=0x%.8x, prclDst=(%d,%d,%d,%d), pptlsrc=(%d,%d)\n",
                 unsigned(reinterpret_cast<uintptr_t>(pco)), int(prclDst->left), int(prclDst->top),
                 int(prclDst->right), int(prclDst->bottom), pptlSrc ? int(pptlSrc->x) : 0,
                 pptlSrc ? int(pptlSrc->y) : 0);
  const ULONG invert = CheckInvertRGB(psoSrc, pxlo) ? 0 : PNSTRETCH_RGB_ORDER;
  // A trivial translation changes no value, so the plane path goes without it. EngCopyBits and the
  // test after it still use the caller's pxlo.
  XLATEOBJ* xlo = pxlo && (pxlo->flXlate & XO_TRIVIAL) ? nullptr : pxlo;
  // Overprint ORs the source's ink in and erases nothing; the image path
  // takes the source form of that code.
  const ULONG pair = pdev && (pdev->fState & PDEV_OVERPRINT) ? 0x2020 : RopCodePair(0xCCCC);

  // This first call passes no destination rectangle, and its result only picks the route: FALSE
  // falls through to EngCopyBits, otherwise the calls below draw.
  if (device && pdev && prclDst && psoSrc &&
      RasPnBitBlt2(psoDst, psoSrc, nullptr, xlo, nullptr, pptlSrc, nullptr, nullptr, nullptr, pair,
                   0, invert)) {
    POINTL src = pptlSrc ? *pptlSrc : POINTL{0, 0};
    const BYTE complexity = pco ? pco->iDComplexity : DC_TRIVIAL;
    if (complexity == DC_TRIVIAL)
      return RasPnBitBlt2(psoDst, psoSrc, nullptr, xlo, prclDst, &src, nullptr, nullptr, nullptr,
                          pair, 0, invert);
    if (complexity == DC_RECT) {
      RECTL r;
      const RECTL& b = pco->rclBounds;
      // Scale is 1:1, so src must follow a cut left or top edge: a target starting at 10 but
      // clipped to 20 reads 10 source pixels further on. An empty intersection is success with
      // nothing to draw.
      if (!PnIntersectRect(&r, prclDst, b.left, b.top, b.right, b.bottom, &src, nullptr))
        return TRUE;
      return RasPnBitBlt2(psoDst, psoSrc, nullptr, xlo, &r, &src, nullptr, nullptr, nullptr, pair,
                          0, invert);
    }
    if (complexity != DC_COMPLEX) return FALSE;
    const bool ok = WalkClipRects(pco, CD_ANY, [&](const RECTL& c) {
      RECTL piece;
      // Each clip rectangle starts again from the unclipped source point; sharing one point would
      // add up the shifts of earlier pieces.
      POINTL sp = src;
      if (!PnIntersectRect(&piece, prclDst, c.left, c.top, c.right, c.bottom, &sp, nullptr))
        return true;
      return RasPnBitBlt2(psoDst, psoSrc, nullptr, xlo, &piece, &sp, nullptr, nullptr, nullptr,
                          pair, 0, invert) != FALSE;
    });
    return ok ? TRUE : FALSE;
  }

  DbgPrintMask(DEBUG_BLT, "    DrvCopyBits: EngCopyBits(...)\n");
  const BOOL ok = EngCopyBits(psoDst, psoSrc, pco, pxlo, prclDst, pptlSrc);
  // Only a copy without any pxlo leaves bare indices in the pixels; even a trivial pxlo skips this
  // step.
  if (ok && !device && psoDst && psoSrc && psoDst->iBitmapFormat == BMF_24BPP &&
      psoSrc->iBitmapFormat == BMF_1BPP && !pxlo)
    IndexToBlackWhite(psoDst, pco, prclDst);
  return ok;
}
