// 1-bit masks from source bitmaps.
#pragma once

#include "platform/eng/ddi.h"

// Writes psoMask (1 bit, the source's size): a 1-bit source row by row,
// inverted when invert is non-zero; deeper sources bit 1 where the
// (translated) pixel is black. Answers the rows written.
ULONG MakeMaskSurfaceFromSourceSurface(SURFOBJ* psoSrc, SURFOBJ* psoMask, XLATEOBJ* pxlo,
                                       ULONG invert);
