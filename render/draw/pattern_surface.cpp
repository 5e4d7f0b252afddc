/*
 * Builds the bitmap surfaces that the pattern fills read from, either by repeating a pattern or by
 * turning, scaling and shifting a brush's pattern or mask to suit the page. The brush functions
 * describe the bits stored in the realised brush and pass that description to
 * TurnedPatternSurface, which answers a new surface or, when it cannot build one, a description of
 * the brush's own bits. Bits may thus belong to the result, the brush or the device's scratch
 * buffer, and the matching free function needs the same brush to tell them apart.
 */
#include "render/draw/pattern_surface.h"

#include <cstdint>
#include <cstring>

#include "platform/eng/pixels.h"
#include "render/draw/bitmap_turn.h"
#include "render/draw/pixel_write.h"
#include "render/draw/realized_brush.h"
#include "render/draw/surface_pixels.h"
#include "render/pdev.h"
#include "render/pool.h"

namespace {

LONG Abs(LONG v) {
  return v < 0 ? -v : v;
}

}  // namespace

// The source may be bottom-up; the copy is top-down with its own bits. Null is answered for an
// unknown format, an empty size, a repeat below 1, a result too large or missing memory.
SURFOBJ* CreatePatternBitmapSurface(const SURFOBJ* psoPattern, const SIZEL* prepeat) {
  if (!psoPattern) return nullptr;
  const ULONG bpp = eng::BitsPerPixel(psoPattern->iBitmapFormat);
  const LONG cx = psoPattern->sizlBitmap.cx, cy = Abs(psoPattern->sizlBitmap.cy);
  const LONG nx = prepeat ? prepeat->cx : 1, ny = prepeat ? prepeat->cy : 1;
  if (!bpp || cx <= 0 || cy <= 0 || nx <= 0 || ny <= 0) return nullptr;
  // The products are formed in 64 bits, because two LONG values could overflow before the limit is
  // checked.
  const uint64_t width = uint64_t(cx) * uint64_t(nx), height = uint64_t(cy) * uint64_t(ny);
  if (width > 0x7FFFFFFF || height > 0x7FFFFFFF) return nullptr;
  const ULONG stride = TurnedRowStride(psoPattern->iBitmapFormat, LONG(width));
  const uint64_t cj = uint64_t(stride) * height;
  if (!stride || cj > 0x7FFFFFFF) return nullptr;
  auto* so = static_cast<SURFOBJ*>(EngAllocMem(FL_ZERO_MEMORY, sizeof(SURFOBJ), RENDER_POOL_TAG));
  if (!so) return nullptr;
  auto* bits = static_cast<BYTE*>(EngAllocMem(FL_ZERO_MEMORY, ULONG(cj), RENDER_POOL_TAG));
  if (!bits) {
    EngFreeMem(so);
    return nullptr;
  }
  *so = *psoPattern;
  // The structure was copied from the source, so each field that describes size or memory is
  // replaced here; a pointer left over would be freed as if it were the copy's own.
  so->sizlBitmap = SIZEL{LONG(width), LONG(height)};
  so->cjBits = ULONG(cj);
  so->pvBits = so->pvScan0 = bits;
  so->lDelta = LONG(stride);
  so->fjBitmap = USHORT(so->fjBitmap | BMF_TOPDOWN);
  // Whole bytes where the pattern row ends on a byte, else pixel by pixel.
  const bool aligned = (uint64_t(cx) * bpp) % 8 == 0;
  const size_t rowBytes = size_t((uint64_t(cx) * bpp + 7) / 8);
  for (LONG y = 0; y < cy; ++y) {
    const BYTE* src = eng::RowPointer(psoPattern, y);
    BYTE* dst = bits + size_t(y) * stride;
    for (LONG k = 0; k < nx; ++k) {
      if (aligned) {
        std::memcpy(dst + k * rowBytes, src, rowBytes);
      } else {
        // A 1-bit pattern 5 pixels wide ends inside a byte, so its second copy starts at bit 5.
        // The pixels have to be written left to right, as WritePixel clears a byte when it reaches
        // the byte's first pixel.
        for (LONG x = 0; x < cx; ++x) WritePixel(dst, k * cx + x, bpp, RowPixel(src, x, bpp));
      }
    }
  }
  // Only the first cy rows are built from pixels; each further band is a plain copy of them.
  for (LONG k = 1; k < ny; ++k)
    std::memcpy(bits + size_t(k) * cy * stride, bits, size_t(cy) * stride);
  return so;
}

// Meant for surfaces that own their bits. One that merely describes a brush's bits has to go
// through the brush free functions.
void FreePatternBitmapSurface(SURFOBJ* pso) {
  if (!pso) return;
  if (pso->pvBits) EngFreeMem(pso->pvBits);
  EngFreeMem(pso);
}

