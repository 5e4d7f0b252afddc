// The engine's own records behind the handles it gives out: surfaces,
// palettes and devices (one per enabled PDEV, holding the driver's
// function table so the engine can call the driver back).
#pragma once

#include <vector>

#include "platform/eng/ddi.h"

namespace eng {

struct Surface {
  SURFOBJ so;  // first, so a SURFOBJ* leads back to its surface
  ULONG magic;
  bool ownsBits;
  bool banding;
  bool deleted;
  int locks;
  FLONG hooks;  // the driver's hooks from EngAssociateSurface
};

struct Palette {
  ULONG magic;
  ULONG iMode;
  std::vector<ULONG> colors;  // PAL_INDEXED entries, 0x00BBGGRR
  FLONG flRed, flGreen, flBlue;
};

struct DeviceRecord {
  ULONG magic;
  PFN functions[INDEX_DrvLAST + 1];
  DHPDEV dhpdev;
  DEVINFO devinfo;  // as the driver returned it from DrvEnablePDEV
  GDIINFO gdiinfo;
};

// The surface behind a live handle, or NULL.
Surface* LookupSurface(HSURF hsurf);
// The surface of a SURFOBJ the engine handed out, or NULL for any other.
Surface* SurfaceOf(const SURFOBJ* pso);
Palette* LookupPalette(HPALETTE hpal);

// A device for a driver's function table; the driver host creates one per
// PDEV before enabling it and sets its dhpdev once the driver returned it.
HDEV CreateDevice(const DRVENABLEDATA& ded);
void SetDevicePdev(HDEV hdev, DHPDEV dhpdev);
void SetDeviceInfo(HDEV hdev, const DEVINFO& devinfo, const GDIINFO& gdiinfo);
void DeleteDevice(HDEV hdev);
DeviceRecord* LookupDevice(HDEV hdev);
// A driver function of the device that owns a surface, or NULL.
PFN DeviceFunction(HDEV hdev, ULONG index);
// The driver function a surface's device offers, or NULL (no device, or
// the surface does not hook it when hook is non-zero).
PFN HookedFunction(const SURFOBJ* pso, FLONG hook, ULONG index);
// The palette of a surface: its device's default palette, or NULL.
HPALETTE SurfacePalette(const SURFOBJ* pso);

}  // namespace eng
