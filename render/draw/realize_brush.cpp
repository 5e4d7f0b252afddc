// Brush realisation: the engine's pattern and hatch brushes and the driver's
// own solid colours, with per-plane halftone patterns from the dither sets.
#include <algorithm>
#include <cstring>

#include "platform/eng/pixels.h"
#include "render/draw/dither_threshold.h"
#include "render/draw/realized_brush.h"
#include "render/pdev.h"
#include "render/pool.h"
#include "render/surface_pdev.h"
#include "render/trace.h"

namespace {

// Gives the depth in which a pattern is stored, not that of its source. Other formats give 0.
ULONG PatternBitsPerPixel(ULONG format) {
  switch (format) {
    case BMF_1BPP:
      return 1;
    case BMF_4BPP:
      return 4;
    case BMF_8BPP:
      return 8;
    case BMF_16BPP:
    case BMF_24BPP:
    case BMF_32BPP:
      return 24;  // stored as 24-bit pixels
    default:
      return 0;
  }
}

// Negating in 64 bits keeps the lowest LONG from overflowing: -2147483648 gives 2147483648.
ULONG AbsL(LONG v) {
  return v < 0 ? ULONG(-int64_t(v)) : ULONG(v);
}

// Rounds up to a multiple of 8: 13 gives 16, and 16 stays 16.
ULONG Align8(ULONG v) {
  return (v + 7) & ~ULONG(7);
}

// Must choose by the same test as TimesOf, since the repeat counts belong to the matrices of one
// set.
const ColorDither& DitherOf(const PDEV* pdev) {
  return IsColorPage(pdev) ? pdev->dither.ditherColor : pdev->dither.ditherMono;
}
const LONG* TimesOf(const PDEV* pdev) {
  return IsColorPage(pdev) ? pdev->dither.pDitherTimesColor : pdev->dither.pDitherTimesMono;
}

// Bytes of one plane pattern: Hp rows of (Rp x Wp) / 8 bytes.
ULONG PlaneRowBytes(const PDEV* pdev, int p) {
  const LONG* times = TimesOf(pdev);
  const DitherPlane& dp = DitherOf(pdev).plane[p];
  if (!times || !dp.matrix || dp.width == 0) return 0;
  // A matrix 12 wide passed twice gives 24 bits, or 3 bytes. The product has to be a multiple of
  // 8, because BuildPlanePattern writes every one of those bits into a row of this size.
  return (ULONG(times[p]) * dp.width) >> 3;
}
// Realize reserves space by this value and FillPlanes fills by it, so the dither set must not
// change between the two. A plane without a matrix takes no space.
ULONG PlaneBytes(const PDEV* pdev, int p) {
  return PlaneRowBytes(pdev, p) * DitherOf(pdev).plane[p].height;
}

// Bit 1 where value > threshold; each threshold row is passed Rp times.
void BuildPlanePattern(const PDEV* pdev, int p, BYTE value, BYTE* out) {
  const DitherPlane& dp = DitherOf(pdev).plane[p];
  const ULONG rowBytes = PlaneRowBytes(pdev, p);
  if (!rowBytes) return;
  const LONG times = TimesOf(pdev)[p];
  for (ULONG y = 0; y < dp.height; ++y) {
    const BYTE* thr = dp.matrix + y * dp.stride;
    BYTE* row = out + y * rowBytes;
    std::memset(row, 0, rowBytes);
    // The bit count runs on through the repeats, so with a width of 12 the second pass begins in
    // the middle of the second byte. A value of 0 exceeds no threshold and leaves the row empty.
    ULONG bit = 0;
    for (LONG t = 0; t < times; ++t)
      for (ULONG x = 0; x < dp.width; ++x, ++bit)
        if (value > thr[x]) row[bit >> 3] |= BYTE(0x80 >> (bit & 7));
  }
}

// C, M, Y, K of an RGB colour through the graphics transform. Without a
// transform, or when it fails, the plain complement stands in, so the
// planes never take unset values.
void ColorToCmyk(const PDEV* pdev, BYTE r, BYTE g, BYTE b, BYTE cmyk[4]) {
  COLOR in{}, out{};
  // Multiplying by 257 spreads 8 bits over 16 with both ends exact: 0 stays 0 and 255 becomes
  // 65535.
  in.rgb.red = WORD(r * 257);
  in.rgb.green = WORD(g * 257);
  in.rgb.blue = WORD(b * 257);
  if (pdev->colour.TranslateColors && pdev->colour.hXformGraphics &&
      pdev->colour.TranslateColors(pdev->colour.hXformGraphics, &in, 1, COLOR_RGB, &out,
                                   COLOR_CMYK)) {
    cmyk[0] = BYTE(out.cmyk.cyan);
    cmyk[1] = BYTE(out.cmyk.magenta);
    cmyk[2] = BYTE(out.cmyk.yellow);
    cmyk[3] = BYTE(out.cmyk.black);
    return;
  }
  cmyk[0] = BYTE(255 - r);
  cmyk[1] = BYTE(255 - g);
  cmyk[2] = BYTE(255 - b);
  cmyk[3] = 0;
}

void FillPlanes(PDEV* pdev, RealizedBrush* rb) {
  // The low 24 bits of iHatch hold the colour with red in the lowest byte; the bits above carry
  // flags.
  const ULONG color = rb->iHatch & 0xFFFFFF;
  const BYTE r = BYTE(color), g = BYTE(color >> 8), b = BYTE(color >> 16);
  static constexpr ULONG kBits[4] = {PLANE_C, PLANE_M, PLANE_Y, PLANE_K};
  if (IsColorPage(pdev)) {
    // Composite black skips the transform and sets every dot in all four planes. The flag is
    // cleared once it has been acted on.
    if (rb->iHatch & RBRUSH_COMPOSITE_BLACK) {
      rb->iHatch &= ~RBRUSH_COMPOSITE_BLACK;
      rb->flPlanes = PLANE_K;
      for (int p = 0; p < 4; ++p) {
        std::memset(RbrushPlane(rb, p), 0xFF, PlaneBytes(pdev, p));
        rb->ajPlaneValue[p] = 255;
      }
      return;
    }
    BYTE v[4];
    ColorToCmyk(pdev, r, g, b, v);
    for (int p = 0; p < 4; ++p) {
      rb->ajPlaneValue[p] = v[p];
      // A plane with value 0 is left out of flPlanes, though its pattern is still written, as all
      // zeros. The flags are only added, so the record must start zeroed.
      if (v[p]) rb->flPlanes |= kBits[p];
      BuildPlanePattern(pdev, p, v[p], RbrushPlane(rb, p));
    }
    return;
  }
  const BYTE y = Luminance(color);
  BYTE k;
  const VLDEVMODEEX& ex = pdev->dm.ex;
  // With toner saving off and neutral brightness and contrast, the transform is bypassed: white
  // has luminance 255 and gives k = 0, black gives 255.
  if (ex.TonerSave == 0 && ex.monoBrightness == 128 && ex.monoContrast == 128) {
    k = BYTE(255 - y);
  } else {
    BYTE v[4];
    // The luminance is passed as a gray, so that the transform can apply the other settings to it.
    ColorToCmyk(pdev, y, y, y, v);
    // The complement's stand-in gives gray as C = M = Y; take it as black.
    k = (pdev->colour.TranslateColors && pdev->colour.hXformGraphics) ? v[3] : BYTE(255 - y);
  }
  rb->ajPlaneValue[3] = k;
  if (k) rb->flPlanes |= PLANE_K;
  // A monochrome page fills the K plane alone; the other three stay zeroed.
  BuildPlanePattern(pdev, 3, k, RbrushPlane(rb, 3));
}

void TraceSurface(const char* name, const SURFOBJ* so) {
  if (!so) return;
  DbgPrintMask(DEBUG_FLOW, "    DrvRealizeBrush: %s->iBitmapFormat=%d, ->sizelBitmap=(%d,%d) %d\n",
               name, int(so->iBitmapFormat), int(so->sizlBitmap.cx), int(so->sizlBitmap.cy),
               int(so->lDelta));
}

// Builds the record and everything it refers to by offset in one block, so that a single free
// releases it all. It measures the parts first, then allocates, then fills them in. pbo null
// stands for the driver's own brush.
RealizedBrush* Realize(BRUSHOBJ* pbo, SURFOBJ* psoTarget, SURFOBJ* psoPattern, SURFOBJ* psoMask,
                       XLATEOBJ* pxlo, ULONG iHatch) {
  PDEV* pdev = nullptr;
  // An engine brush aimed at an ordinary bitmap leaves pdev null; the record is then made without
  // plane patterns.
  if (psoTarget) {
    if (psoTarget->iType == STYPE_DEVICE)
      pdev = reinterpret_cast<PDEV*>(psoTarget->dhsurf);
    else if (!pbo)
      pdev = reinterpret_cast<PDEV*>(psoTarget->dhpdev);
  }
  // A damaged device is refused; the driver's own brush needs its device,
  // whose cache owns the record.
  if ((pdev && !bValidatePDEV(pdev)) || (!pbo && !pdev)) {
    TraceFailed("bValidatePDEV");
    EngSetLastError(87);
    return nullptr;
  }

  if (pbo)
    DbgPrintMask(DEBUG_FLOW, "    pbo->iSolidColor=%x, pbo->pvRbrush=%p\n",
                 unsigned(pbo->iSolidColor), pbo->pvRbrush);
  if (psoTarget) {
    if (psoTarget->iType == STYPE_DEVICE)
      DbgPrintMask(DEBUG_FLOW, "    DrvRealizeBrush: psoTarget->dhsurf=0x%p\n",
                   static_cast<void*>(psoTarget->dhsurf));
    else
      DbgPrintMask(DEBUG_FLOW, "    DrvRealizeBrush: psoTarget->iBitmapFormat=%d\n",
                   int(psoTarget->iBitmapFormat));
  }
  TraceSurface("psoPattern", psoPattern);
  TraceSurface("psoMask", psoMask);
  if (pxlo)
    DbgPrintMask(DEBUG_FLOW, "    DrvRealizeBrush: pxlo->flXlate=%d%s\n", int(pxlo->flXlate),
                 (pxlo->flXlate & XO_TRIVIAL) ? ":XO_TRIVIAL" : "");
  DbgPrintMask(DEBUG_FLOW, "    DrvRealizeBrush: iHatch=%x\n", unsigned(iHatch));

  // Sizes of the variable parts, checked in 64 bits.
  uint64_t cjPatternDelta = 0, patternBytes = 0;
  ULONG bpp = 0;
  if (psoPattern) {
    bpp = PatternBitsPerPixel(psoPattern->iBitmapFormat);
    // The row size is that of the stored form, so a 16-bit pattern gets rows for 3 bytes a pixel
    // whatever the source's delta is.
    cjPatternDelta = eng::DibStride(uint64_t(AbsL(psoPattern->sizlBitmap.cx)), bpp);
    patternBytes = cjPatternDelta * AbsL(psoPattern->sizlBitmap.cy);
  }
  uint64_t maskRow = 0, maskBits = 0;
  if (psoMask) {
    maskRow = eng::DibStride(uint64_t(AbsL(psoMask->sizlBitmap.cx)), 1);
    maskBits = maskRow * AbsL(psoMask->sizlBitmap.cy);
  }
  // Entries are taken only when the translation really is a table, and no more than 256, which is
  // also what the pattern fill's header can hold.
  const ULONG cXlate =
      (pxlo && (pxlo->flXlate & XO_TABLE) && pxlo->pulXlate) ? std::min(pxlo->cEntries, 256u) : 0;
  ULONG planeBytes[4] = {};
  if (pdev)
    for (int p = 0; p < 4; ++p) planeBytes[p] = PlaneBytes(pdev, p);

  // The order is record, pattern, colour table, four plane patterns, mask description, mask bits.
  // Offsets count from the start of the block, and absent parts take no space.
  uint64_t off = Align8(sizeof(RealizedBrush));
  const uint64_t offPattern = off;
  off += Align8(ULONG(patternBytes));
  const uint64_t offXlate = off;
  off += uint64_t(cXlate) * 4;
  uint64_t offPlane[4];
  for (int p = 0; p < 4; ++p) {
    offPlane[p] = off;
    off += planeBytes[p];
  }
  // The table and plane patterns can end at any byte, while the SURFOBJ that follows contains
  // pointers and needs its alignment back.
  off = Align8(ULONG(off));
  const uint64_t offMaskSo = off;
  if (psoMask) off += Align8(sizeof(SURFOBJ));
  const uint64_t offMaskBits = off;
  off += maskBits;
  // patternBytes and maskBits are tested themselves, because the rounding above cuts the pattern
  // size to 32 bits and a huge one could leave off looking small.
  if (patternBytes > 0x10000000 || maskBits > 0x10000000 || off > 0x20000000) {
    TraceFailed("BRUSHOBJ_pvAllocRbrush");
    return nullptr;
  }

  void* mem;
  if (pbo) {
    // This memory belongs to the engine, tied to the brush object, and is not freed by the driver.
    mem = BRUSHOBJ_pvAllocRbrush(pbo, ULONG(off));
  } else {
    // The device keeps one brush of its own, so the earlier one is released before the new block
    // is allocated; pointers to it end here.
    if (pdev) FreeBrushCache(pdev);
    mem = EngAllocMem(FL_ZERO_MEMORY, ULONG(off), RENDER_POOL_TAG);
  }
  if (!mem) {
    TraceFailed("BRUSHOBJ_pvAllocRbrush");
    return nullptr;
  }
  // Later steps rely on zeros: FillPlanes adds flags to flPlanes, and short source rows leave the
  // rest of a stored row untouched.
  std::memset(mem, 0, size_t(off));
  auto* rb = static_cast<RealizedBrush*>(mem);
  BYTE* base = static_cast<BYTE*>(mem);
  rb->pbo = pbo;
  rb->psoTarget = psoTarget;
  rb->psoPattern = psoPattern;
  rb->iHatch = iHatch;
  rb->offPattern = ULONG(offPattern);
  rb->offXlate = ULONG(offXlate);
  for (int p = 0; p < 4; ++p) rb->offPlane[p] = ULONG(offPlane[p]);
  rb->offMaskBits = ULONG(offMaskBits);
  rb->cjPatternDelta = ULONG(cjPatternDelta);

  if (psoMask) {
    auto* so = reinterpret_cast<SURFOBJ*>(base + offMaskSo);
    *so = *psoMask;
    // The copied description still pointed at the caller's bits. It is redirected into this block,
    // so the mask lives exactly as long as the record.
    so->pvBits = so->pvScan0 = base + offMaskBits;
    so->lDelta = LONG(maskRow);
    so->cjBits = ULONG(maskBits);
    so->fjBitmap = USHORT(so->fjBitmap | BMF_TOPDOWN);
    rb->psoMask = so;
    rb->cjMaskDelta = ULONG(maskRow);
  }
  rb->cXlate = cXlate;
  if (cXlate) std::memcpy(RbrushXlate(rb), pxlo->pulXlate, cXlate * 4);
  if (pdev) FillPlanes(pdev, rb);

  // Mask rows, stored top-down; each copies no more than both rows hold.
  if (psoMask && psoMask->pvScan0) {
    // The delta is negative for a bottom-up mask, so its size is taken for the length while its
    // sign still steps through the rows from the top.
    const ULONG n = std::min<ULONG>(AbsL(psoMask->lDelta), ULONG(maskRow));
    const BYTE* src = static_cast<const BYTE*>(psoMask->pvScan0);
    for (ULONG y = 0; y < AbsL(psoMask->sizlBitmap.cy); ++y)
      std::memcpy(base + offMaskBits + y * maskRow, src + int64_t(y) * psoMask->lDelta, n);
  }

  if (psoPattern) {
    const ULONG cx = AbsL(psoPattern->sizlBitmap.cx), cy = AbsL(psoPattern->sizlBitmap.cy);
    const BYTE* src = static_cast<const BYTE*>(psoPattern->pvScan0);
    BYTE* dst = base + offPattern;
    const ULONG fmt = psoPattern->iBitmapFormat;
    // A pattern whose surface offers no bits keeps its size but stays all zeros.
    if (src) {
      for (ULONG y = 0; y < cy; ++y) {
        const BYTE* s = src + int64_t(y) * psoPattern->lDelta;
        BYTE* d = dst + y * cjPatternDelta;
        if (fmt == BMF_16BPP || fmt == BMF_32BPP) {
          const ULONG step = fmt == BMF_16BPP ? 2 : 4;
          // Pixels that really fit in a source row; a delta too short for the width limits the
          // loop, and the rest of the row stays 0.
          const ULONG have = AbsL(psoPattern->lDelta) / step;
          for (ULONG x = 0; x < std::min(cx, have); ++x) {
            ULONG v = step == 2 ? ULONG(s[2 * x] | s[2 * x + 1] << 8)
                                : ULONG(s[4 * x] | s[4 * x + 1] << 8 | s[4 * x + 2] << 16 |
                                        ULONG(s[4 * x + 3]) << 24);
            // A device colour (red in the low byte), stored B, G, R as the
            // pixels of a 24-bit pattern are.
            if (pxlo) v = XLATEOBJ_iXlate(pxlo, v);
            // Pure red, 0x0000FF, is stored as the bytes 0, 0, 255.
            d[3 * x] = BYTE(v >> 16);
            d[3 * x + 1] = BYTE(v >> 8);
            d[3 * x + 2] = BYTE(v);
          }
        } else {
          // Palette patterns keep their indices, which are resolved later through the stored
          // colour table; 24-bit rows are copied without translation.
          std::memcpy(d, s, std::min<uint64_t>(AbsL(psoPattern->lDelta), cjPatternDelta));
        }
      }
    }
    rb->cxPattern = LONG(cx);
    rb->cyPattern = LONG(cy);
    // 16- and 32-bit patterns are held as 24-bit pixels and described so.
    rb->iPatternFormat = (fmt == BMF_16BPP || fmt == BMF_32BPP) ? BMF_24BPP : fmt;
    rb->fjPattern = ULONG(psoPattern->fjBitmap) | BMF_TOPDOWN;
  }
  return rb;
}

}  // namespace

