// Bit-block entry points. DrvBitBlt draws brush fills into the page planes;
// copies and stretches with a source need the image path and are declined.
#include "render/draw/brush_blt.h"
#include "render/driver/ddi_entry.h"
#include "render/driver/globals.h"
#include "render/pdev.h"
#include "render/trace.h"

BOOL DrvBitBlt(SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
               RECTL* prclTrg, POINTL* pptlSrc, POINTL* pptlMask, BRUSHOBJ* pbo, POINTL* pptlBrush,
               ROP4 rop4) {
  if (!psoTrg) {
    DbgPrintMask(DEBUG_BLT, "Entering DrvBitBlt...\n");
    return EngBitBlt(psoTrg, psoSrc, psoMask, pco, pxlo, prclTrg, pptlSrc, pptlMask, pbo, pptlBrush,
                     rop4);
  }
  DbgPrintMask(DEBUG_BLT, "Entering DrvBitBlt... : 0x%X\n", unsigned(rop4));
  if (psoTrg->iType != STYPE_DEVICE)
    return EngBitBlt(psoTrg, psoSrc, psoMask, pco, pxlo, prclTrg, pptlSrc, pptlMask, pbo, pptlBrush,
                     rop4);
  PDEV* pdev = ValidPdev(psoTrg);
  if (!pdev) return FALSE;
  // The banded pipeline's renderers are not built: its calls are declined.
  if (pdev->dm.ex.fDriverOption2 & VLDRVOPT2_ROPMULTICOLOR) return FALSE;
  // The mask forms of a 1-bit source drawn as masked brush fills.
  if (rop4 == 0xE2E2) {
    if (!psoSrc || psoSrc->iBitmapFormat != BMF_1BPP) return FALSE;
    return RasBitBlt2(psoTrg, nullptr, psoSrc, pco, pco, pxlo, prclTrg, nullptr, pptlSrc, pbo,
                      pptlBrush, 0xAAF0);
  }
  return RasBitBlt2(psoTrg, psoSrc, psoMask, pco, pco, pxlo, prclTrg, pptlSrc, pptlMask, pbo,
                    pptlBrush, rop4);
}

BOOL DrvCopyBits(SURFOBJ* psoDst, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, RECTL*, POINTL*) {
  TraceEntry("DrvCopyBits");
  ValidPdev(psoDst);
  return FALSE;
}

BOOL DrvStretchBlt(SURFOBJ* psoDst, SURFOBJ*, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, COLORADJUSTMENT*,
                   POINTL*, RECTL*, RECTL*, POINTL*, ULONG) {
  TraceEntry("DrvStretchBlt");
  ValidPdev(psoDst);
  return FALSE;
}
