// The device's surface in each pipeline, with the page planes it owns.
#pragma once

#include "platform/eng/ddi.h"

struct PDEV;

// The driver-drawn pipeline: a device surface with every drawing call hooked.
HSURF RasEnableSurface2(PDEV* pdev);
void RasDisableSurface2(PDEV* pdev);
// The banded pipeline: a 24-bit banding bitmap the engine draws into.
HSURF RasEnableSurface(PDEV* pdev);
void RasDisableSurface(PDEV* pdev);

// Bytes of one page plane.
SIZE_T PlaneSize(const PDEV* pdev);
// Frees the four planes.
void FreePlanes(PDEV* pdev);

inline constexpr FLONG HOOKS_DRIVER_DRAWN = HOOK_BITBLT | HOOK_STRETCHBLT | HOOK_TEXTOUT |
                                            HOOK_PAINT | HOOK_STROKEPATH | HOOK_FILLPATH |
                                            HOOK_STROKEANDFILLPATH | HOOK_COPYBITS;
inline constexpr FLONG HOOKS_BANDED =
    HOOK_BITBLT | HOOK_STRETCHBLT | HOOK_TEXTOUT | HOOK_PAINT | HOOK_STROKEPATH | HOOK_COPYBITS;
static_assert(HOOKS_DRIVER_DRAWN == 0x4FB && HOOKS_BANDED == 0x43B);
