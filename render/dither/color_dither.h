// Dither sets: building them from a template (turned to the page and phased),
// gamma correction of their thresholds, phases and release.
#pragma once

#include "colour/dither_types.h"
#include "platform/win/types.h"

// Curve argument of MakeColorDither that asks for the thresholds to be stored
// in the set's polarity without a gamma curve.
inline const BYTE* const DITHER_NO_GAMMA = reinterpret_cast<const BYTE*>(~std::uintptr_t{0});

// Builds `set` from `tmpl`: rotation 0-3 in quarter turns (other values as 0),
// offsets that anchor a turned pattern, and `curves`: NULL keeps the template's
// thresholds, DITHER_NO_GAMMA stores them in the set's polarity, anything else
// points at four 256-byte curves C, M, Y, K. On an allocation failure every
// matrix made is freed, every plane is left empty and FALSE is returned.
BOOL MakeColorDither(ColorDither* set, const ColorDither* tmpl, const BYTE* curves, LONG rotation,
                     LONG xOffset, LONG yOffset);

// Frees the four matrices and clears the planes' pointers.
void DeleteColorDither(ColorDither* set);

// True when every plane of the set that has a size also has a matrix, and at
// least one plane has one.
bool ColorDitherReady(const ColorDither* set);

// Each threshold t becomes the smallest level k with curve[k] >= t, stored in
// the polarity `mode` (1: k - 1, so 255 when no level reaches t).
void GammaAdjust(DitherPlane* plane, const BYTE* curve, LONG mode);
// Each threshold stored in the polarity `mode` without a curve.
void NoGammaAdjust(DitherPlane* plane, LONG mode);

// Sets the phases of every plane with a matrix size: x mod width and y mod
// height, in 0..size-1 also for negative x and y.
void SetColorDitherOffset(ColorDither* set, LONG x, LONG y);
