/*
 * Sends each drawing call to the driver's function when HookedFunction returns one for the
 * surface, and otherwise to the engine's own drawing with the same arguments. Block transfers,
 * stretches and text take one of these two routes and return its result. Paths and paints have a
 * third route: the shape becomes a list of rectangles, which paintRegion cuts to the caller's clip
 * and hands on as the clip of a DrvPaint or BitBlt call. StrokeAndFillPath falls back on FillPath
 * and StrokePath, so each half picks its own route again. Nothing is stored between calls.
 */
#include "platform/eng/dispatch.h"

#include <algorithm>
#include <vector>

#include "platform/eng/blt.h"
#include "platform/eng/clip.h"
#include "platform/eng/objects.h"
#include "platform/eng/path.h"

namespace eng {

BOOL BitBlt(SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
            RECTL* prclTrg, POINTL* pptlSrc, POINTL* pptlMask, BRUSHOBJ* pbo, POINTL* pptlBrush,
            ROP4 rop4) {
  if (auto fn = FromPfn<PFN_DrvBitBlt>(HookedFunction(psoTrg, HOOK_BITBLT, INDEX_DrvBitBlt)))
    return fn(psoTrg, psoSrc, psoMask, pco, pxlo, prclTrg, pptlSrc, pptlMask, pbo, pptlBrush, rop4);
  return EngBitBlt(psoTrg, psoSrc, psoMask, pco, pxlo, prclTrg, pptlSrc, pptlMask, pbo, pptlBrush,
                   rop4);
}

BOOL CopyBits(SURFOBJ* psoDst, SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclDst,
              POINTL* pptlSrc) {
  // A device surface's driver always copies its own bits; a bitmap's only when hooked.
  PFN fn = nullptr;
  // The hook flag is 0 here because a device surface goes to its driver without having asked for
  // the call. The destination's driver is tried before the source's.
  if (psoDst && psoDst->iType == STYPE_DEVICE) fn = HookedFunction(psoDst, 0, INDEX_DrvCopyBits);
  // Reached when the destination gave no function, as in reading a device surface back into a
  // bitmap; the source's driver then does the copy.
  if (!fn && psoSrc && psoSrc->iType == STYPE_DEVICE)
    fn = HookedFunction(psoSrc, 0, INDEX_DrvCopyBits);
  if (!fn) fn = HookedFunction(psoDst, HOOK_COPYBITS, INDEX_DrvCopyBits);
  if (auto copy = FromPfn<PFN_DrvCopyBits>(fn))
    return copy(psoDst, psoSrc, pco, pxlo, prclDst, pptlSrc);
  return EngCopyBits(psoDst, psoSrc, pco, pxlo, prclDst, pptlSrc);
}

BOOL StretchBlt(SURFOBJ* psoDst, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDst, RECTL* prclSrc,
                POINTL* pptlMask, ULONG iMode) {
  if (auto fn =
          FromPfn<PFN_DrvStretchBlt>(HookedFunction(psoDst, HOOK_STRETCHBLT, INDEX_DrvStretchBlt)))
    return fn(psoDst, psoSrc, psoMask, pco, pxlo, pca, pptlHTOrg, prclDst, prclSrc, pptlMask,
              iMode);
  return EngStretchBlt(psoDst, psoSrc, psoMask, pco, pxlo, pca, pptlHTOrg, prclDst, prclSrc,
                       pptlMask, iMode);
}

BOOL TextOut(SURFOBJ* pso, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, RECTL* prclExtra,
             RECTL* prclOpaque, BRUSHOBJ* pboFore, BRUSHOBJ* pboOpaque, POINTL* pptlOrg, MIX mix) {
  if (auto fn = FromPfn<PFN_DrvTextOut>(HookedFunction(pso, HOOK_TEXTOUT, INDEX_DrvTextOut)))
    return fn(pso, pstro, pfo, pco, prclExtra, prclOpaque, pboFore, pboOpaque, pptlOrg, mix);
  return EngTextOut(pso, pstro, pfo, pco, prclExtra, prclOpaque, pboFore, pboOpaque, pptlOrg, mix);
}

namespace {

// Paints a region (cut to the clip) through the driver's DrvPaint or
// DrvBitBlt, with the region as the clip of the call.
BOOL paintRegion(SURFOBJ* pso, const std::vector<RECTL>& region, CLIPOBJ* pco, BRUSHOBJ* pbo,
                 POINTL* pptlBrushOrg, MIX mix) {
  // Every rectangle of the region is intersected with the clip here, because the clip built below
  // replaces the caller's clip in the call.
  std::vector<RECTL> rects;
  for (const RECTL& r : region)
    for (const RECTL& c : ClipRectangles(pco, r)) rects.push_back(c);
  // Nothing visible counts as success. Returning here also means that no clip is created from an
  // empty list.
  if (rects.empty()) return TRUE;
  // This function owns the clip and deletes it after either branch, so an early return added
  // between here and EngDeleteClip would leak it.
  CLIPOBJ* clip = CreateRegionClip(rects.data(), rects.size());
  BOOL ok;
  if (auto paint = FromPfn<PFN_DrvPaint>(HookedFunction(pso, HOOK_PAINT, INDEX_DrvPaint))) {
    ok = paint(pso, clip, pbo, pptlBrushOrg, mix);
  } else {
    // The target is the bounding box of all the pieces, and the clip keeps the gaps between them
    // unpainted. It is a copy because BitBlt takes a pointer it could write through.
    RECTL bounds = clip->rclBounds;
    // This is the routing BitBlt above, so a surface whose driver hooks neither call still ends in
    // EngBitBlt. There is no source or mask, so the mix has to be expressed through brush and
    // destination alone.
    ok = BitBlt(pso, nullptr, nullptr, clip, nullptr, &bounds, nullptr, nullptr, pbo, pptlBrushOrg,
                MixToRop4(mix));
  }
  EngDeleteClip(clip);
  return ok;
}

// A null surface or one without a device record counts as unable, which sends its wide lines to
// paintRegion.
bool DrawsWideLines(const SURFOBJ* pso) {
  const DeviceRecord* d = pso ? LookupDevice(pso->hdev) : nullptr;
  return d && (d->devinfo.flGraphicsCaps & GCAPS_GEOMETRICWIDE);
}

}  // namespace

BOOL StrokePath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pbo,
                POINTL* pptlBrushOrg, LINEATTRS* plineattrs, MIX mix) {
  auto fn = FromPfn<PFN_DrvStrokePath>(HookedFunction(pso, HOOK_STROKEPATH, INDEX_DrvStrokePath));
  if (!fn) return EngStrokePath(pso, ppo, pco, pxo, pbo, pptlBrushOrg, plineattrs, mix);
  // A driver that does not draw wide lines gets them as the region they
  // cover, painted like a declined fill.
  if (IsWideLine(plineattrs) && ppo && !DrawsWideLines(pso))
    return paintRegion(pso, WideStrokeRegion(ppo, plineattrs), pco, pbo, pptlBrushOrg, mix);
  // The driver's answer is final here: unlike in FillPath, FALSE is returned to the caller and no
  // other route is tried.
  return fn(pso, ppo, pco, pxo, pbo, pptlBrushOrg, plineattrs, mix);
}

