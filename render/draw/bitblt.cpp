// Bit-block entry points: brush fills (the two mask forms of a source among
// them), source blits and stretches drawn into the page planes. In the banded
// pipeline all three hand the call to the band blits with the clip converted
// for the band's place on the page.
#include "render/band/band.h"
#include "render/draw/brush_blt.h"
#include "render/draw/copy_bits.h"
#include "render/draw/mask_from_source.h"
#include "render/driver/ddi_entry.h"
#include "render/driver/globals.h"
#include "render/image/image_blt.h"
#include "render/pdev.h"
#include "render/trace.h"

namespace {

// The brush where the source is black, drawn with the masked ROP4 given (the
// brush copied for D = S ? D : P, its ink added for D = D & (P | S)).
BOOL BrushWhereSourceBlack(SURFOBJ* psoTrg, SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ* pxlo,
                           RECTL* prclTrg, POINTL* pptlSrc, BRUSHOBJ* pbo, POINTL* pptlBrush,
                           ROP4 masked) {
  if (!psoSrc) return FALSE;
  const SIZEL size{psoSrc->sizlBitmap.cx,
                   psoSrc->sizlBitmap.cy < 0 ? -psoSrc->sizlBitmap.cy : psoSrc->sizlBitmap.cy};
  HBITMAP hbm = EngCreateBitmap(size, size.cx / 8, BMF_1BPP, BMF_TOPDOWN, nullptr);
  SURFOBJ* mask = hbm ? EngLockSurface(reinterpret_cast<HSURF>(hbm)) : nullptr;
  if (!mask) {
    // Nothing drawn is reported as a failure, not as success.
    if (hbm) EngDeleteSurface(reinterpret_cast<HSURF>(hbm));
    return FALSE;
  }
  // A 1-bit source whose index 1 is black is the mask as it stands.
  ULONG invert = 1;
  if (psoSrc->iBitmapFormat == BMF_1BPP && pxlo && XLATEOBJ_iXlate(pxlo, 0) == 0xFFFFFF &&
      XLATEOBJ_iXlate(pxlo, 1) == 0)
    invert = 0;
  MakeMaskSurfaceFromSourceSurface(psoSrc, mask, pxlo, invert);
  const BOOL ok = RasBitBlt2(psoTrg, nullptr, mask, pco, pco, pxlo, prclTrg, nullptr, pptlSrc, pbo,
                             pptlBrush, masked);
  EngUnlockSurface(mask);
  EngDeleteSurface(reinterpret_cast<HSURF>(hbm));
  return ok;
}

// A banded-pipeline blit: the clip converted to the band's place on the page
// around the call, and put back after it. A clip wholly off the page draws
// nothing and fails.
template <typename Draw>
BOOL WithBandClip(PDEV* pdev, RECTL* prcl, CLIPOBJ* pco, Draw draw) {
  RECTL saved{};
  CLIPOBJ* converted = ConvertClipObj(pdev, prcl, pco, nullptr, &saved);
  if (!converted) return FALSE;
  const BOOL ok = draw(converted);
  ConvertClipObj(pdev, prcl, pco, converted, &saved);
  return ok;
}

}  // namespace

BOOL DrvBitBlt(SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
               RECTL* prclTrg, POINTL* pptlSrc, POINTL* pptlMask, BRUSHOBJ* pbo, POINTL* pptlBrush,
               ROP4 rop4) {
  if (!psoTrg) {
    DbgPrintMask(DEBUG_FLOW, "Entering DrvBitBlt...\n");
    return EngBitBlt(psoTrg, psoSrc, psoMask, pco, pxlo, prclTrg, pptlSrc, pptlMask, pbo, pptlBrush,
                     rop4);
  }
  DbgPrintMask(DEBUG_FLOW, "Entering DrvBitBlt... : 0x%X\n", unsigned(rop4));
  DebugMessage_SURFOBJ(DEBUG_OBJECTS, psoTrg, "psoDst");
  DebugMessage_SURFOBJ(DEBUG_OBJECTS, psoSrc, "psoSrc");
  DebugMessage_SURFOBJ(DEBUG_OBJECTS, psoMask, "psoMask");
  DebugMessage_CLIPOBJ(DEBUG_OBJECTS, pco, "pco");
  DebugMessage_XLATEOBJ(DEBUG_OBJECTS, pxlo, "pxlo");
  DebugMessage_RECTL(DEBUG_OBJECTS, prclTrg, "prclDst");
  DebugMessage_POINTL(DEBUG_OBJECTS, pptlSrc, "pptlSrc");
  DebugMessage_POINTL(DEBUG_OBJECTS, pptlMask, "pptlMask");
  DebugMessage_BRUSHOBJ(DEBUG_OBJECTS, pbo, "pbo");
  DebugMessage_POINTL(DEBUG_OBJECTS, pptlBrush, "pptlBrush");
  if (psoTrg->iType != STYPE_DEVICE)
    return EngBitBlt(psoTrg, psoSrc, psoMask, pco, pxlo, prclTrg, pptlSrc, pptlMask, pbo, pptlBrush,
                     rop4);
  PDEV* pdev = ValidPdev(psoTrg);
  if (!pdev) return FALSE;
  if (BandedPipeline(pdev))
    return WithBandClip(pdev, prclTrg, pco, [&](CLIPOBJ* converted) {
      return RasBitBlt(psoTrg, psoSrc, psoMask, converted, pco, pxlo, prclTrg, pptlSrc, pptlMask,
                       pbo, pptlBrush, rop4);
    });
  // The brush where the source is black: a mask made from the source, the
  // brush copied there (0xB8) or its ink added to the page's (0xA8).
  if (rop4 == 0xB8B8)
    return BrushWhereSourceBlack(psoTrg, psoSrc, pco, pxlo, prclTrg, pptlSrc, pbo, pptlBrush,
                                 0xAAF0);
  if (rop4 == 0xA8A8)
    return BrushWhereSourceBlack(psoTrg, psoSrc, pco, pxlo, prclTrg, pptlSrc, pbo, pptlBrush,
                                 0xAAA0);
  // The brush where a 1-bit source is white: the source is the mask.
  if (rop4 == 0xE2E2) {
    if (!psoSrc || psoSrc->iBitmapFormat != BMF_1BPP) return FALSE;
    return RasBitBlt2(psoTrg, nullptr, psoSrc, pco, pco, pxlo, prclTrg, nullptr, pptlSrc, pbo,
                      pptlBrush, 0xAAF0);
  }
  return RasBitBlt2(psoTrg, psoSrc, psoMask, pco, pco, pxlo, prclTrg, pptlSrc, pptlMask, pbo,
                    pptlBrush, rop4);
}

