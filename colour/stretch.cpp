// Stretched halftoning: a device-independent bitmap of any depth, sampled at
// the centre of each destination pixel, converted and thresholded into the
// clip rectangle of four 1-bit planes (or the black plane alone). The call is
// checked and set up here; the span readers, the run finder, the run
// spreading and the two row loops have files of their own.
#include <algorithm>
#include <cstring>

#include "colour/exports.h"
#include "colour/halftone.h"
#include "colour/stretch_rows.h"
#include "platform/eng/reference_path.h"
#include "platform/win/dib_header.h"

using stretch::Rows;
using stretch::Source;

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
  dib::Header pic;
  if (!dib::ReadHeader(h, &pic) || h->biWidth <= 0) return 0;
  if (desc->width <= 0 || desc->lines == 0) return 0;
  const LONGLONG imgH = pic.height;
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
  const ULONG bitCount = pic.bitCount;
  const ULONGLONG rowBytes = pic.rowBytes;
  // The image must lie within the size its header gives.
  if (!pic.SizeCoversRows()) return 0;
  const bool device = !gray && (flags & COLOR_FLAG_DEVICE);
  const ULONG convFlags = flags & (COLOR_FLAG_BYPASS | COLOR_FLAG_GRAY);
  if (!device && !gray && !CanConvertToCmyk(x, convFlags)) return 0;
  if (checkOnly) return COLOR_DONE;

  SelectEvaluator(x);
  Source s;
  s.bitCount = bitCount;
  s.compression = pic.compression;
  s.read = stretch::PickSpanReader(bitCount, s.compression);
  s.bits = bits;
  if (bitCount <= 8) {
    // Only the entries the header says are there; the others read as 0.
    const ULONG max = 1u << bitCount;
    std::memset(s.table, 0, sizeof s.table);
    std::memcpy(s.table, reinterpret_cast<const BYTE*>(h) + pic.headerSize, pic.tableBytes);
    if (!device) ConvertPixels(x, SIG_RGB, s.table, max, SIG_CMYK, convFlags);
  } else if (s.compression == BI_BITFIELDS) {
    DWORD masks[3];
    dib::ReadMasks(h, masks);
    for (int c = 0; c < 3; ++c) s.field[c] = stretch::MakeField(masks[c]);
  }
  if (pic.bottomUp) {
    s.row0 = bits + LONGLONG(rowBytes) * (imgH - 1);
    s.rowStep = -LONGLONG(rowBytes);
  } else {
    s.row0 = bits;
    s.rowStep = LONGLONG(rowBytes);
  }

  Rows w;
  w.x = x;
  w.s = &s;
  w.src = src, w.dst = dst, w.clip = clip;
  w.mirrorX = mirrorX, w.mirrorY = mirrorY, w.flipOut = flipOut, w.device = device;
  w.convFlags = convFlags;
  w.sw = LONGLONG(src.right) - src.left, w.sh = LONGLONG(src.bottom) - src.top;
  const LONGLONG dw = LONGLONG(dst.right) - dst.left, dh = LONGLONG(dst.bottom) - dst.top;
  const LONGLONG i0 = LONGLONG(clip.left) - dst.left;
  w.xStep = (w.sw << 32) / dw, w.xHalf = (w.sw << 32) / (2 * dw);
  w.yStep = (w.sh << 32) / dh, w.yHalf = (w.sh << 32) / (2 * dh);
  w.n = clip.right - clip.left;
  w.c0 = LONG((w.xHalf + i0 * w.xStep) >> 32);
  w.c1 = LONG((w.xHalf + (i0 + w.n - 1) * w.xStep) >> 32);
  for (int p = 0; p < 4; ++p) w.plane[p] = plane[p];
  w.desc = desc;
  w.planeH = planeH;
  w.mode = stretch::ModeOf(set.mode, flags);
  for (int p = 0; p < 4; ++p) w.walk[p].Init(set.plane[p]);
  w.first = gray ? 3 : 0;
  for (BYTE& u : w.used) u = 0;
  const LONG spanW = w.c1 - w.c0 + 1;
  const LONG n = w.n;

  // Both loops work in the transform's rows while the span and the clip fit
  // them, else in one block of their own. The fast loop keeps its plane rows
  // in the scratch area, which the stage chain only uses inside a conversion
  // and which the loop refills after every conversion.
  const bool fits = ULONG(spanW) <= COLOR_ROW_PIXELS && ULONG(n) <= COLOR_ROW_PIXELS;
  BYTE* temp = nullptr;
  if (eng::UseReferencePath(eng::FastPath::StretchRuns)) {
    BYTE* span = x->rowBuffer1;
    LONG* column = reinterpret_cast<LONG*>(x->rowBuffer2);
    if (!fits) {
      temp = static_cast<BYTE*>(ColourAlloc(SIZE_T(spanW) * 4 + SIZE_T(n) * 4));
      if (!temp) return 0;
      span = temp;
      column = reinterpret_cast<LONG*>(temp + SIZE_T(spanW) * 4);
    }
    stretch::GeneralRows(w, span, column);
  } else {
    const SIZE_T valsBytes = SIZE_T(spanW > n ? spanW : n) * 4;
    BYTE* vals = x->rowBuffer1;
    LONG* ends = reinterpret_cast<LONG*>(x->rowBuffer2);
    BYTE* planeRows = x->scratch;
    if (!fits) {
      temp = static_cast<BYTE*>(ColourAlloc(valsBytes + SIZE_T(n) * 8));
      if (!temp) return 0;
      vals = temp;
      ends = reinterpret_cast<LONG*>(temp + valsBytes);
      planeRows = temp + valsBytes + SIZE_T(n) * 4;
    }
    stretch::FastRows(w, vals, ends, planeRows);
  }
  ColourFree(temp);
  ULONG result = COLOR_DONE;
  for (int p = w.first; p < 4; ++p)
    if (w.used[p]) result |= COLOR_INKED_C << p;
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
