// Shared pieces of the halftoning exports: dither-set checks and the walk of
// each plane's threshold matrix.
#pragma once

#include "colour/pipeline.h"

// A dither set the module can walk: every plane has a matrix, its phases lie
// inside it and its rows are at least as long as it is wide.
bool DitherUsable(const ColorDither* set);

// Position in one plane's threshold matrix.
struct DitherWalk {
  const BYTE* start;  // matrix start
  const BYTE* row;    // current row
  const BYTE* last;   // last row
  ULONG stride;
  ULONG width;
  ULONG xPhase;

  void Init(const DitherPlane& p) {
    start = p.matrix;
    row = p.matrix + SIZE_T(p.yPhase) * p.stride;
    last = p.matrix + SIZE_T(p.height - 1) * p.stride;
    stride = p.stride;
    width = p.width;
    xPhase = p.xPhase;
  }
  // To the next matrix row, back to the start past the last one.
  void NextRow() {
    row += stride;
    if (row > last) row = start;
  }
};

// True when the transform can turn RGB into CMYK with these flags (checked on
// an empty run, so nothing is converted).
bool CanConvertToCmyk(ColorTransformObject* xform, ULONG flags);

// Row bytes of a scanline layout (1: 3 bytes a pixel, 2 and 3: 4 bytes); 0 for
// an unknown layout.
ULONGLONG LayoutRowBytes(ULONG layout, ULONG width);

// The same-size halftoning of the TranslateRGBBitmapToBinary exports; with
// checkOnly it only checks the call (COLOR_DONE when it can be done).
ULONG HalftoneRows(HCOLORXFORM xform, const BYTE* bits, ULONG layout, LONG width, LONG lines,
                   LONG stride, BYTE* dest, ULONG outputKind, const ColorDither* dither,
                   ULONG flags, bool checkOnly);

// The stretched halftoning of the TranslateStretchRGBBitmapTo* exports; with
// checkOnly it only checks the call (COLOR_DONE when it can be done).
ULONG StretchHalftone(HCOLORXFORM xform, const BYTE* bits, const BITMAPINFOHEADER* header,
                      const RECTL* src, const RECTL* dst, const CMYKPlaneDesc* planes,
                      const RECTL* clip, const ColorDither* dither, ULONG flags, bool gray,
                      bool checkOnly);