BOOL DrvCopyBits(SURFOBJ* psoDst, SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclDst,
                 POINTL* pptlSrc) {
  TraceEntry("DrvCopyBits");
  DebugMessage_SURFOBJ(DEBUG_OBJECTS, psoDst, "psoDst");
  DebugMessage_SURFOBJ(DEBUG_OBJECTS, psoSrc, "psoSrc");
  DebugMessage_CLIPOBJ(DEBUG_OBJECTS, pco, "pco");
  DebugMessage_XLATEOBJ(DEBUG_OBJECTS, pxlo, "pxlo");
  DebugMessage_RECTL(DEBUG_OBJECTS, prclDst, "prclDst");
  DebugMessage_POINTL(DEBUG_OBJECTS, pptlSrc, "pptlSrc");
  // A bitmap of a damaged device is refused like the device itself.
  if (psoDst && psoDst->iType != STYPE_DEVICE && psoDst->dhpdev && !ValidPdev(psoDst)) return FALSE;
  const bool fromPage = psoSrc && psoSrc->iType == STYPE_DEVICE;
  DHPDEV dhpdev = nullptr;
  if (psoDst && psoDst->iType == STYPE_DEVICE) dhpdev = psoDst->dhpdev;
  if (fromPage) dhpdev = reinterpret_cast<DHPDEV>(psoSrc->dhsurf);
  if (!dhpdev) return EngCopyBits(psoDst, psoSrc, pco, pxlo, prclDst, pptlSrc);
  PDEV* pdev = ValidPdev(dhpdev);
  if (!pdev) return FALSE;
  if (BandedPipeline(pdev))
    return WithBandClip(pdev, prclDst, pco, [&](CLIPOBJ* converted) {
      return RasCopyBits(psoDst, psoSrc, converted, pco, pxlo, prclDst, pptlSrc);
    });
  if (fromPage) return CopyOutOfPage(psoDst, pco, prclDst);
  DbgPrintMask(DEBUG_FLOW, "        DrvCopyBits : RasCopyBits2\n");
  return RasCopyBits2(psoDst, psoSrc, pco, pco, pxlo, prclDst, pptlSrc);
}

BOOL DrvStretchBlt(SURFOBJ* psoDst, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                   COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDst, RECTL* prclSrc,
                   POINTL* pptlMask, ULONG iMode) {
  TraceEntry("DrvStretchBlt");
  // A bitmap of a damaged device is refused like the device itself.
  if (psoDst && psoDst->iType != STYPE_DEVICE && psoDst->dhpdev && !ValidPdev(psoDst)) return FALSE;
  if (!psoDst || psoDst->iType != STYPE_DEVICE)
    return EngStretchBlt(psoDst, psoSrc, psoMask, pco, pxlo, pca, pptlHTOrg, prclDst, prclSrc,
                         pptlMask, iMode);
  DebugMessage_SURFOBJ(DEBUG_OBJECTS, psoDst, "psoDst");
  DebugMessage_SURFOBJ(DEBUG_OBJECTS, psoSrc, "psoSrc");
  DebugMessage_SURFOBJ(DEBUG_OBJECTS, psoMask, "psoMask");
  DebugMessage_CLIPOBJ(DEBUG_OBJECTS, pco, "pco");
  DebugMessage_XLATEOBJ(DEBUG_OBJECTS, pxlo, "pxlo");
  DebugMessage_COLORADJUSTMENT(DEBUG_OBJECTS, pca, "pca");
  DebugMessage_POINTL(DEBUG_OBJECTS, pptlHTOrg, "pptlHTOrg");
  DebugMessage_RECTL(DEBUG_OBJECTS, prclDst, "prclDst");
  DebugMessage_RECTL(DEBUG_OBJECTS, prclSrc, "prclSrc");
  DebugMessage_POINTL(DEBUG_OBJECTS, pptlMask, "pptlMask");
  PDEV* pdev = ValidPdev(psoDst);
  if (!pdev) return FALSE;
  if (BandedPipeline(pdev))
    return WithBandClip(pdev, prclDst, pco, [&](CLIPOBJ* converted) {
      return RasStretchBlt(psoDst, psoSrc, psoMask, converted, pco, pxlo, pca, pptlHTOrg, prclDst,
                           prclSrc, pptlMask, iMode);
    });
  return RasStretchBlt2(psoDst, psoSrc, psoMask, pco, pco, pxlo, pca, pptlHTOrg, prclDst, prclSrc,
                        pptlMask, iMode);
}
