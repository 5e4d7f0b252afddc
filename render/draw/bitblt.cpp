// Bit-block transfers into the page planes. Drawing is not built yet: each
// call validates its device and declines.
#include "render/driver/ddi_entry.h"
#include "render/driver/globals.h"
#include "render/trace.h"

BOOL DrvBitBlt(SURFOBJ* psoTrg, SURFOBJ*, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, RECTL*, POINTL*, POINTL*,
               BRUSHOBJ*, POINTL*, ROP4 rop4) {
  DbgPrintMask(DEBUG_BLT, "Entering DrvBitBlt... rop4 = %04X\n", unsigned(rop4));
  ValidPdev(psoTrg);
  return FALSE;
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
