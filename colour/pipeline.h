// The pixel conversion pipeline every colour of the module passes through:
// input curves, the stage chain, inversion, black generation, gray.
#pragma once

#include "colour/transform.h"

// Converts `count` 4-byte pixels in place from inSpace to outSpace; flags may
// hold COLOR_FLAG_BYPASS and COLOR_FLAG_GRAY. FALSE when the transform cannot
// make the request or the stage chain failed.
BOOL ConvertPixels(ColorTransformObject* xform, ULONG inSpace, BYTE* pixels, ULONG count,
                   ULONG outSpace, ULONG flags);

// ConvertPixels from RGB to CMYK of any count, a work row of pixels at a
// time (the most the stage chain's scratch holds). FALSE when a row failed.
BOOL ConvertRgbToCmyk(ColorTransformObject* xform, BYTE* pixels, ULONG count, ULONG flags);

void ApplyInputCurves(const ColorTransformObject* xform, BYTE* pixels, ULONG count);
void GenerateBlack(const ColorTransformObject* xform, BYTE* pixels, ULONG count);
void GrayFromRgb(BYTE* pixels, ULONG count);

// The single-pixel steps of black generation.
BYTE ComputeBlack(const WORD* blackTable, BYTE c, BYTE m, BYTE y);
void RemoveUnderColour(BYTE* cmy);
void LimitInk(const WORD* inkTable, BYTE* cmyk);

// 65536 / n rounded, 65535 for 0 and 1.
WORD Reciprocal(ULONG n);
