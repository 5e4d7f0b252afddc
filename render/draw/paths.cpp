// Stroked paths, fills and paint. The banded pipeline hands all four to the
// engine; the driver-drawn pipeline draws strokes itself, declines fills (the
// engine breaks them into paints and blits) and paints with one bit-block
// transfer.
#include <cstdint>

#include "render/draw/lines.h"
#include "render/draw/mix.h"
#include "render/driver/ddi_entry.h"
#include "render/driver/globals.h"
#include "render/pdev.h"
#include "render/trace.h"

const BYTE Rop2ToRop3[16] = {0xFF, 0x00, 0x05, 0x0A, 0x0F, 0x50, 0x55, 0x5A,
                             0x5F, 0xA0, 0xA5, 0xAA, 0xAF, 0xF0, 0xF5, 0xFA};

namespace {

bool Banded(const PDEV* pdev) {
  return (pdev->dm.ex.fDriverOption2 & VLDRVOPT2_ROPMULTICOLOR) != 0;
}

BOOL RasPaint2(PDEV* pdev, SURFOBJ* pso, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* pptlBrushOrg,
               MIX mix) {
  if (pbo)
    DbgPrintMask(DEBUG_FLOW, "$$$$DrvPaint: BROBJ->iSoildColor = %x pvRbrush =%x\n",
                 unsigned(pbo->iSolidColor), unsigned(reinterpret_cast<uintptr_t>(pbo->pvRbrush)));
  RECTL rcl{0, 0, pso->sizlBitmap.cx, pso->sizlBitmap.cy};
  if (pco && pco->rclBounds.left < pco->rclBounds.right &&
      pco->rclBounds.top < pco->rclBounds.bottom)
    rcl = pco->rclBounds;
  const ROP4 rop4 = (pdev->fState & PDEV_OVERPRINT) ? 0xA0A0 : MixToRop4(mix);
  DbgPrintMask(DEBUG_BLT, "$$$$$$DrvPaint: Calling DrvBitblt...(%d,%d,%d,%d)\n", int(rcl.left),
               int(rcl.top), int(rcl.right), int(rcl.bottom));
  return DrvBitBlt(pso, nullptr, nullptr, pco, nullptr, &rcl, nullptr, nullptr, pbo, pptlBrushOrg,
                   rop4);
}

}  // namespace

BOOL DrvStrokePath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pbo,
                   POINTL* pptlBrushOrg, LINEATTRS* plineattrs, MIX mix) {
  TraceEntry("DrvStrokePath");
  PDEV* pdev = ValidPdev(pso);
  if (!pdev) return FALSE;
  if (Banded(pdev)) return EngStrokePath(pso, ppo, pco, pxo, pbo, pptlBrushOrg, plineattrs, mix);
  return RasStrokePath3(pso, ppo, pco, pxo, pbo, pptlBrushOrg, plineattrs, mix);
}

BOOL DrvFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* pptlBrushOrg,
                 MIX mix, FLONG flOptions) {
  TraceEntry("DrvFillPath");
  PDEV* pdev = ValidPdev(pso);
  if (!pdev || !Banded(pdev)) return FALSE;
  return EngFillPath(pso, ppo, pco, pbo, pptlBrushOrg, mix, flOptions);
}

BOOL DrvStrokeAndFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo,
                          BRUSHOBJ* pboStroke, LINEATTRS* plineattrs, BRUSHOBJ* pboFill,
                          POINTL* pptlBrushOrg, MIX mixFill, FLONG flOptions) {
  TraceEntry("DrvStrokeAndFillPath");
  PDEV* pdev = ValidPdev(pso);
  if (!pdev || !Banded(pdev)) return FALSE;
  return EngStrokeAndFillPath(pso, ppo, pco, pxo, pboStroke, plineattrs, pboFill, pptlBrushOrg,
                              mixFill, flOptions);
}

BOOL DrvPaint(SURFOBJ* pso, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* pptlBrushOrg, MIX mix) {
  TraceEntry("DrvPaint");
  PDEV* pdev = ValidPdev(pso);
  if (!pdev) return FALSE;
  if (Banded(pdev)) return EngPaint(pso, pco, pbo, pptlBrushOrg, mix);
  return RasPaint2(pdev, pso, pco, pbo, pptlBrushOrg, mix);
}
