// The PDEV behind a surface the engine hands to a drawing entry: a device
// surface carries it as its dhsurf, an engine bitmap as its dhpdev.
#pragma once

#include "render/pdev.h"

// Null when the surface is missing or does not point at a live PDEV.
inline PDEV* PdevOfSurface(SURFOBJ* pso) {
  if (!pso) return nullptr;
  PDEV* pdev =
      reinterpret_cast<PDEV*>(pso->iType == STYPE_DEVICE ? static_cast<void*>(pso->dhsurf)
                                                         : static_cast<void*>(pso->dhpdev));
  return bValidatePDEV(pdev) ? pdev : nullptr;
}
