// Brush realisation, solid-colour dithering and the monochrome threshold
// matrix. Realisation is not built yet: brushes are declined and the
// matrix is the model's table itself.
#include "render/draw/brush.h"

#include "render/driver/ddi_entry.h"
#include "render/driver/globals.h"
#include "render/pdev.h"
#include "render/trace.h"

BOOL InitDitherPat(PDEV* pdev) {
  const DitherPlane* table = pdev->pDitherTable;
  if (!table) return FALSE;
  pdev->ditherCx = LONG(table->width);
  pdev->ditherCy = LONG(table->height);
  pdev->DitherPar = const_cast<BYTE*>(table->matrix);
  return TRUE;
}

ULONG DrvDitherColor(DHPDEV dhpdev, ULONG, ULONG, ULONG*) {
  TraceEntry("DrvDitherColor");
  if (!ValidPdev(dhpdev)) return 0;
  return DCR_HALFTONE;
}

BOOL DrvRealizeBrush(BRUSHOBJ*, SURFOBJ* psoTarget, SURFOBJ*, SURFOBJ*, XLATEOBJ*, ULONG) {
  TraceEntry("DrvRealizeBrush");
  ValidPdev(psoTarget);
  return FALSE;
}