// The key is reset together with the pointer, so that it no longer describes the record just
// freed.
void FreeBrushCache(PDEV* pdev) {
  EngFreeMem(pdev->scratch.pBrushCache);
  pdev->scratch.pBrushCache = nullptr;
  pdev->scratch.brushCacheKey = -1;
}

// colorWord takes the place of iHatch, so it carries the colour and the flags FillPlanes reads.
// The record belongs to the device's cache and callers must not free it; the cache key is not set
// here.
RealizedBrush* RealizeOwnBrush(SURFOBJ* psoTarget, ULONG colorWord) {
  TraceEntry("DrvRealizeBrush");
  PDEV* pdev = PdevOfSurface(psoTarget);
  RealizedBrush* rb = Realize(nullptr, psoTarget, nullptr, nullptr, nullptr, colorWord);
  if (pdev) pdev->scratch.pBrushCache = rb;
  return rb;
}

// Without a brush object the call makes the driver's own brush, and the pattern, mask and
// translation are ignored.
BOOL DrvRealizeBrush(BRUSHOBJ* pbo, SURFOBJ* psoTarget, SURFOBJ* psoPattern, SURFOBJ* psoMask,
                     XLATEOBJ* pxlo, ULONG iHatch) {
  if (!pbo) return RealizeOwnBrush(psoTarget, iHatch) != nullptr;
  TraceEntry("DrvRealizeBrush");
  RealizedBrush* rb = Realize(pbo, psoTarget, psoPattern, psoMask, pxlo, iHatch);
  if (!rb) return FALSE;
  // This is the pointer the pattern fills look up first, so later fills with the same brush object
  // need no new realisation.
  pbo->pvRbrush = rb;
  return TRUE;
}
