// The four dither sets of a PDEV: colour and monochrome, upright and turned
// to the page, chosen by resolution.
#pragma once

#include "colour/dither_types.h"
#include "platform/win/types.h"

struct PDEV;

// Colour template of the device's resolution; sets pDitherTimesColor.
const ColorDither* GetColorDitherArray_Color(PDEV* pdev);
// Monochrome template of the device's resolution; sets pDitherTimesMono.
const ColorDither* GetColorDitherArray_Mono(PDEV* pdev);

// Quarter turns of the page on the sheet: 1 for a turned sheet, 2 more when
// the page is also turned by 180 degrees (both bits 0 and 1 of flipFlags).
LONG PageDitherRotation(const PDEV* pdev);

// Rebuilds all four sets: the colour ones through `curves` (four 256-byte
// curves, or DITHER_NO_GAMMA), the monochrome ones without curves; the page
// sets turned and anchored at (planeWidth, planeHeight). FALSE when memory
// runs out; the sets are then all empty.
BOOL BuildDitherSets(PDEV* pdev, const BYTE* curves);

// The sets of a gamma escape or of the first sheet's switch: the colour ones
// through `curves` (DITHER_NO_GAMMA: none). When memory runs out the plain
// sets are made instead, so a page never halftones through empty sets.
// Marks the sets as the job's own (ditherFromGamma) when they were made.
void BuildGammaDitherSets(PDEV* pdev, const BYTE* curves);

// Frees the matrices of all four sets.
void DeleteDitherSets(PDEV* pdev);
