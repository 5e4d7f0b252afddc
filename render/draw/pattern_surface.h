// The pattern surfaces of the pattern blits: a brush pattern repeated, and a
// brush's pattern or mask turned, scaled and phased as the page lies.
#pragma once

#include "platform/eng/ddi.h"

struct PDEV;

// A surface of the pattern's format, repeated nx times across and ny times
// down (NULL prepeat: once). Kernel memory; free with FreePatternBitmapSurface.
SURFOBJ* CreatePatternBitmapSurface(const SURFOBJ* psoPattern, const SIZEL* prepeat);
void FreePatternBitmapSurface(SURFOBJ* pso);

struct RealizedBrush;

// The brush's pattern turned as the page lies, scaled for bitmap brushes
// (dpi / 300 x the brush scale, lines doubled in 600 x 1200 mode) and shifted
// so that its phase follows the brush origin pptlBrush (NULL: none). Without
// memory for the bits it describes the brush's own pattern. NULL when the
// description cannot be made. Free with FreeRotatedPatternBrushSrcSurface.
SURFOBJ* CreateRotatedPatternBrushSrcSurface(PDEV* pdev, const RealizedBrush* rb,
                                             const POINTL* pptlBrush);
// The same for the brush's 1-bit mask; NULL for a brush without one.
SURFOBJ* CreateRotatedPatternBrushMaskSurface(PDEV* pdev, const RealizedBrush* rb,
                                              const POINTL* pptlBrush);
void FreeRotatedPatternBrushSrcSurface(PDEV* pdev, const RealizedBrush* rb, SURFOBJ* pso);
void FreeRotatedPatternBrushMaskSurface(PDEV* pdev, const RealizedBrush* rb, SURFOBJ* pso);
