// Copies between the page planes and engine bitmaps.
#pragma once

#include "platform/eng/ddi.h"

// Plane-pipeline copy (SRCCOPY): sources drawn into the planes as 1:1
// stretches through the clip, other destinations copied by the engine.
BOOL RasCopyBits2(SURFOBJ* psoDst, SURFOBJ* psoSrc, CLIPOBJ* pcoConverted, CLIPOBJ* pco,
                  XLATEOBJ* pxlo, RECTL* prclDst, POINTL* pptlSrc);
// A copy out of the page: the planes cannot be read back as colours, so the
// destination rectangle (within the clip) is made white.
BOOL CopyOutOfPage(SURFOBJ* psoDst, CLIPOBJ* pco, RECTL* prclDst);
