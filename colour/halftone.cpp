// Same-size halftoning of RGB scanlines into four 1-bit planes or one 4-bit
// chunky plane.
#include "colour/halftone.h"

#include <cstring>

#include "colour/exports.h"

// Also turns away a zero width or height, since no phase lies below 0. Threshold can therefore
// read m[col] before its wrap test, and DitherWalk::Init can take height - 1.
bool DitherUsable(const ColorDither* set) {
  if (!set) return false;
  for (const DitherPlane& p : set->plane)
    if (!p.matrix || p.xPhase >= p.width || p.yPhase >= p.height || p.stride < p.width)
      return false;
  return true;
}

// The evaluator is selected first because ConvertPixels returns FALSE when table stages are on and
// none is set. With a count of 0 the chain returns 0 rather than -1, so only a request that cannot
// be done gives false.
bool CanConvertToCmyk(ColorTransformObject* x, ULONG flags) {
  BYTE none[4] = {0, 0, 0, 0};
  SelectEvaluator(x);
  return ConvertPixels(x, SIG_RGB, none, 0, SIG_CMYK, flags) != FALSE;
}

// The product is taken in 64 bits so that a large width does not wrap.
ULONGLONG LayoutRowBytes(ULONG layout, ULONG width) {
  switch (layout) {
    case LAYOUT_RGB24:
      return 3ull * width;
    case LAYOUT_RGBX32:
    case LAYOUT_XRGB32:
      return 4ull * width;
    default:
      return 0;
  }
}

namespace {

// Thresholds one work row into dot bytes (0xFF dot, 0 none) in place.
void Threshold(BYTE* row, ULONG width, const ColorDither* set, const DitherWalk* walk) {
  // The two modes differ in which values reach a dot. With a threshold of 155, the 255 - v form
  // sets a dot from v = 101 (154 < 155), the other only from v = 156. A value of 0 gets no dot in
  // either.
  const bool normal = set->mode != 0;
  for (int p = 0; p < 4; ++p) {
    const BYTE* m = walk[p].row;
    ULONG col = walk[p].xPhase;
    const ULONG w = walk[p].width;
    for (ULONG i = 0; i < width; ++i) {
      BYTE& v = row[4 * i + p];
      const bool dot = normal ? v > m[col] : 255 - v < m[col];
      v = dot ? 0xFF : 0;
      if (++col == w) col = 0;
    }
  }
}

// Four planes, eight pixels a byte, most significant bit first. Returns the
// planes that got a dot.
ULONG PackPlanes(const BYTE* row, ULONG width, BYTE* const* out, bool invert) {
  // Relies on Threshold having left 0xFF or 0 in each byte, so that masking with the pixel's bit
  // gives the dot directly.
  ULONG used = 0;
  const ULONG bytes = (width + 7) / 8;
  for (int p = 0; p < 4; ++p) {
    BYTE any = 0;
    for (ULONG b = 0; b < bytes; ++b) {
      BYTE v = 0;
      // The last byte may be partly filled: at width 10 the second byte takes 2 pixels, in bits
      // 0x80 and 0x40. The unused bits stay 0, or become 1 when inverted.
      const ULONG n = width - 8 * b < 8 ? width - 8 * b : 8;
      for (ULONG k = 0; k < n; ++k) v |= BYTE(row[4 * (8 * b + k) + p] & (0x80 >> k));
      // Gathered before the inversion, so the result tells of dots and not of set output bits.
      any |= v;
      out[p][b] = invert ? BYTE(~v) : v;
    }
    if (any) used |= COLOR_INKED_C << p;
  }
  return used;
}

// One 4-bit plane, two pixels a byte: C 8, M 4, Y 2, K 1 in each nibble.
ULONG PackNibbles(const BYTE* row, ULONG width, BYTE* out, bool invert) {
  BYTE any = 0;
  for (ULONG b = 0; b < (width + 1) / 2; ++b) {
    BYTE v = 0;
    // An odd width leaves the last low nibble at 0, or at 15 when inverted.
    for (ULONG k = 0; k < 2 && 2 * b + k < width; ++k) {
      const BYTE* px = row + 4 * (2 * b + k);
      // Dots in C and Y give 8 + 2 = 10, so a first pixel like this puts 0xA0 into the byte.
      const BYTE nib = BYTE((px[0] & 8) | (px[1] & 4) | (px[2] & 2) | (px[3] & 1));
      v |= BYTE(k == 0 ? nib << 4 : nib);
    }
    any |= v;
    out[b] = invert ? BYTE(~v) : v;
  }
  ULONG used = 0;
  // Each mask covers one ink in both nibbles.
  if (any & 0x88) used |= COLOR_INKED_C;
  if (any & 0x44) used |= COLOR_INKED_M;
  if (any & 0x22) used |= COLOR_INKED_Y;
  if (any & 0x11) used |= COLOR_INKED_K;
  return used;
}

}  // namespace

