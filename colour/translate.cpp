// Colour conversion without halftoning: COLOR arrays and RGB scanlines.
#include <cstring>

#include "colour/exports.h"
#include "colour/pipeline.h"

namespace {

// Divides by 257 to the nearest byte, so it undoes Widen exactly: 65535 gives 255, 128 gives 1 and
// 127 gives 0. The sum is taken in 32 bits because 65535 + 129 does not fit a WORD.
inline BYTE Narrow(WORD w) {
  return BYTE((ULONG(w) + 129) / 257);
}
// Repeats the byte in both halves, so 255 reaches the full 65535.
inline WORD Widen(BYTE v) {
  return WORD(v * 257);
}

}  // namespace

extern "C" {

BOOL TranslateColors(HCOLORXFORM x, const COLOR* in, ULONG count, COLORTYPE typeIn, COLOR* out,
                     COLORTYPE typeOut) {
  if (!x) return FALSE;
  // Null arrays are accepted when count is 0.
  if (count && (!in || !out)) return FALSE;
  // This row belongs to the transform, so calls that share one must not overlap.
  BYTE* row = x->rowBuffer1;
  BYTE* temp = nullptr;
  if (count > COLOR_ROW_PIXELS) {
    temp = static_cast<BYTE*>(ColourAlloc(SIZE_T(count) * 4));
    if (!temp) return FALSE;
    row = temp;
  }
  BOOL ok = FALSE;
  if (typeIn == COLOR_RGB) {
    for (ULONG i = 0; i < count; ++i) {
      row[4 * i] = Narrow(in[i].rgb.red);
      row[4 * i + 1] = Narrow(in[i].rgb.green);
      row[4 * i + 2] = Narrow(in[i].rgb.blue);
    }
    ok = TRUE;
  } else if (typeIn == COLOR_CMYK) {
    for (ULONG i = 0; i < count; ++i) {
      row[4 * i] = Narrow(in[i].cmyk.cyan);
      row[4 * i + 1] = Narrow(in[i].cmyk.magenta);
      row[4 * i + 2] = Narrow(in[i].cmyk.yellow);
      row[4 * i + 3] = Narrow(in[i].cmyk.black);
    }
    ok = TRUE;
  }
  // An unsupported type on either side ends in FALSE with out untouched.
  if (ok && typeOut != COLOR_RGB && typeOut != COLOR_CMYK) ok = FALSE;
  if (ok) {
    SelectEvaluator(x);
    ok = ConvertPixels(x, ColorTypeToSignature(typeIn), row, count, ColorTypeToSignature(typeOut),
                       0);
  }
  if (ok) {
    // All input was packed into the row before this point, so out may be the same array as in.
    for (ULONG i = 0; i < count; ++i) {
      const BYTE* p = row + 4 * i;
      if (typeOut == COLOR_RGB) {
        out[i].rgb.red = Widen(p[0]);
        out[i].rgb.green = Widen(p[1]);
        out[i].rgb.blue = Widen(p[2]);
      } else {
        out[i].cmyk.cyan = Widen(p[0]);
        out[i].cmyk.magenta = Widen(p[1]);
        out[i].cmyk.yellow = Widen(p[2]);
        out[i].cmyk.black = Widen(p[3]);
      }
    }
  }
  ColourFree(temp);
  return ok;
}

BOOL TranslateRGBBitmapBits(HCOLORXFORM x, BYTE* bits, ULONG layout, LONG width, LONG lines,
                            LONG stride, BYTE* dest) {
  if (width < 0 || !bits || !x) return FALSE;
  if (layout < LAYOUT_RGB24 || layout > LAYOUT_XRGB32) return FALSE;
  // Negated in 64 bits, since the lowest LONG has no positive counterpart. Only the count uses the
  // sign; the direction through memory comes from stride.
  const ULONGLONG rows = lines < 0 ? -LONGLONG(lines) : LONGLONG(lines);
  const ULONG w = ULONG(width);
  const bool inPlace = !dest || dest == bits;
  if (!dest) dest = bits;
  SelectEvaluator(x);
  // Lines wider than a work row are converted in the destination itself, so
  // the source is only changed when it is the destination.
  BYTE* temp = nullptr;
  // RGBX32 already has the four-byte pixels the conversion works on, so its wide lines need no
  // extra row.
  if (w > COLOR_ROW_PIXELS && layout != LAYOUT_RGBX32) {
    temp = static_cast<BYTE*>(ColourAlloc(SIZE_T(w) * 4));
    if (!temp) return FALSE;
  }
  BOOL result = FALSE;
  for (ULONGLONG j = 0; j < rows; ++j) {
    const BYTE* src = bits + LONGLONG(j) * stride;
    BYTE* dst = dest + LONGLONG(j) * stride;
    if (layout == LAYOUT_RGBX32 && w > COLOR_ROW_PIXELS) {
      if (!inPlace)
        for (ULONG i = 0; i < w; ++i) {
          std::memcpy(dst + 4 * i, src + 4 * i, 3);
          dst[4 * i + 3] = 0;
        }
      result = ConvertPixels(x, SIG_RGB, dst, w, SIG_RGB, 0);
      // Clears whatever the conversion left in the unused byte.
      for (ULONG i = 0; i < w; ++i) dst[4 * i + 3] = 0;
      continue;
    }
    // A whole line is gathered here before any of it is written back, which lets dest equal bits.
    BYTE* row = temp ? temp : x->rowBuffer1;
    // XRGB32 keeps its unused byte in front, so pixel 2 has its colours at bytes 9 to 11.
    const ULONG skip = layout == LAYOUT_XRGB32 ? 1 : 0;
    const ULONG pitch = layout == LAYOUT_RGB24 ? 3 : 4;
    for (ULONG i = 0; i < w; ++i) {
      std::memcpy(row + 4 * i, src + pitch * i + skip, 3);
      row[4 * i + 3] = 0;
    }
    result = ConvertPixels(x, SIG_RGB, row, w, SIG_RGB, 0);
    for (ULONG i = 0; i < w; ++i) {
      BYTE* q = dst + pitch * i;
      if (layout == LAYOUT_XRGB32) {
        q[0] = 0;
        std::memcpy(q + 1, row + 4 * i, 3);
      } else {
        std::memcpy(q, row + 4 * i, 3);
        if (layout == LAYOUT_RGBX32) q[3] = 0;
      }
    }
  }
  ColourFree(temp);
  return result;
}
}
