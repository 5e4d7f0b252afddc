// The monochrome threshold matrix (DitherPar) and the luminance it is
// compared with.
#pragma once

#include "platform/win/types.h"

struct PDEV;

// Threshold matrix of monochrome dithering, from the model's dither table.
BOOL InitDitherPat(PDEV* pdev);
// Regrades a threshold matrix by brightness and contrast (0..255) through a
// 256-byte curve, turned by orientation 0, 1 or 2 and optionally mirrored.
BOOL AdjustDitherTable(LONG brightness, LONG contrast, const BYTE* curve, const LONG srcDim[2],
                       const BYTE* src, const LONG dstDim[2], BYTE* dst, LONG flip,
                       LONG orientation);
// Luminance of a 0x00BBGGRR colour, 0 (black) to 255.
BYTE Luminance(ULONG rgb);
