// Text output into the page planes. Not built yet: calls are declined.
#include "render/driver/ddi_entry.h"
#include "render/driver/globals.h"
#include "render/trace.h"

BOOL DrvTextOut(SURFOBJ* pso, STROBJ*, FONTOBJ*, CLIPOBJ*, RECTL*, RECTL*, BRUSHOBJ*, BRUSHOBJ*,
                POINTL*, MIX) {
  TraceEntry("DrvTextOut");
  ValidPdev(pso);
  return FALSE;
}
