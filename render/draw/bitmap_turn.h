// Bringing source bitmaps and halftoned planes into device orientation.
#pragma once

#include "platform/eng/ddi.h"

struct PDEV;

// How the page lies on the sheet, as the turning routines count it:
// 0 upright, 1 a quarter turn clockwise (turned by 90 and by 180 degrees),
// 2 a half turn (180 only), 3 a quarter turn counter-clockwise (90 only).
LONG BitmapTurnKind(const PDEV* pdev);

// DIB row stride of n pixels at a BMF_* format; 0 for other formats.
ULONG TurnedRowStride(ULONG iFormat, LONG n);

// The part prcl of the source, turned as the page lies: pTempBuf when it is
// large enough, else a new user-memory block (the caller frees it with
// EngFreeUserMem unless it is pTempBuf). NULL without a turn, for an unknown
// format, a rectangle outside the bitmap, or without memory. *plStride gets
// the turned rows' stride.
PVOID RotateSrcBitmap(PDEV* pdev, const SURFOBJ* psoSrc, const RECTL* prcl, LONG* plStride);

// Half-turns the w x h pixels at the top left of a 24-bit bitmap where they
// lie: row y becomes row h - 1 - y read backwards. FALSE, the bitmap
// untouched, for another format, a part outside the bitmap or without memory.
BOOL HalfTurnInPlace24(SURFOBJ* pso, LONG w, LONG h);

// nPlanes 1-bit planes of w x h pixels (rows of (w + 7) / 8 bytes, one plane
// after the other, user memory) turned as the page lies; prclDev is the
// device rectangle they cover. Returns a new zero-based block and frees the
// old one, the same block without a turn, or NULL without memory (the old
// block is then freed too).
BYTE* Rotate1BPPNPlaneBitmap(PDEV* pdev, BYTE* pPlanes, LONG w, LONG h, const RECTL* prclDev,
                             LONG nPlanes);
