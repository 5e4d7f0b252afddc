#include "render/page/geometry.h"

#include "render/pdev.h"

LONG GetBandInfo(PDEV* pdev) {
  const VLDEVMODE& dm = pdev->dm;
  LONG side = dm.ex.bindingEdge & 0xF;
  if (side < 1 || side > 4) side = 0;
  if (side && dm.dm.dmDuplex != 1 && (dm.ex.bindingEdgeSwap & 1)) side = (side + 1) % 4 + 1;
  pdev->bindingSide = side;
  if (!(dm.ex.bindingEdge & 0x10)) return 0;
  LONG m = LONG(dm.ex.bindingMargin) * pdev->dpi / 254;
  if (dm.ex.dwFinishingMode == 1) m *= 2;
  return m;
}
