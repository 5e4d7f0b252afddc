// Small checks of source surfaces and rectangles made before an image is
// drawn into the page planes.
#pragma once

#include "platform/eng/ddi.h"

// TRUE when a 24-bit source's translation changes the test colour 0x123456,
// i.e. its pixels need a red/blue swap to reach the device's R, G, B order.
BOOL CheckInvertRGB(SURFOBJ* psoSrc, XLATEOBJ* pxlo);

// TRUE when every pixel of the source, translated when pxlo is given, is
// pure black (0) or pure white (0xFFFFFF).
BOOL CheckBlackToSourceSurface(SURFOBJ* psoSrc, XLATEOBJ* pxlo);

// TRUE when the source rows are not packed at the dword-aligned width of
// their format, so the pixels must be copied before conversion.
BOOL IsTempSrcUseInStertchBlt(SURFOBJ* psoSrc, XLATEOBJ* pxlo);

// Orders prcl's edges and cuts it to prclClip (taken in either order).
// TRUE when something is left.
BOOL ClipRectChack(RECTL* prcl, const RECTL* prclClip);
