// Text output. The banded pipeline hands text to the engine; the
// driver-drawn pipeline ORs glyphs into a text bitmap.
#include "render/draw/text.h"

#include <algorithm>
#include <cstdint>

#include "render/driver/ddi_entry.h"
#include "render/driver/globals.h"
#include "render/pdev.h"
#include "render/trace.h"

BOOL CopyTextBmp4(const GLYPHBITS* pgb, const RECTL* prclPart, SURFOBJ* psoText,
                  const POINTL* pptlGlyph) {
  DbgPrintMask(DEBUG_OBJECTS, "    DrvTextOut: CopyTextBmp2\n");
  const LONG gw = pgb->sizlBitmap.cx, gh = pgb->sizlBitmap.cy;
  const LONG left = std::max({prclPart->left, pptlGlyph->x, LONG(0)});
  const LONG top = std::max({prclPart->top, pptlGlyph->y, LONG(0)});
  const LONG right =
      std::min({prclPart->right, LONG(int64_t(pptlGlyph->x) + gw), psoText->sizlBitmap.cx});
  const LONG bottom =
      std::min({prclPart->bottom, LONG(int64_t(pptlGlyph->y) + gh), psoText->sizlBitmap.cy});
  if (left >= right || top >= bottom) return TRUE;
  const LONG glyphRow = (gw + 7) / 8;
  for (LONG y = top; y < bottom; ++y) {
    const BYTE* src = pgb->aj + int64_t(y - pptlGlyph->y) * glyphRow;
    BYTE* dst = static_cast<BYTE*>(psoText->pvScan0) + int64_t(y) * psoText->lDelta;
    for (LONG x = left; x < right; ++x) {
      const LONG gx = x - pptlGlyph->x;
      if ((src[gx >> 3] >> (7 - (gx & 7))) & 1) dst[x >> 3] |= BYTE(0x80 >> (x & 7));
    }
  }
  return TRUE;
}

BOOL DrvTextOut(SURFOBJ* pso, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, RECTL* prclExtra,
                RECTL* prclOpaque, BRUSHOBJ* pboFore, BRUSHOBJ* pboOpaque, POINTL* pptlOrg,
                MIX mix) {
  TraceEntry("DrvTextOut");
  DbgPrintMask(DEBUG_OBJECTS, "DrvTextOut mix =%x\n ", unsigned(mix));
  PDEV* pdev = ValidPdev(pso);
  if (!pdev) return FALSE;
  if (pdev->dm.ex.fDriverOption2 & VLDRVOPT2_ROPMULTICOLOR)
    return EngTextOut(pso, pstro, pfo, pco, prclExtra, prclOpaque, pboFore, pboOpaque, pptlOrg,
                      mix);
  // Text on anything but the device surface is dropped in this pipeline.
  if (pso->iType != STYPE_DEVICE) return TRUE;
  // The driver's own text drawing is not built yet: the call is declined.
  return FALSE;
}
