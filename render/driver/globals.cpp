/*
 * Defines the driver path and tile budget shared by all devices, and checks handles before use; a
 * null surface is checked as a null handle.
 */
#include "render/driver/globals.h"

#include "platform/eng/memory.h"
#include "render/pdev.h"
#include "render/trace.h"

WCHAR szDriverName[MAX_PATH];
ULONG Division = DIVISION_DEFAULT;

PDEV* ValidPdev(DHPDEV dhpdev) {
  PDEV* pdev = reinterpret_cast<PDEV*>(dhpdev);
  if (bValidatePDEV(pdev)) return pdev;
  TraceFailed("bValidatePDEV");
  EngSetLastError(ERROR_INVALID_PARAMETER);
  return nullptr;
}

PDEV* ValidPdev(SURFOBJ* pso) {
  return ValidPdev(pso ? pso->dhpdev : nullptr);
}