namespace {

// Brings a negative position into 0 to m - 1; -1 with m = 8 gives 7.
LONG PosMod(LONG v, LONG m) {
  const LONG r = v % m;
  return r < 0 ? r + m : r;
}

// A pattern surface over bits the description does not own.
SURFOBJ Describe(LONG cx, LONG cy, LONG lDelta, ULONG iFormat, PVOID bits) {
  SURFOBJ so{};
  so.sizlBitmap = SIZEL{cx, cy};
  so.lDelta = lDelta;
  // The delta may be negative, so its absolute value gives the byte count; cy is expected to be
  // positive.
  so.cjBits = ULONG(uint64_t(Abs(lDelta)) * uint64_t(cy));
  so.pvBits = so.pvScan0 = bits;
  so.iBitmapFormat = iFormat;
  so.iType = STYPE_BITMAP;
  so.fjBitmap = USHORT(BMF_TOPDOWN);
  return so;
}

// The surface copy of own: turned, scaled and phased (see the header).
SURFOBJ* TurnedPatternSurface(PDEV* pdev, const RealizedBrush* rb, const SURFOBJ& own,
                              const POINTL* org) {
  const ULONG bpp = eng::BitsPerPixel(own.iBitmapFormat);
  auto* so = static_cast<SURFOBJ*>(EngAllocMem(FL_ZERO_MEMORY, sizeof(SURFOBJ), RENDER_POOL_TAG));
  if (!so) return nullptr;
  *so = own;
  const LONG cx = own.sizlBitmap.cx, cy = own.sizlBitmap.cy;
  // An unusable pattern still yields a surface, which simply describes the bits as they are.
  if (!bpp || cx <= 0 || cy <= 0 || !own.pvScan0) return so;

  // Bitmap brushes grow with the resolution and the brush scale; hatches stay.
  LONG sx = 1;
  if (rb->iHatch >= HS_DDI_MAX) {
    const LONG scale = pdev->dm.ex.hbrScale > 0 ? pdev->dm.ex.hbrScale : 1;
    // Integer division gives 0 below 300 dpi, so the factor is held at 1 or more. At 600 dpi with
    // a brush scale of 2, sx is 4, and sy is 8 in 600 x 1200 mode.
    sx = LONG(pdev->device.dpi / 300 > 0 ? pdev->device.dpi / 300 : 1) * scale;
  }
  const LONG sy = Is600x1200(pdev) ? 2 * sx : sx;

  const LONG kind = BitmapTurnKind(pdev);
  LONG stride = own.lDelta;
  BYTE* turned = nullptr;
  SURFOBJ t = own;
  if (kind) {
    const RECTL all{0, 0, cx, cy};
    // This also replaces stride with that of the turned rows. The result may be the device's
    // scratch buffer.
    turned = static_cast<BYTE*>(RotateSrcBitmap(pdev, &own, &all, &stride));
    if (!turned) return so;  // the brush's own pattern, unturned
    // Kinds 1 and 3 are quarter turns, which exchange width and height.
    const bool quarter = kind == 1 || kind == 3;
    t = Describe(quarter ? cy : cx, quarter ? cx : cy, stride, own.iBitmapFormat, turned);
  }
  auto dropTurned = [&] {
    // The scratch buffer stays with the device; any other turned buffer is temporary and freed
    // here.
    if (turned && turned != pdev->scratch.pTempBuf) EngFreeUserMem(turned);
  };
  const LONG W = t.sizlBitmap.cx, H = t.sizlBitmap.cy;
  LONG phx = 0, phy = 0;
  if (org) {
    const bool quarter = kind == 1 || kind == 3;
    const LONG u = quarter ? org->y : org->x, v = quarter ? org->x : org->y;
    // The origin is where pattern column 0 must appear, so the phase is its negative within the
    // pattern. With W = 8, u = 3 and sx = 2 this is 5 x 2 = 10, and output pixel 6 then reads (6 +
    // 10) / 2 % 8 = 0. The outer PosMod turns W into 0 when u is 0.
    phx = PosMod(W - PosMod(u, W), W) * sx;
    phy = PosMod(H - PosMod(v, H), H) * sy;
  }
  const uint64_t sw64 = uint64_t(W) * uint64_t(sx), sh64 = uint64_t(H) * uint64_t(sy);
  // Each side is limited to 1048576 pixels and the bits to 256 MB, so the sums of position and
  // phase below stay within a LONG.
  const ULONG outStride = sw64 <= 0x100000 ? TurnedRowStride(own.iBitmapFormat, LONG(sw64)) : 0;
  const uint64_t cj = uint64_t(outStride) * sh64;
  BYTE* bits = outStride && sh64 <= 0x100000 && cj <= 0x10000000
                   ? static_cast<BYTE*>(EngAllocMem(FL_ZERO_MEMORY, ULONG(cj), RENDER_POOL_TAG))
                   : nullptr;
  if (!bits) {
    dropTurned();
    return so;  // the brush's own pattern, unscaled and unturned
  }
  const LONG SW = LONG(sw64), SH = LONG(sh64);
  const LONG PW = pdev->device.pageSize.cx, PH = pdev->device.pageSize.cy;
  // Device rows are doubled in 600 x 1200 mode, so a page length laid along
  // device y counts twice.
  const LONG rowsPer = Is600x1200(pdev) ? 2 : 1;
  switch (kind) {
    case 1: {
      // Device x runs against page y, so its phase is reversed as in the
      // other turns with a reversed axis.
      const LONG tx = PosMod(phx + PH, SW);
      // Reverses the phase within the scaled width: with SW = 16 a remainder of 2 becomes 14, and
      // 0 stays 0 so that the phase remains below SW.
      phx = tx ? SW - tx : 0;
      phy = PosMod(phy, SH);
      break;
    }
    case 2: {
      // A half turn reverses both axes, so the page width and height both enter the phase, the
      // height in device rows.
      const LONG tx = PosMod(phx + PW, SW), ty = PosMod(PH * rowsPer + phy, SH);
      phx = tx ? SW - tx : 0;
      phy = ty ? SH - ty : 0;
      break;
    }
    case 3: {
      phx = PosMod(phx, SW);
      // The page width lies along device y in this turn and is counted in device rows, hence
      // rowsPer.
      const LONG ty = PosMod(phy + PW * rowsPer, SH);
      phy = ty ? SH - ty : 0;
      break;
    }
    default:
      phx = PosMod(phx, SW);
      phy = PosMod(phy, SH);
      break;
  }
  // Rows that come from the same pattern row are copies of the one before.
  LONG lastRow = -1;
  // The start value -1 matches no pattern row, so the first row is always built and the copy from
  // the row above never reads before the buffer.
  for (LONG Y = 0; Y < SH; ++Y) {
    // With sy = 4 and phy = 6, rows 0 and 1 come from pattern row 1 and rows 2 to 5 from row 2.
    const LONG srcRow = ((Y + phy) / sy) % H;
    BYTE* out = bits + size_t(Y) * outStride;
    if (srcRow == lastRow) {
      std::memcpy(out, out - outStride, outStride);
      continue;
    }
    lastRow = srcRow;
    const BYTE* in = eng::RowPointer(&t, srcRow);
    for (LONG X = 0; X < SW; ++X) WritePixel(out, X, bpp, RowPixel(in, ((X + phx) / sx) % W, bpp));
  }
  dropTurned();
  *so = Describe(SW, SH, LONG(outStride), own.iBitmapFormat, bits);
  return so;
}

// Bits are freed only if they are neither the scratch buffer nor the brush's own, which is the
// case where the surface fell back to describing the brush. The description itself is always
// freed.
void FreePatternCopy(PDEV* pdev, const void* ownBits, SURFOBJ* pso) {
  if (!pso) return;
  if (pso->pvBits && pso->pvBits != pdev->scratch.pTempBuf && pso->pvBits != ownBits)
    EngFreeMem(pso->pvBits);
  EngFreeMem(pso);
}

}  // namespace

