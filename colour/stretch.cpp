// Stretched halftoning: a device-independent bitmap of any depth, sampled at
// the centre of each destination pixel, converted and thresholded into the
// clip rectangle of four 1-bit planes (or the black plane alone).
#include <cstring>

#include "colour/exports.h"
#include "colour/halftone.h"

namespace {

// Shift and width of a bitfield mask, for reading a channel as 8 bits.
struct Field {
  DWORD mask;
  ULONG shift;
  ULONG bits;  // consecutive set bits from the lowest one
};

Field MakeField(DWORD mask) {
  Field f{mask, 0, 0};
  if (!mask) return f;
  while (!(mask & (1u << f.shift))) ++f.shift;
  while (f.shift + f.bits < 32 && (mask & (1u << (f.shift + f.bits)))) ++f.bits;
  return f;
}

// A zero mask gives 0; wider fields keep their top 8 bits; set bits above the
// first run are dropped.
inline BYTE FieldValue(DWORD px, const Field& f) {
  if (!f.bits) return 0;
  ULONGLONG v = (ULONGLONG(px & f.mask) >> f.shift) & ((1ull << f.bits) - 1);
  return BYTE(f.bits > 8 ? v >> (f.bits - 8) : v << (8 - f.bits));
}

ULONGLONG DibRowBytes(ULONG bits, ULONG w) {
  switch (bits) {
    case 1:
      return (ULONGLONG(w) + 31) / 32 * 4;
    case 4:
      return (ULONGLONG(w) + 7) / 8 * 4;
    case 8:
      return (ULONGLONG(w) + 3) / 4 * 4;
    case 16:
      return (2ull * w + 3) / 4 * 4;
    case 24:
      return (3ull * w + 3) / 4 * 4;
    case 32:
      return 4ull * w;
    default:
      return 0;
  }
}

struct Source {
  const BYTE* bits;
  LONGLONG rowStep;  // bytes from one image row to the next (negative bottom-up)
  const BYTE* row0;  // image row 0
  ULONG bitCount;
  DWORD compression;
  BYTE table[256 * 4];  // converted colour table of indexed sources
  Field field[3];
};

// Calls read(x, out) for source columns [c0, c1] of the normalised rectangle,
// x being the image column; a mirrored source fills the span right to left.
template <typename Read>
inline void ForSpan(LONG left, LONG sw, bool mirror, LONG c0, LONG c1, BYTE* out, Read read) {
  if (mirror)
    for (LONG c = c0; c <= c1; ++c) read(ULONG(left + sw - 1 - c), out + 4 * (c - c0));
  else
    for (LONG c = c0; c <= c1; ++c) read(ULONG(left + c), out + 4 * (c - c0));
}

// Reads a span of one image row into 4-byte pixels.
void ReadSpan(const Source& s, const BYTE* line, LONG left, LONG sw, bool mirror, LONG c0, LONG c1,
              BYTE* out) {
  auto span = [&](auto read) { ForSpan(left, sw, mirror, c0, c1, out, read); };
  const bool fields = s.compression == BI_BITFIELDS;
  auto masked = [&s](DWORD px, BYTE* q) {
    q[0] = FieldValue(px, s.field[0]);
    q[1] = FieldValue(px, s.field[1]);
    q[2] = FieldValue(px, s.field[2]);
    q[3] = 0;
  };
  switch (s.bitCount) {
    case 1:
      span([&](ULONG x, BYTE* q) {
        std::memcpy(q, s.table + 4 * ((line[x / 8] >> (7 - x % 8)) & 1), 4);
      });
      break;
    case 4:
      span([&](ULONG x, BYTE* q) {
        std::memcpy(q, s.table + 4 * ((line[x / 2] >> (x % 2 ? 0 : 4)) & 0xF), 4);
      });
      break;
    case 8:
      span([&](ULONG x, BYTE* q) { std::memcpy(q, s.table + 4 * line[x], 4); });
      break;
    case 16:
      if (fields) {
        span(
            [&](ULONG x, BYTE* q) { masked(DWORD(line[2 * x]) | DWORD(line[2 * x + 1]) << 8, q); });
      } else {
        span([&](ULONG x, BYTE* q) {
          const DWORD px = DWORD(line[2 * x]) | DWORD(line[2 * x + 1]) << 8;
          q[0] = BYTE((px & 0x7C00) >> 7);
          q[1] = BYTE((px & 0x3E0) >> 2);
          q[2] = BYTE((px & 0x1F) << 3);
          q[3] = 0;
        });
      }
      break;
    case 24:
      if (s.compression == BI_BGR) {
        span([&](ULONG x, BYTE* q) {
          const BYTE* p = line + 3 * x;
          q[0] = p[0], q[1] = p[1], q[2] = p[2], q[3] = 0;
        });
      } else {
        span([&](ULONG x, BYTE* q) {
          const BYTE* p = line + 3 * x;
          q[0] = p[2], q[1] = p[1], q[2] = p[0], q[3] = 0;
        });
      }
      break;
    default:  // 32
      if (fields) {
        span([&](ULONG x, BYTE* q) {
          DWORD px;
          std::memcpy(&px, line + 4 * x, 4);
          masked(px, q);
        });
      } else {
        span([&](ULONG x, BYTE* q) {
          DWORD px;
          std::memcpy(&px, line + 4 * x, 4);
          q[0] = BYTE(px >> 16), q[1] = BYTE(px >> 8), q[2] = BYTE(px), q[3] = 0;
        });
      }
      break;
  }
}

// Threshold polarity and output inversion from the set's mode word and flag 0x02.
struct Mode {
  bool invertThreshold;
  bool invertOutput;
};

Mode ModeOf(ULONG polarity, ULONG flags) {
  const bool inv = (flags & COLOR_FLAG_INVERT) != 0;
  if (polarity == 1) return {false, inv};
  if (polarity == 0) return {true, inv};
  return {true, false};
}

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

ULONG StretchHalftone(HCOLORXFORM x, const BYTE* bits, const BITMAPINFOHEADER* h, const RECTL* srcR,
                      const RECTL* dstR, const CMYKPlaneDesc* desc, const RECTL* clipR,
                      const ColorDither* setIn, ULONG flags, bool gray, bool checkOnly) {
  if (!bits || !h || !srcR || !dstR || !desc || !clipR || !setIn) return 0;
  BYTE* plane[4] = {desc->planeC, desc->planeM, desc->planeY, desc->planeK};
  ColorDither set = *setIn;
  if (gray) {
    flags = (flags & 3) | COLOR_FLAG_GRAY;
    plane[0] = plane[1] = plane[2] = plane[3];
    set.plane[0] = set.plane[1] = set.plane[2] = set.plane[3];
  }
  for (BYTE* p : plane)
    if (!p) return 0;
  if (!DitherUsable(&set)) return 0;
  if (h->biWidth <= 0 || h->biHeight == 0 || h->biSize < sizeof(BITMAPINFOHEADER)) return 0;
  if (desc->width <= 0 || desc->lines == 0) return 0;
  const LONGLONG imgH = h->biHeight < 0 ? -LONGLONG(h->biHeight) : h->biHeight;
  const LONGLONG planeH = desc->lines < 0 ? -LONGLONG(desc->lines) : desc->lines;
  if (LONGLONG(desc->bytesPerLine) < (LONGLONG(desc->width) + 7) / 8) return 0;

  RECTL src = *srcR, dst = *dstR;
  const RECTL clip = *clipR;
  if (src.left == src.right || src.top == src.bottom) return 0;
  const bool mirrorX = src.left > src.right, mirrorY = src.top > src.bottom;
  if (mirrorX) std::swap(src.left, src.right);
  if (mirrorY) std::swap(src.top, src.bottom);
  if (src.left < 0 || src.top < 0 || src.right > h->biWidth || src.bottom > imgH) return 0;
  if (dst.left >= dst.right || dst.top == dst.bottom) return 0;
  const bool flipOut = dst.top > dst.bottom;
  if (flipOut) std::swap(dst.top, dst.bottom);
  if (clip.left >= clip.right || clip.top >= clip.bottom) return 0;
  if (clip.left < dst.left || clip.right > dst.right || clip.top < dst.top ||
      clip.bottom > dst.bottom)
    return 0;
  if (clip.left < 0 || clip.top < 0 || clip.right > desc->width || clip.bottom > planeH) return 0;
  if (!x) return 0;
  const ULONG bitCount = h->biBitCount;
  const ULONGLONG rowBytes = DibRowBytes(bitCount, ULONG(h->biWidth));
  if (!rowBytes) return 0;
  // The image must lie within the size its header gives.
  if (h->biSizeImage && rowBytes * ULONGLONG(imgH) > h->biSizeImage) return 0;
  const bool device = !gray && (flags & COLOR_FLAG_DEVICE);
  const ULONG convFlags = flags & (COLOR_FLAG_BYPASS | COLOR_FLAG_GRAY);
  if (!device && !gray && !CanConvertToCmyk(x, convFlags)) return 0;
  if (checkOnly) return COLOR_DONE;

  SelectEvaluator(x);
  Source s;
  s.bitCount = bitCount;
  s.compression = h->biCompression;
  s.bits = bits;
  const BYTE* after = reinterpret_cast<const BYTE*>(h) + h->biSize;
  if (bitCount <= 8) {
    // Only the entries the header says are there; the others read as 0.
    const ULONG max = 1u << bitCount;
    const ULONG n = h->biClrUsed && h->biClrUsed < max ? h->biClrUsed : max;
    std::memset(s.table, 0, sizeof s.table);
    std::memcpy(s.table, after, SIZE_T(n) * 4);
    if (!device) ConvertPixels(x, SIG_RGB, s.table, max, SIG_CMYK, convFlags);
  } else if (s.compression == BI_BITFIELDS) {
    DWORD masks[3];
    std::memcpy(masks, reinterpret_cast<const BYTE*>(h) + sizeof(BITMAPINFOHEADER), 12);
    for (int c = 0; c < 3; ++c) s.field[c] = MakeField(masks[c]);
  }
  if (h->biHeight > 0) {
    s.row0 = bits + LONGLONG(rowBytes) * (imgH - 1);
    s.rowStep = -LONGLONG(rowBytes);
  } else {
    s.row0 = bits;
    s.rowStep = LONGLONG(rowBytes);
  }

  const LONGLONG sw = LONGLONG(src.right) - src.left, sh = LONGLONG(src.bottom) - src.top;
  const LONGLONG dw = LONGLONG(dst.right) - dst.left, dh = LONGLONG(dst.bottom) - dst.top;
  const LONGLONG i0 = LONGLONG(clip.left) - dst.left;
  const LONGLONG xStep = (sw << 32) / dw, xHalf = (sw << 32) / (2 * dw);
  const LONGLONG yStep = (sh << 32) / dh, yHalf = (sh << 32) / (2 * dh);
  const LONG n = clip.right - clip.left;
  const LONG c0 = LONG((xHalf + i0 * xStep) >> 32);
  const LONG c1 = LONG((xHalf + (i0 + n - 1) * xStep) >> 32);
  const LONG spanW = c1 - c0 + 1;

  // Converted span and the span position of every clip column.
  BYTE* span = x->rowBuffer1;
  LONG* column = reinterpret_cast<LONG*>(x->rowBuffer2);
  BYTE* temp = nullptr;
  if (ULONG(spanW) > COLOR_ROW_PIXELS || ULONG(n) > COLOR_ROW_PIXELS) {
    temp = static_cast<BYTE*>(ColourAlloc(SIZE_T(spanW) * 4 + SIZE_T(n) * 4));
    if (!temp) return 0;
    span = temp;
    column = reinterpret_cast<LONG*>(temp + SIZE_T(spanW) * 4);
  }
  LONGLONG acc = xHalf + i0 * xStep;
  for (LONG i = 0; i < n; ++i, acc += xStep) column[i] = LONG(acc >> 32) - c0;

  auto fetch = [&](LONGLONG r) {
    const LONGLONG imageRow = src.top + (mirrorY ? sh - 1 - r : r);
    ReadSpan(s, s.row0 + imageRow * s.rowStep, src.left, LONG(sw), mirrorX, c0, c1, span);
    if (bitCount > 8 && !device) ConvertPixels(x, SIG_RGB, span, ULONG(spanW), SIG_CMYK, convFlags);
  };

  const Mode mode = ModeOf(set.mode, flags);
  DitherWalk walk[4];
  for (int p = 0; p < 4; ++p) walk[p].Init(set.plane[p]);
  const int first = gray ? 3 : 0;
  BYTE used[4] = {0, 0, 0, 0};
  LONGLONG fetched = -1;
  for (LONG k = 0; k < clip.bottom - clip.top; ++k) {
    const LONG y = flipOut ? clip.bottom - 1 - k : clip.top + k;
    const LONGLONG j = flipOut ? LONGLONG(dst.bottom) - 1 - y : LONGLONG(y) - dst.top;
    const LONGLONG r = (yHalf + j * yStep) >> 32;
    if (r != fetched) {
      fetch(r);
      fetched = r;
    }
    const LONGLONG lineAt = desc->lines < 0 ? planeH - 1 - y : y;
    for (int p = first; p < 4; ++p) {
      BYTE* line = plane[p] + lineAt * desc->bytesPerLine;
      used[p] |=
          mode.invertThreshold
              ? HalftoneRow<true>(span, column, n, p, walk[p], line, clip.left, mode.invertOutput)
              : HalftoneRow<false>(span, column, n, p, walk[p], line, clip.left, mode.invertOutput);
      walk[p].NextRow();
    }
  }
  ColourFree(temp);
  ULONG result = COLOR_DONE;
  for (int p = first; p < 4; ++p)
    if (used[p]) result |= COLOR_INKED_C << p;
  return result;
}

extern "C" {

ULONG TranslateStretchRGBBitmapToBinary(HCOLORXFORM x, const BYTE* bits,
                                        const BITMAPINFOHEADER* header, const RECTL* src,
                                        const RECTL* dst, const CMYKPlaneDesc* planes,
                                        const RECTL* clip, const ColorDither* set, ULONG flags) {
  return StretchHalftone(x, bits, header, src, dst, planes, clip, set, flags, false, false);
}

ULONG TranslateStretchRGBBitmapToGrayBinary(HCOLORXFORM x, const BYTE* bits,
                                            const BITMAPINFOHEADER* header, const RECTL* src,
                                            const RECTL* dst, const CMYKPlaneDesc* planes,
                                            const RECTL* clip, const ColorDither* set,
                                            ULONG flags) {
  return StretchHalftone(x, bits, header, src, dst, planes, clip, set, flags, true, false);
}
}
