// Stroked paths, fills and paint. Not built yet: calls are declined.
#include "render/driver/ddi_entry.h"
#include "render/driver/globals.h"
#include "render/trace.h"

BOOL DrvStrokePath(SURFOBJ* pso, PATHOBJ*, CLIPOBJ*, XFORMOBJ*, BRUSHOBJ*, POINTL*, LINEATTRS*,
                   MIX) {
  TraceEntry("DrvStrokePath");
  ValidPdev(pso);
  return FALSE;
}

BOOL DrvFillPath(SURFOBJ* pso, PATHOBJ*, CLIPOBJ*, BRUSHOBJ*, POINTL*, MIX, FLONG) {
  TraceEntry("DrvFillPath");
  ValidPdev(pso);
  return FALSE;
}

BOOL DrvStrokeAndFillPath(SURFOBJ* pso, PATHOBJ*, CLIPOBJ*, XFORMOBJ*, BRUSHOBJ*, LINEATTRS*,
                          BRUSHOBJ*, POINTL*, MIX, FLONG) {
  TraceEntry("DrvStrokeAndFillPath");
  ValidPdev(pso);
  return FALSE;
}

BOOL DrvPaint(SURFOBJ* pso, CLIPOBJ*, BRUSHOBJ*, POINTL*, MIX) {
  TraceEntry("DrvPaint");
  ValidPdev(pso);
  return FALSE;
}