SURFOBJ* CreateRotatedPatternBrushSrcSurface(PDEV* pdev, const RealizedBrush* rb,
                                             const POINTL* pptlBrush) {
  if (!pdev || !rb) return nullptr;
  const SURFOBJ own = Describe(rb->cxPattern, rb->cyPattern, LONG(rb->cjPatternDelta),
                               rb->iPatternFormat, RbrushPattern(rb));
  return TurnedPatternSurface(pdev, rb, own, pptlBrush);
}

// The mask passes through the same turn, scale and phase as the pattern, so for equal sizes the
// two stay aligned pixel for pixel. The stored mask may keep a negative height, hence Abs.
SURFOBJ* CreateRotatedPatternBrushMaskSurface(PDEV* pdev, const RealizedBrush* rb,
                                              const POINTL* pptlBrush) {
  if (!pdev || !rb || !rb->psoMask) return nullptr;
  const SURFOBJ* m = rb->psoMask;
  const SURFOBJ own =
      Describe(m->sizlBitmap.cx, Abs(m->sizlBitmap.cy), m->lDelta, BMF_1BPP, m->pvScan0);
  return TurnedPatternSurface(pdev, rb, own, pptlBrush);
}

// rb must be the brush the surface was made from and still exist; otherwise bits inside the
// brush's memory would be taken for a separate block and freed.
void FreeRotatedPatternBrushSrcSurface(PDEV* pdev, const RealizedBrush* rb, SURFOBJ* pso) {
  FreePatternCopy(pdev, rb ? RbrushPattern(rb) : nullptr, pso);
}

// Compares against pvScan0 of the stored mask, the pointer the description was made with.
void FreeRotatedPatternBrushMaskSurface(PDEV* pdev, const RealizedBrush* rb, SURFOBJ* pso) {
  FreePatternCopy(pdev, rb && rb->psoMask ? rb->psoMask->pvScan0 : nullptr, pso);
}
