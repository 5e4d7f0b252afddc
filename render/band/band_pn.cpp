// The driver's own renderers of band-bitmap blits into a 1-bit bitmap:
// sources and engine pattern brushes thresholded by luminance against the
// monochrome matrix, solid brushes from their realised halftone pattern.
// Every phase is taken on the page: the bitmap's pixel (x, y) lies at
// (x, y) + bandPos. Anything but a 1-bit destination is declined, so the
// band bitmap of 24 bits is left to the engine.
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "platform/eng/pixels.h"
#include "render/band/band.h"
#include "render/draw/dither_threshold.h"
#include "render/draw/realized_brush.h"
#include "render/draw/rop.h"
#include "render/draw/surface_pixels.h"
#include "render/pdev.h"

namespace {

// Performs blits directly on a bitmap's bits, with RasPnBitBlt as the widest entry: a call without
// a source goes to RasPnBrushBlt, which hands engine patterns on to RasPnPatBlt. The source and
// pattern paths work pixel by pixel, from colour to luminance to Ink, then CombineBit and PutBit,
// while halftone brushes are combined a byte at a time. A FALSE return comes before any
// destination pixel is touched; TRUE means the call is handled, even if clipping left nothing to
// draw. Page phase, thresholds and page type are read from the PDEV, whose brush cache is also
// updated for solid colours.
PDEV* PdevOfBitmap(SURFOBJ* pso) {
  PDEV* pdev = pso ? reinterpret_cast<PDEV*>(pso->dhpdev) : nullptr;
  return bValidatePDEV(pdev) ? pdev : nullptr;
}

bool OneBit(const SURFOBJ* pso) {
  return pso && pso->iBitmapFormat == BMF_1BPP && pso->pvScan0;
}

// Remainder in 0..n-1 for a positive n. The % operator keeps the sign of v, so -3 % 8 gives -3,
// which is lifted to 5 and can index a pattern.
LONG Mod(LONG v, LONG n) {
  const LONG m = v % n;
  return m < 0 ? m + n : m;
}

BYTE* Row(SURFOBJ* pso, LONG y) {
  // The product is taken in 64 bits, and a negative lDelta steps backwards from pvScan0.
  return static_cast<BYTE*>(pso->pvScan0) + int64_t(y) * pso->lDelta;
}

bool Inside(const SURFOBJ* pso, LONG x, LONG y) {
  return x >= 0 && y >= 0 && x < pso->sizlBitmap.cx && y < std::abs(pso->sizlBitmap.cy);
}

// The destination rectangle inside the bitmap, in order; FALSE when empty.
bool ClipToBitmap(const SURFOBJ* pso, const RECTL* in, RECTL* out) {
  *out = RECTL{std::min(in->left, in->right), std::min(in->top, in->bottom),
               std::max(in->left, in->right), std::max(in->top, in->bottom)};
  if (out->left < 0) out->left = 0;
  if (out->top < 0) out->top = 0;
  if (out->right > pso->sizlBitmap.cx) out->right = pso->sizlBitmap.cx;
  if (out->bottom > std::abs(pso->sizlBitmap.cy)) out->bottom = std::abs(pso->sizlBitmap.cy);
  return out->left < out->right && out->top < out->bottom;
}

// One code on one destination bit with the ink bit of the operand; the
// operand's inversion is applied to its luminance beforehand.
bool CombineBit(ULONG code, bool d, bool ink) {
  // Each operand bit is widened to a whole byte, so bit 0 of the result is the answer for this
  // pixel. The inversion flag is stripped because Ink has already applied it; leaving it in would
  // invert twice.
  return EvalOurRop(code & ~OURROP_INVERT_OPERAND, d ? 0xFF : 0, ink ? 0xFF : 0) & 1;
}

void PutBit(BYTE* row, LONG x, bool v) {
  // The leftmost pixel is the top bit of its byte: x = 10 gives byte 1 and mask 0x20.
  const BYTE bit = BYTE(0x80 >> (x & 7));
  row[x >> 3] = v ? BYTE(row[x >> 3] | bit) : BYTE(row[x >> 3] & ~bit);
}

// Ink of a luminance at page pixel (x, y): below the monochrome threshold.
bool Ink(const PDEV* pdev, BYTE luminance, ULONG code, LONG x, LONG y) {
  // Luminance 100 against a threshold of 128 gives ink; inverted it becomes 155 and gives none. A
  // luminance equal to the threshold gives none either.
  if (code & OURROP_INVERT_OPERAND) luminance = BYTE(255 - luminance);
  const LONG tx = Mod(x + pdev->band.bandPos.x, pdev->threshold.ditherCx);
  const LONG ty = Mod(y + pdev->band.bandPos.y, pdev->threshold.ditherCy);
  return luminance < pdev->threshold.DitherPar[ty * pdev->threshold.ditherCx + tx];
}

bool HasThresholds(const PDEV* pdev) {
  return pdev->threshold.DitherPar && pdev->threshold.ditherCx > 0 && pdev->threshold.ditherCy > 0;
}

// The realised brush of the call: the engine's, or for a solid colour the
// PDEV's cached one, made again when the colour changed.
RealizedBrush* BrushOf(PDEV* pdev, SURFOBJ* psoDst, BRUSHOBJ* pbo) {
  if (pbo->pvRbrush) return static_cast<RealizedBrush*>(pbo->pvRbrush);
  // A solid colour of 0xFFFFFFFF marks a brush that is not solid, so the engine is asked to have
  // it realised.
  if (pbo->iSolidColor == 0xFFFFFFFF) return static_cast<RealizedBrush*>(BRUSHOBJ_pvGetRbrush(pbo));
  // Keeping 24 bits makes the key non-negative, so the -1 stored when no brush results can't match
  // a colour.
  const LONG colour = LONG(pbo->iSolidColor & 0xFFFFFF);
  if (colour != pdev->scratch.brushCacheKey || !pdev->scratch.pBrushCache) {
    pdev->scratch.brushCacheKey = colour;
    DrvRealizeBrush(nullptr, psoDst, nullptr, nullptr, nullptr, ULONG(colour) | RBRUSH_SOLID);
    if (!pdev->scratch.pBrushCache) pdev->scratch.brushCacheKey = -1;
  }
  return static_cast<RealizedBrush*>(pdev->scratch.pBrushCache);
}

bool EnginePattern(const RealizedBrush* rb) {
  return rb->pbo && rb->iHatch >= HS_DDI_MAX;
}

// The first plane pattern the brush holds (cyan on colour pages, black on
// monochrome ones): its bytes, bytes per row and rows.
bool FirstPlanePattern(const PDEV* pdev, const RealizedBrush* rb, const BYTE** bits,
                       ULONG* rowBytes, ULONG* rows) {
  const ColorDither& set = IsColorPage(pdev) ? pdev->dither.ditherColor : pdev->dither.ditherMono;
  const LONG* times =
      IsColorPage(pdev) ? pdev->dither.pDitherTimesColor : pdev->dither.pDitherTimesMono;
  if (!times) return false;
  for (int p = 0; p < 4; ++p) {
    const DitherPlane& dp = set.plane[p];
    // Planes without a matrix are passed over. For the first usable one, the row length is its
    // repeat count times its width, in bytes: 4 repeats of 10 pixels are 40 bits, or 5 bytes.
    if (!dp.matrix || dp.width == 0 || dp.height == 0) continue;
    *rowBytes = (ULONG(times[p]) * dp.width) >> 3;
    *rows = dp.height;
    *bits = RbrushPlane(rb, p);
    return *rowBytes > 0;
  }
  return false;
}

}  // namespace

