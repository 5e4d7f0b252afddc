// Images drawn into the page planes: the stretch entry with its tiling, the
// source turning and clip walk, and the conversion through the colour module
// with the combination into the planes.
#pragma once

#include <utility>

#include "platform/eng/ddi.h"

// A mirrored stretch rectangle with its edges put in order.
inline RECTL OrderedRect(RECTL r) {
  if (r.left > r.right) std::swap(r.left, r.right);
  if (r.top > r.bottom) std::swap(r.top, r.bottom);
  return r;
}

// Flags of RasPnStretchBlt.
inline constexpr ULONG PNSTRETCH_RGB_ORDER = 0x2;  // 24-bit pixels stored R, G, B
inline constexpr ULONG PNSTRETCH_TURNED = 0x4;     // source already in device orientation

// The stretch entry of the plane pipeline: large stretches are split into
// tiles under the pixel budget `Division`; pcoTest is only tested for its
// complexity, pco is passed on. iMode is ignored.
BOOL RasStretchBlt2(SURFOBJ* psoDst, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pcoTest,
                    CLIPOBJ* pco, XLATEOBJ* pxlo, COLORADJUSTMENT* pca, POINTL* pptlHTOrg,
                    RECTL* prclDst, RECTL* prclSrc, POINTL* pptlMask, ULONG iMode);

// One stretch: the source turned into device orientation when the page is
// turned, then drawn once per clip rectangle (per column run on a page
// turned by 90 degrees with a complex clip).
BOOL RasStretchBlt_CMS(SURFOBJ* psoDst, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco,
                       XLATEOBJ* pxlo, COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDst,
                       RECTL* prclSrc, POINTL* pptlMask, ULONG iMode, BRUSHOBJ* pbo, ROP4 rop4,
                       ULONG flags);

// The source part prclSrc stretched onto prclDst within prclClip, under the
// operation code pair ropPair (high byte where the mask is 1). With prclDst
// NULL only the source format and the pair are checked. The mask point
// belongs to prclDst's top-left corner. Picks the colour or monochrome
// routine by the device's output.
BOOL RasPnStretchBlt(SURFOBJ* psoDst, SURFOBJ* psoSrc, SURFOBJ* psoMask, XLATEOBJ* pxlo,
                     RECTL* prclDst, RECTL* prclSrc, RECTL* prclClip, POINTL* pptlMask,
                     BRUSHOBJ* pbo, ULONG ropPair, ULONG reserved, ULONG flags);
BOOL RasPnStretchBlt_Color(SURFOBJ* psoDst, SURFOBJ* psoSrc, SURFOBJ* psoMask, XLATEOBJ* pxlo,
                           RECTL* prclDst, RECTL* prclSrc, RECTL* prclClip, POINTL* pptlMask,
                           BRUSHOBJ* pbo, ULONG ropPair, ULONG reserved, ULONG flags);
BOOL RasPnStretchBlt_Mono(SURFOBJ* psoDst, SURFOBJ* psoSrc, SURFOBJ* psoMask, XLATEOBJ* pxlo,
                          RECTL* prclDst, RECTL* prclSrc, RECTL* prclClip, POINTL* pptlMask,
                          BRUSHOBJ* pbo, ULONG ropPair, ULONG reserved, ULONG flags);

// Test control: the most pixels of temporary planes one piece of a
// conversion holds (0 restores the default of about two million). Stretches
// that need temporary planes are drawn in pieces of whole page rows under it.
void SetStretchPiecePixels(LONG pixels);