ULONG HalftoneRows(HCOLORXFORM x, const BYTE* bits, ULONG layout, LONG width, LONG lines,
                   LONG stride, BYTE* dest, ULONG kind, const ColorDither* set, ULONG flags,
                   bool checkOnly) {
  // Every refusal returns 0 before anything is allocated or written to dest.
  if (width <= 0 || lines == 0 || !bits || !dest || !DitherUsable(set) || !x) return 0;
  if (kind != HALFTONE_PLANES && kind != HALFTONE_CHUNKY) return 0;
  const ULONG w = ULONG(width);
  const ULONGLONG srcRow = LayoutRowBytes(layout, w);
  if (srcRow == 0) return 0;
  // Widened before the sign is changed, because the lowest LONG has no positive counterpart in 32
  // bits.
  const ULONGLONG rows = lines < 0 ? ULONGLONG(-LONGLONG(lines)) : ULONGLONG(lines);
  const ULONGLONG absStride = stride < 0 ? ULONGLONG(-LONGLONG(stride)) : ULONGLONG(stride);
  if (rows > 1 && absStride < srcRow) return 0;  // lines would overlap
  const bool device = (flags & COLOR_FLAG_DEVICE) != 0;
  // Device pixels are dithered as they stand, so they need no usable conversion.
  if (!device && !CanConvertToCmyk(x, flags & COLOR_FLAG_BYPASS)) return 0;
  if (checkOnly) return COLOR_DONE;

  SelectEvaluator(x);
  const BYTE* src = bits;
  LONGLONG step = stride;
  // A negative count walks the source from its last line up: -3 lines at stride 100 start at
  // offset 200 and step by -100, while dest still fills from its start.
  if (lines < 0) {
    src = bits + LONGLONG(rows - 1) * stride;
    step = -step;
  }
  // The source is only read: wide lines are worked on in a temporary row.
  BYTE* row = x->rowBuffer1;
  BYTE* temp = nullptr;
  if (w > COLOR_ROW_PIXELS) {
    temp = static_cast<BYTE*>(ColourAlloc(SIZE_T(w) * 4));
    if (!temp) return 0;
    row = temp;
  }
  DitherWalk walk[4];
  for (int p = 0; p < 4; ++p) walk[p].Init(set->plane[p]);
  const ULONG planeRow = (w + 7) / 8, chunkyRow = (w + 1) / 2;
  const bool invert = (flags & COLOR_FLAG_INVERT) != 0;
  ULONG used = 0;
  bool failed = false;
  for (ULONGLONG j = 0; j < rows; ++j, src += step) {
    const ULONG skip = layout == LAYOUT_XRGB32 ? 1 : 0;
    const ULONG pitch = layout == LAYOUT_RGB24 ? 3 : 4;
    if (layout == LAYOUT_RGBX32 && temp) {
      std::memcpy(row, src, SIZE_T(w) * 4);  // wide lines keep their fourth byte
    } else {
      for (ULONG i = 0; i < w; ++i) {
        std::memcpy(row + 4 * i, src + pitch * i + skip, 3);
        // As device data this byte is K, and 0 never gives a dot. In a conversion it keeps stray
        // bytes out of the comparison of neighbouring pixels.
        row[4 * i + 3] = 0;
      }
    }
    // A failed row does not end the loop; dest is still filled, but the call returns 0.
    if (!device && !ConvertPixels(x, SIG_RGB, row, w, SIG_CMYK, flags & COLOR_FLAG_BYPASS))
      failed = true;
    Threshold(row, w, set, walk);
    if (kind == HALFTONE_PLANES) {
      BYTE* out[4];
      // The planes follow one another, each with all its rows. At width 10 and 4 rows, a plane row
      // is 2 bytes, and row 3 of plane 1 starts at (4 + 3) * 2 = 14.
      for (int p = 0; p < 4; ++p) out[p] = dest + (ULONGLONG(p) * rows + j) * planeRow;
      used |= PackPlanes(row, w, out, invert);
    } else {
      used |= PackNibbles(row, w, dest + j * chunkyRow, invert);
    }
    for (DitherWalk& d : walk) d.NextRow();
  }
  ColourFree(temp);
  return failed ? 0 : COLOR_DONE | used;
}

extern "C" {

ULONG TranslateRGBBitmapToBinary(HCOLORXFORM x, BYTE* bits, ULONG layout, LONG width, LONG lines,
                                 LONG stride, BYTE* dest, ULONG kind, const ColorDither* set,
                                 ULONG flags) {
  return HalftoneRows(x, bits, layout, width, lines, stride, dest, kind, set, flags, false);
}

ULONG TranslateRGBBitmapToBinaryCache(HCOLORXFORM x, BYTE* bits, ULONG layout, LONG width,
                                      LONG lines, LONG stride, BYTE* dest, ULONG kind,
                                      const ColorDither* set, ULONG flags) {
  // Nothing is kept here between calls, so the result is that of the export above.
  return TranslateRGBBitmapToBinary(x, bits, layout, width, lines, stride, dest, kind, set, flags);
}
}