BOOL RasPnPatBlt(SURFOBJ* psoDst, XLATEOBJ* /*pxlo*/, RECTL* prclDst, BRUSHOBJ* pbo,
                 POINTL* /*pptlBrush*/, ULONG ropPair) {
  PDEV* pdev = PdevOfBitmap(psoDst);
  if (!OneBit(psoDst) || !pbo || !pdev || !HasThresholds(pdev)) return FALSE;
  const RealizedBrush* rb =
      static_cast<const RealizedBrush*>(pbo->pvRbrush ? pbo->pvRbrush : BRUSHOBJ_pvGetRbrush(pbo));
  if (!rb || rb->iHatch < HS_DDI_MAX) return FALSE;
  // Each pattern pixel covers scale x scale page pixels. With scale 4 and a pattern 8 wide, the
  // period is 32, so page x 37 falls on 5 and reads pattern pixel 1.
  const LONG scale = pdev->dm.ex.hbrScale;
  if (scale <= 1) return FALSE;
  const LONG cx = rb->cxPattern, cy = rb->cyPattern;
  const ULONG bpp = rb->iPatternFormat == BMF_1BPP    ? 1
                    : rb->iPatternFormat == BMF_4BPP  ? 4
                    : rb->iPatternFormat == BMF_8BPP  ? 8
                    : rb->iPatternFormat == BMF_24BPP ? 24
                                                      : 0;
  if (cx <= 0 || cy <= 0 || bpp == 0 || rb->cjPatternDelta == 0) return FALSE;
  const ULONG lo = ropPair & 0xFF, hi = (ropPair >> 8) & 0xFF;
  // Only a pair with equal, non-zero halves is taken, and its code must be a brush code; a lone
  // code in the low byte is declined.
  if (ropPair <= 0xFF || lo != hi || !IsBrushCode(lo)) return FALSE;
  if (!prclDst) return TRUE;
  RECTL r;
  if (!ClipToBitmap(psoDst, prclDst, &r)) return TRUE;
  const BYTE* pattern = RbrushPattern(rb);
  const ULONG* table = RbrushXlate(rb);
  const SURFOBJ* mask = rb->psoMask;
  for (LONG y = r.top; y < r.bottom; ++y) {
    BYTE* d = Row(psoDst, y);
    const LONG py = Mod(y + pdev->band.bandPos.y, scale * cy) / scale;
    const BYTE* prow = pattern + size_t(py) * rb->cjPatternDelta;
    for (LONG x = r.left; x < r.right; ++x) {
      const LONG px = Mod(x + pdev->band.bandPos.x, scale * cx) / scale;
      ULONG colour;
      if (bpp == 24) {
        const BYTE* p = prow + 3 * size_t(px);
        // The bytes lie blue, green, red; the colour is put together with red in the low byte.
        colour = ULONG(p[2]) | ULONG(p[1]) << 8 | ULONG(p[0]) << 16;
      } else {
        colour = RowPixel(prow, px, bpp);
        // An index past the end of the table is used as the colour itself.
        if (colour < rb->cXlate) colour = table[colour];
      }
      bool fore = true;
      if (mask && mask->pvScan0 && px < mask->sizlBitmap.cx && py < std::abs(mask->sizlBitmap.cy))
        fore = RowBit(static_cast<const BYTE*>(mask->pvScan0) + int64_t(py) * mask->lDelta, px);
      const ULONG code = fore ? hi : lo;
      PutBit(d, x, CombineBit(code, RowBit(d, x), Ink(pdev, Luminance(colour), code, x, y)));
    }
  }
  return TRUE;
}