BOOL FillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* pptlBrushOrg,
              MIX mix, FLONG flOptions) {
  auto fn = FromPfn<PFN_DrvFillPath>(HookedFunction(pso, HOOK_FILLPATH, INDEX_DrvFillPath));
  // FALSE from the driver is read as a refusal and not as an error, so the fill goes on to the
  // region route.
  if (fn && fn(pso, ppo, pco, pbo, pptlBrushOrg, mix, flOptions)) return TRUE;
  // The engine fills a bitmap only when the driver has no hook for it. A hooked bitmap whose
  // driver refused goes through paintRegion like a device surface.
  if (!fn && pso && pso->iType == STYPE_BITMAP)
    return EngFillPath(pso, ppo, pco, pbo, pptlBrushOrg, mix, flOptions);
  return paintRegion(pso, PathRegion(ppo, flOptions), pco, pbo, pptlBrushOrg, mix);
}

BOOL StrokeAndFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pboStroke,
                       LINEATTRS* plineattrs, BRUSHOBJ* pboFill, POINTL* pptlBrushOrg, MIX mixFill,
                       FLONG flOptions) {
  if (auto fn = FromPfn<PFN_DrvStrokeAndFillPath>(
          HookedFunction(pso, HOOK_STROKEANDFILLPATH, INDEX_DrvStrokeAndFillPath))) {
    if (fn(pso, ppo, pco, pxo, pboStroke, plineattrs, pboFill, pptlBrushOrg, mixFill, flOptions))
      return TRUE;
  }
  // Declined or not hooked: the fill, then the stroke, each routed on its own.
  if (pboFill && !FillPath(pso, ppo, pco, pboFill, pptlBrushOrg, mixFill, flOptions)) return FALSE;
  // The call carries a single mix, so the stroke uses the fill's. If the stroke fails, the fill is
  // already on the surface.
  return StrokePath(pso, ppo, pco, pxo, pboStroke, pptlBrushOrg, plineattrs, mixFill);
}

BOOL Paint(SURFOBJ* pso, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* pptlBrushOrg, MIX mix) {
  if (auto fn = FromPfn<PFN_DrvPaint>(HookedFunction(pso, HOOK_PAINT, INDEX_DrvPaint)))
    return fn(pso, pco, pbo, pptlBrushOrg, mix);
  if (pso && pso->iType != STYPE_BITMAP) {
    // The whole surface is the region, and paintRegion cuts it to the clip. With no DrvPaint hook
    // found above, it ends in BitBlt.
    RECTL all{0, 0, pso->sizlBitmap.cx, pso->sizlBitmap.cy};
    return paintRegion(pso, std::vector<RECTL>{all}, pco, pbo, pptlBrushOrg, mix);
  }
  return EngPaint(pso, pco, pbo, pptlBrushOrg, mix);
}

}  // namespace eng
