// Banding of the engine-drawn pipeline. Not built yet: banding is declined.
#include "render/driver/ddi_entry.h"
#include "render/driver/globals.h"
#include "render/trace.h"

BOOL DrvStartBanding(SURFOBJ* pso, POINTL*) {
  TraceEntry("DrvStartBanding");
  ValidPdev(pso);
  return FALSE;
}

BOOL DrvNextBand(SURFOBJ* pso, POINTL*) {
  TraceEntry("DrvNextBand");
  ValidPdev(pso);
  return FALSE;
}