BOOL RasPnBrushBlt(SURFOBJ* psoDst, SURFOBJ* psoMask, XLATEOBJ* pxlo, RECTL* prclDst,
                   POINTL* pptlMask, BRUSHOBJ* pbo, POINTL* pptlBrush, ULONG ropPair) {
  PDEV* pdev = PdevOfBitmap(psoDst);
  if (!OneBit(psoDst) || !pbo || !pdev) return FALSE;
  RealizedBrush* rb = BrushOf(pdev, psoDst, pbo);
  if (!rb) return FALSE;
  // Handed on before the rop check below, since RasPnPatBlt applies its own, stricter one.
  if (EnginePattern(rb)) return RasPnPatBlt(psoDst, pxlo, prclDst, pbo, pptlBrush, ropPair);
  const bool masked = psoMask != nullptr;
  if (!IsBrushRopPair(ropPair, masked)) return FALSE;
  const BYTE* bits = nullptr;
  ULONG rowBytes = 0, rows = 0;
  if (!FirstPlanePattern(pdev, rb, &bits, &rowBytes, &rows)) return FALSE;
  if (!prclDst) return TRUE;
  RECTL r;
  if (!ClipToBitmap(psoDst, prclDst, &r)) return TRUE;
  const ULONG lo = ropPair & 0xFF, hi = (ropPair >> 8) & 0xFF;
  const POINTL maskAt = pptlMask ? *pptlMask : POINTL{0, 0};
  // Byte columns touched, both inclusive: left 5 and right 18 give bytes 0 to 2.
  const LONG first = r.left >> 3, last = (r.right - 1) >> 3;
  // Pattern column of the first byte, counted in whole page bytes. Pattern bytes are laid down
  // unshifted, which relies on bandPos.x being a multiple of 8.
  const LONG phase = (r.left + pdev->band.bandPos.x) >> 3;
  for (LONG y = r.top; y < r.bottom; ++y) {
    BYTE* d = Row(psoDst, y);
    // Rows walk the pattern's own height, which may differ from the
    // monochrome matrix's.
    const BYTE* prow = bits + size_t(Mod(y + pdev->band.bandPos.y, LONG(rows))) * rowBytes;
    const BYTE* mrow = masked && psoMask->pvScan0 ? Row(psoMask, maskAt.y + y - r.top) : nullptr;
    for (LONG b = first; b <= last; ++b) {
      BYTE edge = 0xFF;
      if (b == first) edge &= BYTE(0xFF >> (r.left & 7));
      // Left 5 keeps 0x07 of the first byte and right 18 keeps 0xC0 of the last; a single byte
      // gets both cuts. A right edge on a byte boundary is skipped, as a shift by 8 would clear
      // the whole byte.
      if (b == last && (r.right & 7)) edge &= BYTE(0xFF << (8 - (r.right & 7)));
      const BYTE x = prow[size_t(Mod(phase + (b - first), LONG(rowBytes)))];
      BYTE v = EvalOurRop(lo, d[b], x);
      if (masked) {
        // Pixels outside the mask stay 0 and so take the low code.
        BYTE m = 0;
        for (int i = 0; i < 8; ++i) {
          const LONG mx = maskAt.x + b * 8 + i - r.left, my = maskAt.y + y - r.top;
          if (mrow && Inside(psoMask, mx, my) && RowBit(mrow, mx)) m |= BYTE(0x80 >> i);
        }
        // Set mask bits take the high code's result, clear ones the low code's. Both are computed
        // from the old d[b], which is written only afterwards.
        v = BYTE((EvalOurRop(hi, d[b], x) & m) | (v & ~m));
      }
      d[b] = BYTE((v & edge) | (d[b] & ~edge));
    }
  }
  return TRUE;
}

