// The monochrome threshold matrix (DitherPar) and the DDI's solid-colour
// dithering from it.
#include "render/draw/dither_threshold.h"

#include <cstring>

#include "platform/eng/pixels.h"
#include "render/draw/realized_brush.h"
#include "render/pdev.h"
#include "render/pool.h"
#include "render/trace.h"

namespace {

// Graded input of level k (in 1/255 steps): a four-segment line through
// (0,0), P1, (255-a, a), P3, (255,255) on 255k.
uint64_t GradedLevel(uint64_t k, uint64_t a, uint64_t b) {
  const uint64_t x = 255 * k;
  // Here a is the brightness and b the contrast, and results are on the same 255-fold scale as x.
  // With a = b = 128 and k = 50, x is 12750, below 127 * 128, and comes back as 12750, which is
  // level 50 again. For levels up to 254, the range tests also keep every divisor from being zero.
  if (x < (255 - a) * b) return x * a * (255 - b) / ((255 - a) * b);
  if (x < 65025 - 255 * a) {
    if (b == 255) return 0;
    return (x * a * b - (255 - a) * a * b * b) / ((255 - b) * (255 - a)) + (255 - b) * a;
  }
  if (x < 65025 - a * b) {
    if (b == 255) return 65025;
    return (x * (255 - a) * b - (65025 - 255 * a) * (255 - a) * b) / ((255 - b) * a) + 255 * a;
  }
  if (b == 0) return 255 * a;
  return 255 * (a + b) +
         (x * (255 - a) * (255 - b) - (65025 - a * b) * (255 - b) * (255 - a)) / (a * b) - a * b;
}

LONG Curved(uint64_t f, const BYTE* curve, bool flip) {
  uint64_t pos = f / 255, r = f % 255;
  // The last entry has no right neighbour to interpolate with, so it is returned before curve[pos
  // + 1] could read past the table.
  if (pos >= 255) return curve[255];
  if (!flip) {
    // The difference is unsigned, so the curve must not fall. For f = 25600, pos and r are both
    // 100; entries 40 and 42 then give 40 + (2 * 100 + 127) / 255 = 41.
    ULONG d = ULONG(curve[pos + 1] - curve[pos]);
    return LONG(curve[pos] + (d * r + 127) / 255);
  }
  ULONG d = ULONG(curve[255 - pos] - curve[254 - pos]);
  return LONG(curve[255]) - curve[255 - pos] - LONG((d * r + 127) / 255);
}

}  // namespace

// Inverts the grading: each cell of dst gets the lowest level whose graded value reaches the
// source threshold. dst is cleared before src is read, so the two must not overlap.
BOOL AdjustDitherTable(LONG brightness, LONG contrast, const BYTE* curve, const LONG srcDim[2],
                       const BYTE* src, const LONG dstDim[2], BYTE* dst, LONG flip,
                       LONG orientation) {
  if (brightness < 0 || brightness > 255 || contrast < 0 || contrast > 255) return FALSE;
  if (!curve || !srcDim || !src || !dstDim || !dst) return FALSE;
  const LONG sw = srcDim[0], sh = srcDim[1], dw = dstDim[0], dh = dstDim[1];
  if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) return FALSE;
  // A turned matrix swaps its sides, so its width is held against the destination's height and its
  // height against the width.
  if (orientation == 0 ? (sw > dw || sh > dh) : (sw > dh || sh > dw)) return FALSE;
  const LONG area = dw * dh;
  std::memset(dst, 0, size_t(area));
  // Destination index of source (i, j) by orientation; -1 when it falls outside.
  auto at = [&](LONG i, LONG j) -> LONG {
    // In a 4 x 4 matrix, source row 0, column 1 lands at index 1, 7 or 11 for orientations 0, 1
    // and 2.
    LONG idx;
    if (orientation == 1)
      idx = j * dw + sh - 1 - i;
    else if (orientation == 2)
      idx = sw * sh - 1 - i - j * dw;
    else
      idx = i * dw + j;
    return idx >= 0 && idx < area ? idx : -1;
  };
  for (LONG k = 1; k <= 254; ++k) {
    const LONG g =
        Curved(GradedLevel(ULONG(k), ULONG(brightness), ULONG(contrast)), curve, flip != 0);
    for (LONG i = 0; i < sh; ++i)
      for (LONG j = 0; j < sw; ++j) {
        LONG idx = at(i, j);
        // Levels start at 1 so that 0 can mark a cell still open; the first level to reach the
        // threshold stays.
        if (idx >= 0 && dst[idx] == 0 && g >= src[i * sw + j]) dst[idx] = BYTE(k);
      }
  }
  for (LONG i = 0; i < sh; ++i)
    for (LONG j = 0; j < sw; ++j) {
      LONG idx = at(i, j);
      // Cells that no level up to 254 reached take the top threshold.
      if (idx >= 0 && dst[idx] == 0) dst[idx] = 255;
    }
  return TRUE;
}

