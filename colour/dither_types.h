// Halftone dither set the rendering driver hands to the colour module's
// threshold conversions: one threshold matrix per ink with its phase. Passed
// within the process only, so the matrix is a native pointer.
#pragma once

#include "platform/win/types.h"

struct DitherPlane {
  ULONG width;   // matrix width in pixels; 0 = no matrix
  ULONG height;  // matrix height in lines
  ULONG xPhase;  // column used for the first pixel of a line
  ULONG yPhase;  // row used for the first line
  ULONG stride;  // bytes per matrix row (= width)
  ULONG reserved;
  BYTE* matrix;  // width x height thresholds, row by row
};

struct ColorDither {
  ULONG mode;            // threshold polarity: 1 = a dot where value > threshold
  DitherPlane plane[4];  // C, M, Y, K
};
