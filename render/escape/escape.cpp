// Escapes. Not built yet: every escape is declined.
#include "render/driver/ddi_entry.h"
#include "render/driver/globals.h"
#include "render/trace.h"

ULONG DrvEscape(SURFOBJ* pso, ULONG, ULONG, PVOID, ULONG, PVOID) {
  TraceEntry("DrvEscape");
  ValidPdev(pso);
  return 0;
}

ULONG DrvDrawEscape(SURFOBJ* pso, ULONG, CLIPOBJ*, RECTL*, ULONG, PVOID) {
  TraceEntry("DrvDrawEscape");
  ValidPdev(pso);
  return 0;
}
