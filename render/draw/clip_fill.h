// Brush fills through a clip of many rectangles.
#pragma once

#include "platform/eng/ddi.h"

struct PDEV;

// Fills prclDst with the brush wherever the DC_COMPLEX clip lets it: a
// pattern brush prepares its pattern once for the whole clip; on a turned
// (landscape) page the clip is drawn as one-column spans merged over every
// vertically touching clip rectangle, each of which is one plane row.
// mask is the mask point under prclDst's top-left corner.
BOOL FillComplexClip(PDEV* pdev, SURFOBJ* psoDst, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                     const RECTL* prclDst, POINTL mask, BRUSHOBJ* pbo, POINTL* pptlBrush,
                     ULONG pair);
