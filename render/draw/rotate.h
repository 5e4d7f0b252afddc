// Turning of masks to the page's lie on the sheet.
#pragma once

#include "platform/eng/ddi.h"

struct PDEV;

// The mask bits arranged like the page for the device rectangle prcl (plane
// coordinates). Upright pages get the mask's own bits and row offset; other
// turns get a new buffer (free it with EngFreeMem when it is not
// psoMask->pvScan0) and *pptlMask is moved to the pixel under prcl's
// top-left corner. *pcjRows and *pcxBits receive the rows and the valid
// bits per row. NULL without memory.
BYTE* RotateMaskBitmap(PDEV* pdev, SURFOBJ* psoMask, LONG* plStride, POINTL* pptlMask,
                       const RECTL* prcl, LONG* pcjRows = nullptr, LONG* pcxBits = nullptr);
