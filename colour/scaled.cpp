// Scaled halftoning: a 32-bit RGB image resampled bilinearly (after colour
// conversion) to a given size and thresholded into four 1-bit planes.
#include <cstring>

#include "colour/exports.h"
#include "colour/halftone.h"

namespace {

// Step in 8-bit fixed point so that the last output pixel lands on the last
// source pixel.
ULONGLONG ScaleStep(ULONG src, ULONG dst) {
  // A single output pixel has no interval to divide by. For 5 source and 9 output pixels the step
  // is 4 * 256 / 8 = 128, half a pixel. Rounding down keeps positions before the last one below
  // src - 1 when src is above 1, so the right or lower neighbour exists.
  return dst == 1 ? 0 : (ULONGLONG(src - 1) << 8) / (dst - 1);
}

// f runs from 0 to 255, so the result stays between a and b and the cast cannot wrap. From 200 to
// 100 at f = 128: -12800 >> 8 is -50, giving 150.
inline BYTE Lerp(LONG a, LONG b, LONG f) {
  return BYTE(a + (((b - a) * f) >> 8));
}

}  // namespace

extern "C" {

BOOL TranslateRGBBitmapToBinaryWithScaling(HCOLORXFORM x, const BYTE* bits, ULONG layout,
                                           LONG width, LONG lines, LONG stride, BYTE* dest, ULONG,
                                           const ColorDither* set, ULONG flags, ULONG dstWidth,
                                           ULONG dstLines) {
  if (width <= 0 || lines == 0 || !bits || !dest || !DitherUsable(set)) return FALSE;
  if (dstWidth == 0 || dstLines == 0 || !x) return FALSE;
  // What this export cannot do it refuses rather than reporting success.
  if (layout != LAYOUT_RGBX32 || ULONG(width) > COLOR_ROW_PIXELS || (flags & COLOR_FLAG_DEVICE))
    return FALSE;
  const ULONG w = ULONG(width);
  // Negated in 64 bits, since the lowest LONG has no positive counterpart in 32.
  const ULONG rows = lines < 0 ? ULONG(-LONGLONG(lines)) : ULONG(lines);
  const ULONGLONG absStride = stride < 0 ? ULONGLONG(-LONGLONG(stride)) : ULONGLONG(stride);
  // A single row is never stepped from, so its stride does not matter.
  if (rows > 1 && absStride < 4ull * w) return FALSE;
  const ULONG convFlags = flags & COLOR_FLAG_BYPASS;
  if (!CanConvertToCmyk(x, convFlags)) return FALSE;

  const BYTE* src = bits;
  LONGLONG step = stride;
  // Row 0 is then the last one stored: with 3 lines and a stride of 100, src starts at bits + 200
  // and steps by -100.
  if (lines < 0) {
    src = bits + LONGLONG(rows - 1) * stride;
    step = -step;
  }
  const ULONGLONG xStep = ScaleStep(w, dstWidth), yStep = ScaleStep(rows, dstLines);
  SelectEvaluator(x);

  BYTE* top = x->rowBuffer1;
  BYTE* bottom = x->rowBuffer2;
  // Converts before any interpolation, so the blending below works on ink values, not on RGB.
  auto fetch = [&](ULONG r, BYTE* row) {
    const BYTE* line = src + LONGLONG(r) * step;
    for (ULONG i = 0; i < w; ++i) {
      std::memcpy(row + 4 * i, line + 4 * i, 3);
      row[4 * i + 3] = 0;
    }
    return ConvertPixels(x, SIG_RGB, row, w, SIG_CMYK, convFlags);
  };
  const BOOL result = fetch(0, top);
  ULONG topRow = 0;
  if (rows > 1)
    fetch(1, bottom);
  else
    bottom = top;

  DitherWalk walk[4];
  for (int p = 0; p < 4; ++p) walk[p].Init(set->plane[p]);
  const ULONG rowBytes = (dstWidth + 7) / 8;
  for (ULONG j = 0; j < dstLines; ++j) {
    LONG h = 0;
    // The rounded-down step can fall short of the last source row, so the last output row is
    // pinned to it, with both row pointers equal and no blending.
    if (j + 1 == dstLines) {
      if (topRow != rows - 1) {
        fetch(rows - 1, top);
        topRow = rows - 1;
      }
      bottom = top;
    } else {
      const ULONGLONG pos = ULONGLONG(j) * yStep;
      const ULONG r = ULONG(pos >> 8);
      h = LONG(pos & 255);
      if (r != topRow) {
        // One row further down, the old lower row becomes the upper one and only one row needs
        // converting; a larger jump converts both.
        if (r == topRow + 1) {
          std::swap(top, bottom);
        } else {
          fetch(r, top);
        }
        fetch(r + 1, bottom);
        topRow = r;
      }
    }
    BYTE* out[4];
    ULONG col[4];
    for (int p = 0; p < 4; ++p) {
      // The planes follow one another in dest, each dstLines * rowBytes long.
      out[p] = dest + (ULONGLONG(p) * dstLines + j) * rowBytes;
      col[p] = walk[p].xPhase;
    }
    BYTE acc[4] = {0, 0, 0, 0};
    for (ULONG i = 0; i < dstWidth; ++i) {
      ULONG c = w - 1, n = w - 1;
      LONG v = 0;
      if (i + 1 != dstWidth) {
        const ULONGLONG pos = ULONGLONG(i) * xStep;
        c = ULONG(pos >> 8);
        n = c + 1;
        v = LONG(pos & 255);
      }
      for (int p = 0; p < 4; ++p) {
        const BYTE t = Lerp(top[4 * c + p], top[4 * n + p], v);
        const BYTE b = Lerp(bottom[4 * c + p], bottom[4 * n + p], v);
        const BYTE value = Lerp(t, b, h);
        // The comparison is strict, so a value of 0 inks nothing even at a threshold of 0. The
        // leftmost pixel is the highest bit.
        if (value > walk[p].row[col[p]]) acc[p] |= BYTE(0x80 >> (i % 8));
        if (++col[p] == walk[p].width) col[p] = 0;
      }
      // Also flushes a partly filled last byte, whose unused low bits stay 0.
      if (i % 8 == 7 || i + 1 == dstWidth)
        for (int p = 0; p < 4; ++p) {
          out[p][i / 8] = acc[p];
          acc[p] = 0;
        }
    }
    for (DitherWalk& d : walk) d.NextRow();
  }
  return result;
}
}
