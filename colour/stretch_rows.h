// The two row loops of the stretched halftoning and what they share: the
// mapping of clip rows and columns onto the picture and the planes, the
// threshold polarity and the walks of the dither matrices.
#pragma once

#include "colour/halftone.h"
#include "colour/span_readers.h"

namespace stretch {

// Threshold polarity and output inversion from the set's mode word and flag 0x02.
struct Mode {
  bool invertThreshold;
  bool invertOutput;
};

inline Mode ModeOf(ULONG polarity, ULONG flags) {
  const bool inv = (flags & COLOR_FLAG_INVERT) != 0;
  if (polarity == 1) return {false, inv};
  if (polarity == 0) return {true, inv};
  return {true, false};
}

// What the row loops share.
struct Rows {
  ColorTransformObject* x;
  const Source* s;
  RECTL src, dst, clip;
  bool mirrorX, mirrorY, flipOut, device;
  ULONG convFlags;
  LONGLONG sw, sh, xStep, xHalf, yStep, yHalf;
  LONG n, c0, c1;
  BYTE* plane[4];
  const CMYKPlaneDesc* desc;
  LONGLONG planeH;
  Mode mode;
  DitherWalk walk[4];
  int first;
  BYTE used[4];

  // The plane line of clip row k, and the image row it samples.
  LONG OutRow(LONG k) const { return flipOut ? clip.bottom - 1 - k : clip.top + k; }
  LONGLONG SourceRow(LONG y) const {
    const LONGLONG j = flipOut ? LONGLONG(dst.bottom) - 1 - y : LONGLONG(y) - dst.top;
    return (yHalf + j * yStep) >> 32;
  }
  const BYTE* ImageLine(LONGLONG r) const {
    const LONGLONG imageRow = src.top + (mirrorY ? sh - 1 - r : r);
    return s->row0 + imageRow * s->rowStep;
  }
  BYTE* PlaneLine(int p, LONG y) const {
    const LONGLONG lineAt = desc->lines < 0 ? planeH - 1 - y : y;
    return plane[p] + lineAt * desc->bytesPerLine;
  }
};

// The per-pixel loop, the reference: every clip pixel read through its
// column, converted and thresholded on its own. span holds the source span
// (c1 - c0 + 1 pixels), column the n clip columns.
void GeneralRows(Rows& w, BYTE* span, LONG* column);

// The run loop: each source row is collapsed into runs of equal pixels, only
// the runs are converted, and the ink values are spread into one byte row
// per plane; a source row with the bytes of the one before reuses them.
// vals holds the larger of the span and the n clip columns, ends n columns,
// planeRows four rows of n bytes.
void FastRows(Rows& w, BYTE* vals, LONG* ends, BYTE* planeRows);

}  // namespace stretch
