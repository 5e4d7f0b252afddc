// Module-wide state of the rendering driver, shared by every device of the
// engine and rewritten at each DrvEnablePDEV.
#pragma once

#include "platform/eng/ddi.h"

inline constexpr ULONG DRVFN_COUNT = 24;
extern DRVFN gadrvfn[DRVFN_COUNT];

// Windows path of the driver file as the engine reports it.
extern WCHAR szDriverName[MAX_PATH];
// Pixel budget of one tile of a split bit-block transfer.
extern ULONG Division;
inline constexpr ULONG DIVISION_DEFAULT = 0x80000;

struct PDEV;
// The PDEV behind a surface or device handle, or NULL with last error 87
// (traced) when it is not a valid one.
PDEV* ValidPdev(DHPDEV dhpdev);
PDEV* ValidPdev(SURFOBJ* pso);
