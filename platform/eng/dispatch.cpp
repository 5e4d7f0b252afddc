#include "platform/eng/dispatch.h"

#include "platform/eng/objects.h"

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
  if (psoDst && psoDst->iType == STYPE_DEVICE) fn = HookedFunction(psoDst, 0, INDEX_DrvCopyBits);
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

}  // namespace eng
