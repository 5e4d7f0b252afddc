// Halftone dither set handed to the colour module's threshold conversions:
// one threshold matrix per ink with its phase. Passed within the process only,
// so the matrix is a native pointer.
#pragma once

#include "platform/win/types.h"

struct DitherPlane {
  LONG width;    // matrix width in pixels; 0 = no matrix
  LONG height;   // matrix height in lines
  LONG xPhase;   // column used for the first pixel of a line
  LONG yPhase;   // row used for the first line
  LONG stride;   // bytes per matrix row (= width)
  LONG reserved;
  BYTE* pMatrix;  // width x height thresholds, row by row
};

struct ColorDither {
  LONG mode;  // threshold polarity: 1 = a dot where value > threshold
  DitherPlane plane[4];  // C, M, Y, K
};