BOOL InitDitherPat(PDEV* pdev) {
  const DitherPlane* table = pdev->threshold.pDitherTable;
  if (!table || !table->matrix) return FALSE;
  const LONG w = LONG(table->width), h = LONG(table->height);
  pdev->threshold.ditherCx = w;
  pdev->threshold.ditherCy = h;
  // DitherPar may point at the table's own matrix, which is not ours to free.
  if (pdev->threshold.DitherPar != table->matrix) EngFreeMem(pdev->threshold.DitherPar);
  pdev->threshold.DitherPar = nullptr;
  // AdjustDitherTable reads the matrix as rows of exactly w bytes, so padded rows are refused.
  // DitherPar is null by now, and DrvDitherColor then answers DCR_SOLID.
  if (w <= 0 || h <= 0 || table->stride != table->width) return FALSE;
  pdev->threshold.DitherPar =
      static_cast<BYTE*>(EngAllocMem(FL_ZERO_MEMORY, ULONG(w * h), RENDER_POOL_TAG));
  if (!pdev->threshold.DitherPar) return FALSE;
  const BYTE* matrix = table->matrix;
  // The driver's dither tables carry the identity tone curve.
  BYTE curve[256];
  for (int i = 0; i < 256; ++i) curve[i] = BYTE(i);
  VLDEVMODEEX& ex = pdev->dm.ex;
  // These settings grade every level to 0: cells with threshold 0 become 1 and all others 255, so
  // nearly any colour short of white prints solid. The values are written back into the device
  // mode.
  if (ex.fColor & 0x2) {
    ex.monoContrast = 255;
    ex.monoBrightness = 0;
  }
  LONG orientation = 0;
  if (pdev->device.sheetTurned) orientation = (ex.ditherFlags & 0x8000) ? 1 : 2;
  const LONG flip = (ex.flipFlags & 0x4) ? 1 : 0;
  const LONG dim[2] = {w, h};
  AdjustDitherTable(ex.monoBrightness, ex.monoContrast, curve, dim, matrix, dim,
                    pdev->threshold.DitherPar, flip, orientation);
  DbgPrintMask(DEBUG_FLOW, "%%%% END InitDitherPat DitherPar Area = %p\n",
               static_cast<void*>(pdev->threshold.DitherPar));
  return TRUE;
}

namespace {

// i x 77, i x 151, i x 28: the luminance weights of red, green and blue.
struct LumaTables {
  ULONG r[256], g[256], b[256];
};
constexpr LumaTables MakeLuma() {
  LumaTables t{};
  for (ULONG i = 0; i < 256; ++i) {
    t.r[i] = i * 77;
    t.g[i] = i * 151;
    t.b[i] = i * 28;
  }
  return t;
}
constexpr LumaTables kLuma = MakeLuma();

}  // namespace

BYTE Luminance(ULONG rgb) {
  // The weights add up to 256, so white gives 255 * 256 >> 8 = 255 and the sum always fits a byte;
  // pure red gives 19635 >> 8 = 76.
  return BYTE((kLuma.r[rgb & 0xFF] + kLuma.g[(rgb >> 8) & 0xFF] + kLuma.b[(rgb >> 16) & 0xFF]) >>
              8);
}

ULONG DrvDitherColor(DHPDEV dhpdev, ULONG iMode, ULONG rgb, ULONG* pul) {
  TraceEntry("DrvDitherColor");
  PDEV* pdev = reinterpret_cast<PDEV*>(dhpdev);
  if (!bValidatePDEV(pdev)) {
    TraceFailed("bValidatePDEV");
    EngSetLastError(87);
    return DCR_SOLID;
  }
  if (pdev->dm.dm.dmColor == DMCOLOR_COLOR || pdev->dm.ex.PrintMode == 0) return DCR_SOLID;
  if (!pul || !pdev->threshold.DitherPar) return DCR_SOLID;
  const BYTE y = Luminance(rgb);
  const LONG w = pdev->threshold.ditherCx, h = pdev->threshold.ditherCy;
  // pul must have room for h rows of this padded length, as all of it is cleared first.
  const LONG rowBytes = LONG(eng::DibStride(ULONG(w), iMode == DM_MONOCHROME ? 1 : 24));
  BYTE* out = reinterpret_cast<BYTE*>(pul);
  std::memset(out, 0, size_t(rowBytes) * size_t(h));
  for (LONG row = 0; row < h; ++row) {
    BYTE* p = out + row * rowBytes;
    // A set bit is a dark pixel: luminance 100 sets the cells with thresholds from 101 up, and 255
    // sets none. Pixel 10 is bit 0x20 of byte 1.
    for (LONG x = 0; x < w; ++x)
      if (y < pdev->threshold.DitherPar[row * w + x]) p[x >> 3] |= BYTE(0x80 >> (x & 7));
  }
  return DCR_DRIVER;
}
