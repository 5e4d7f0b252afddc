// The per-pixel loop of the stretched halftoning, the reference for the run
// loop.
#include "colour/pipeline.h"
#include "colour/stretch_rows.h"

namespace stretch {
namespace {

// Stores one plane byte: the bits in `keep` stay as the plane had them.
inline void PutByte(BYTE* at, BYTE dots, BYTE keep, bool invert) {
  const BYTE v = invert ? BYTE(~dots) : dots;
  *at = BYTE((*at & keep) | (v & ~keep));
}

// One output row of plane p: dots of the clip columns from the converted span.
template <bool InvertThreshold>
BYTE HalftoneRow(const BYTE* span, const LONG* column, LONG n, int channel, DitherWalk& d,
                 BYTE* line, LONG left, bool invertOut) {
  const BYTE* m = d.row;
  ULONG col = d.xPhase;
  const ULONG w = d.width;
  BYTE* at = line + left / 8;
  LONG bit = left % 8;
  BYTE keep = BYTE(0xFF00 >> bit);  // bits left of the clip
  BYTE acc = 0, used = 0;
  for (LONG i = 0; i < n; ++i) {
    const ULONG v = span[4 * column[i] + channel];
    const ULONG t = m[col];
    const bool dot = InvertThreshold ? v + t > 255 : v > t;
    acc |= BYTE(dot << (7 - bit));
    if (++col == w) col = 0;
    if (++bit == 8) {
      PutByte(at++, acc, keep, invertOut);
      used |= acc;
      acc = 0, bit = 0, keep = 0;
    }
  }
  if (bit) {
    keep |= BYTE(0xFF >> bit);  // bits right of the clip
    PutByte(at, acc, keep, invertOut);
    used |= acc;
  }
  return used;
}

}  // namespace

void GeneralRows(Rows& w, BYTE* span, LONG* column) {
  const LONG spanW = w.c1 - w.c0 + 1;
  LONGLONG acc = w.xHalf + (LONGLONG(w.clip.left) - w.dst.left) * w.xStep;
  for (LONG i = 0; i < w.n; ++i, acc += w.xStep) column[i] = LONG(acc >> 32) - w.c0;
  LONGLONG fetched = -1;
  for (LONG k = 0; k < w.clip.bottom - w.clip.top; ++k) {
    const LONG y = w.OutRow(k);
    const LONGLONG r = w.SourceRow(y);
    if (r != fetched) {
      w.s->read(*w.s, w.ImageLine(r), w.src.left, LONG(w.sw), w.mirrorX, w.c0, w.c1, span);
      if (w.s->bitCount > 8 && !w.device)
        ConvertPixels(w.x, SIG_RGB, span, ULONG(spanW), SIG_CMYK, w.convFlags);
      fetched = r;
    }
    for (int p = w.first; p < 4; ++p) {
      BYTE* line = w.PlaneLine(p, y);
      w.used[p] |= w.mode.invertThreshold
                       ? HalftoneRow<true>(span, column, w.n, p, w.walk[p], line, w.clip.left,
                                           w.mode.invertOutput)
                       : HalftoneRow<false>(span, column, w.n, p, w.walk[p], line, w.clip.left,
                                            w.mode.invertOutput);
      w.walk[p].NextRow();
    }
  }
}

}  // namespace stretch
