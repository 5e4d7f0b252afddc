// Built-in dither templates and their horizontal repeat factors.
#pragma once

#include "colour/dither_types.h"
#include "platform/win/types.h"

// Colour templates: 600 dpi (and every resolution but 600 x 1200) and 600 x 1200.
extern const ColorDither DITHER_BEST600;
extern const ColorDither DITHER_BEST1200;
// Monochrome templates: black only.
extern const ColorDither DITHER_BEST600_MONO;
extern const ColorDither DITHER_BEST1200_MONO;

// Repeat factors C, M, Y, K: a plane's brush pattern row is its matrix width
// times its factor, a whole number of bytes.
extern const LONG DITHER_TIMES_BEST600[4];
extern const LONG DITHER_TIMES_BEST1200[4];
extern const LONG DITHER_TIMES_BEST600_MONO[4];
extern const LONG DITHER_TIMES_BEST1200_MONO[4];