BOOL RasPnBitBlt(SURFOBJ* psoDst, SURFOBJ* psoSrc, SURFOBJ* psoMask, XLATEOBJ* pxlo, RECTL* prclDst,
                 POINTL* pptlSrc, POINTL* pptlMask, BRUSHOBJ* pbo, POINTL* pptlBrush,
                 ULONG ropPair) {
  if (!OneBit(psoDst)) return FALSE;
  if (!psoSrc) {
    if (!pbo) return FALSE;
    return RasPnBrushBlt(psoDst, psoMask, pxlo, prclDst, pptlMask, pbo, pptlBrush, ropPair);
  }
  PDEV* pdev = PdevOfBitmap(psoDst);
  const ULONG bpp = eng::BitsPerPixel(psoSrc->iBitmapFormat);
  const bool masked = psoMask != nullptr;
  if (!pdev || !HasThresholds(pdev) || bpp == 0 || !psoSrc->pvScan0) return FALSE;
  if (!IsSourceRopPair(ropPair, masked)) return FALSE;
  if (masked && !OneBit(psoMask)) return FALSE;
  if (!prclDst) return TRUE;
  RECTL r;
  // Origin of the rectangle before clipping, so that source and mask stay aligned when the left or
  // top is cut: with left -3 and src.x 10, destination x 0 reads source x 13.
  const LONG dx = std::min(prclDst->left, prclDst->right),
             dy = std::min(prclDst->top, prclDst->bottom);
  if (!ClipToBitmap(psoDst, prclDst, &r)) return TRUE;
  const POINTL src = pptlSrc ? *pptlSrc : POINTL{0, 0};
  const POINTL maskAt = pptlMask ? *pptlMask : POINTL{0, 0};
  const ULONG lo = ropPair & 0xFF, hi = (ropPair >> 8) & 0xFF;
  // A trivial translation leaves colours as they are, so the call per pixel is spared.
  const bool translate = pxlo && !(pxlo->flXlate & XO_TRIVIAL);
  for (LONG y = r.top; y < r.bottom; ++y) {
    BYTE* d = Row(psoDst, y);
    const LONG sy = src.y + y - dy, my = maskAt.y + y - dy;
    for (LONG x = r.left; x < r.right; ++x) {
      const LONG sx = src.x + x - dx, mx = maskAt.x + x - dx;
      // Only pixels with a source (and a mask where one is given) are drawn.
      if (!Inside(psoSrc, sx, sy)) continue;
      ULONG code = lo;
      if (masked) {
        // Here a pixel outside the mask is left untouched, whereas RasPnBrushBlt draws it with the
        // low code.
        if (!Inside(psoMask, mx, my)) continue;
        if (RowBit(Row(psoMask, my), mx)) code = hi;
      }
      ULONG colour = RowPixel(Row(psoSrc, sy), sx, bpp);
      if (translate) colour = XLATEOBJ_iXlate(pxlo, colour);
      // The same code goes to both helpers: Ink uses its inversion flag, CombineBit the rest.
      PutBit(d, x, CombineBit(code, RowBit(d, x), Ink(pdev, Luminance(colour), code, x, y)));
    }
  }
  return TRUE;
}
