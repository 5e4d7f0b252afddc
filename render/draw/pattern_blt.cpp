/*
 * Fills a rectangle of the page planes with a brush pattern, one piece of the pattern at a time.
 * PatBlt maps and clips the target, takes the caller's prepared record or has MakeInfo build one,
 * and walks the target in pieces that end at pattern edges. Each piece is halftoned into 1-bit
 * tiles by the colour module, or by FallbackHalftone when that yields nothing, and the tiles are
 * then combined into the planes under the operation codes. The dither set belongs to the device
 * and is shared, so its phases are changed for each piece and put back at the end.
 */
#include "render/draw/pattern_blt.h"

#include <algorithm>
#include <cstring>

#include "platform/eng/pixels.h"
#include "render/dither/color_dither.h"
#include "render/draw/dither_threshold.h"
#include "render/draw/fill_kernels.h"
#include "render/draw/pattern_surface.h"
#include "render/draw/realized_brush.h"
#include "render/draw/rop.h"
#include "render/draw/rotate.h"
#include "render/draw/surface_pixels.h"
#include "render/geometry/translate.h"
#include "render/pdev.h"
#include "render/pool.h"
#include "render/surface_pdev.h"
#include "render/trace.h"

namespace {

// A realisation already attached to the brush is used first. Only a brush that is not solid is
// passed to the engine, which may then call DrvRealizeBrush, so this lookup can allocate and can
// fail with null.
RealizedBrush* BrushOf(BRUSHOBJ* pbo) {
  if (!pbo) return nullptr;
  if (pbo->pvRbrush) return static_cast<RealizedBrush*>(pbo->pvRbrush);
  if (pbo->iSolidColor != 0xFFFFFFFF) return nullptr;
  return static_cast<RealizedBrush*>(BRUSHOBJ_pvGetRbrush(pbo));
}

// The % operator keeps the sign of v, so a negative page position needs m added: -3 with m = 8
// gives -3, then 5. m must be positive.
LONG PosMod(LONG v, LONG m) {
  const LONG r = v % m;
  return r < 0 ? r + m : r;
}

// Without widening, the wide pointers are aliases of the plain surfaces, so the comparison keeps
// the originals from being freed here. Resetting them to aliases makes a repeated call harmless.
void ReleaseWidened(PatBltInfo* info) {
  if (info->psoWide && info->psoWide != info->psoPattern) FreePatternBitmapSurface(info->psoWide);
  if (info->psoWideMask && info->psoWideMask != info->psoMask)
    FreePatternBitmapSurface(info->psoWideMask);
  info->psoWide = info->psoPattern;
  info->psoWideMask = info->psoMask;
}

// The pattern pixel as R, G, B, read the way the colour module reads the
// header's bitmap (colour-table entries and 32-bit values with red in bits
// 16-23 of a pixel, 24-bit pixels as B, G, R bytes).
void PixelRgb(const PatBltInfo& info, LONG x, LONG y, BYTE rgb[3]) {
  const SURFOBJ* so = info.psoWide;
  const BYTE* row = eng::RowPointer(so, y);
  const ULONG* table = reinterpret_cast<const ULONG*>(info.pbmi + 1);
  ULONG e;
  switch (info.iBpp) {
    case 1:
      e = table[RowBit(row, x)];
      break;
    case 4:
      // The left pixel of a pair is in the high four bits.
      e = table[(x & 1) ? row[x >> 1] & 0x0F : row[x >> 1] >> 4];
      break;
    case 8:
      e = table[row[x]];
      break;
    case 16: {
      const ULONG px = ULONG(row[2 * x]) | ULONG(row[2 * x + 1]) << 8;
      // Each 5-bit field is moved to the top of its byte with the low three bits left 0, so a full
      // field of 31 becomes 248, not 255.
      rgb[0] = BYTE((px & 0x7C00) >> 7), rgb[1] = BYTE((px & 0x3E0) >> 2),
      rgb[2] = BYTE((px & 0x1F) << 3);
      return;
    }
    case 24:
      rgb[0] = row[3 * x + 2], rgb[1] = row[3 * x + 1], rgb[2] = row[3 * x];
      return;
    default:
      rgb[0] = row[4 * x + 2], rgb[1] = row[4 * x + 1], rgb[2] = row[4 * x];
      return;
  }
  rgb[0] = BYTE(e), rgb[1] = BYTE(e >> 8), rgb[2] = BYTE(e >> 16);
}

// Halftones a piece without the colour module, from the plain complement
// (C = 255 - R, M = 255 - G, Y = 255 - B; monochrome K = 255 - luminance)
// against the dither set at its phase, the way the driver's own solid
// brushes are made when their transform fails. Answers the planes inked.
ULONG FallbackHalftone(const PatBltInfo& info, const ColorDither& set, bool color, LONG u, LONG v,
                       LONG w, LONG h, BYTE* const tile[4], LONG x0, LONG rowBytes) {
  // Bits are only set here, never cleared, so the caller must hand in zeroed tiles. A piece that
  // inks nothing answers 0.
  ULONG inked = 0;
  for (LONG j = 0; j < h; ++j)
    for (LONG i = 0; i < w; ++i) {
      BYTE rgb[3];
      PixelRgb(info, u + i, v + j, rgb);
      // K stays 0 on a colour page, and as 0 is never above a threshold, black is built from C, M
      // and Y alone.
      BYTE value[4] = {BYTE(255 - rgb[0]), BYTE(255 - rgb[1]), BYTE(255 - rgb[2]), 0};
      if (!color)
        value[3] = BYTE(255 - Luminance(ULONG(rgb[0]) | ULONG(rgb[1]) << 8 | ULONG(rgb[2]) << 16));
      for (int p = color ? 0 : 3; p < 4; ++p) {
        const DitherPlane& dp = set.plane[p];
        if (!tile[p] || !dp.matrix || !dp.width || !dp.height) continue;
        // The phases were set for the piece's page position, so adding i and j continues the same
        // dither grid from one piece to the next. With xPhase 6 and width 8, pixel i = 3 reads
        // column 1.
        const BYTE t = dp.matrix[((dp.yPhase + ULONG(j)) % dp.height) * dp.stride +
                                 (dp.xPhase + ULONG(i)) % dp.width];
        if (value[p] > t) {
          const LONG bit = x0 + i;
          // Pixels start at bit x0 of the row: with x0 = 3 and i = 6 this is bit 9, mask 0x40 in
          // the second byte.
          tile[p][int64_t(j) * rowBytes + (bit >> 3)] |= BYTE(0x80 >> (bit & 7));
          inked |= PLANE_C << p;
        }
      }
    }
  return inked;
}

// MakePatBltInfo; a blit with its own mask may use unequal codes without a
// brush mask.
BOOL MakeInfo(PDEV* pdev, const RECTL* prclBounds, BRUSHOBJ* pbo, ULONG ropPair, POINTL* pptlBrush,
              PatBltInfo* info, bool blitMask);

// A blit mask arranged like the page over the target, as the fill kernels
// read it: bit for page pixel (X, Y) at (x + X - left, y + row of Y).
struct BlitMask {
  const BYTE* bits = nullptr;
  // Set only when the turning produced a new buffer, which the destructor then frees; otherwise
  // bits points into the caller's mask and must not outlive it.
  BYTE* own = nullptr;
  LONG stride = 0, rows = 0, bitWidth = 0;
  POINTL at{0, 0};

  // whole is the mapped target and cut the part left after clipping. The given mask point belongs
  // to whole, while Bit measures from the corner of cut, so the point is moved before it is used.
  bool Make(PDEV* pdev, SURFOBJ* psoMask, const POINTL* pptlMask, const RECTL& whole,
            const RECTL& cut) {
    if (!psoMask->pvScan0) return false;
    RECTL w = whole, c = cut;
    // Two device rows share one mask row in this mode. The top rounds down and the bottom up so
    // that half-covered rows are kept: rows 5 to 10 become mask rows 2 to 5.
    if (Is600x1200(pdev)) {
      for (RECTL* m : {&w, &c}) {
        m->top >>= 1;
        m->bottom = (m->bottom + 1) >> 1;
      }
    }
    at = pptlMask ? *pptlMask : POINTL{0, 0};
    MoveMaskPoint(PageTurnKind(pdev), w, c, &at);
    BYTE* b = RotateMaskBitmap(pdev, psoMask, &stride, &at, &c, &rows, &bitWidth);
    if (!b) return false;
    bits = b;
    if (b != psoMask->pvScan0) own = b;
    return true;
  }
  // Both Y and the top are halved before subtracting, so the row pairs follow the page and not the
  // rectangle: with top = 5, Y = 5 reads the first mask row and Y = 6 and 7 the second. A position
  // outside the mask counts as 0 and so selects the low code.
  bool Bit(const PDEV* pdev, const RECTL& r, LONG X, LONG Y) const {
    const LONG row = at.y + (Is600x1200(pdev) ? (Y >> 1) - (r.top >> 1) : Y - r.top);
    const LONG col = at.x + X - r.left;
    if (row < 0 || row >= rows || col < 0 || col >= bitWidth) return false;
    return RowBit(bits + int64_t(row) * stride, col);
  }
  ~BlitMask() { EngFreeMem(own); }
};

// FALSE means that the brush, target or device is missing, that the check-only call refused, or
// that the blit mask could not be laid out. An empty target, a record that could not be made or a
// lack of tile memory answers TRUE with the planes unchanged.
BOOL PatBlt(SURFOBJ* psoDst, SURFOBJ* psoMask, POINTL* pptlMask, RECTL* prclDst, BRUSHOBJ* pbo,
            POINTL* pptlBrush, ULONG pair, PatBltInfo* given, bool color) {
  if (!pbo || !psoDst) return FALSE;
  PDEV* pdev = PdevOfSurface(psoDst);
  if (!pdev) return FALSE;
  const bool blitMask = psoMask != nullptr;
  if (!prclDst) return MakeInfo(pdev, nullptr, pbo, pair, pptlBrush, nullptr, blitMask);
  // This changes the caller's rectangle, so the same rectangle must not be passed again as if it
  // were still in its first coordinates.
  TranslateCoordinatesForRECTL(pdev, prclDst);

  PatBltInfo* info = given;
  if (!info) {
    info = static_cast<PatBltInfo*>(EngAllocUserMem(sizeof(PatBltInfo), RENDER_POOL_TAG));
    if (!info) return TRUE;
    if (!MakeInfo(pdev, prclDst, pbo, pair, pptlBrush, info, blitMask)) {
      // MakeInfo can stop halfway, so whatever it had already created is released before the
      // record itself.
      FreePatBltInfo(pdev, info);
      EngFreeUserMem(info);
      return TRUE;
    }
  }
  // A record handed in stays with its owner, who may use it for further fills; every exit past
  // this point has to go through here.
  auto release = [&] {
    if (info != given) {
      FreePatBltInfo(pdev, info);
      EngFreeUserMem(info);
    }
  };

  // The target, kept on the planes.
  RECTL r = *prclDst;
  const RECTL bounds = PlaneBounds(pdev);
  r.left = std::max<LONG>(r.left, bounds.left);
  r.top = std::max<LONG>(r.top, bounds.top);
  r.right = std::min<LONG>(r.right, bounds.right);
  r.bottom = std::min<LONG>(r.bottom, bounds.bottom);
  const SURFOBJ* wide = info->psoWide;
  const LONG cx = wide ? wide->sizlBitmap.cx : 0;
  const LONG cy = wide ? (wide->sizlBitmap.cy < 0 ? -wide->sizlBitmap.cy : wide->sizlBitmap.cy) : 0;
  if (r.left >= r.right || r.top >= r.bottom || cx <= 0 || cy <= 0 || !info->pbmi) {
    release();
    return TRUE;
  }
  // The low code applies where the mask is 0 and the high code where it is 1.
  const ULONG lo = pair & 0xFF, hi = (pair >> 8) & 0xFF;
  // The blit's own mask, laid like the page, takes the place of the brush's.
  BlitMask bm;
  if (blitMask && !bm.Make(pdev, psoMask, pptlMask, *prclDst, r)) {
    release();
    return FALSE;
  }
  // With equal codes the mask could not change the result, so the faster byte-wise path is taken.
  const bool useMask = lo != hi && (blitMask || info->psoWideMask);

  // Tile planes wide enough for the piece's bit offset within its first byte.
  const LONG rowBytes = LONG(eng::DibStride(uint64_t(cx) + 7, 1));
  const int first = color ? 0 : 3;
  const uint64_t planeSize = uint64_t(rowBytes) * uint64_t(cy);
  BYTE* tile[4] = {};
  // Each plane is limited to 256 MB. The loop stops at the first failed allocation and the
  // remaining entries stay null.
  bool ok = planeSize <= 0x10000000;
  for (int p = first; p < 4 && ok; ++p) {
    tile[p] = static_cast<BYTE*>(EngAllocUserMem(SIZE_T(planeSize), RENDER_POOL_TAG));
    ok = tile[p] != nullptr;
  }
  if (!ok) {
    for (BYTE* t : tile) EngFreeUserMem(t);
    release();
    return TRUE;
  }
  CMYKPlaneDesc desc{};
  desc.width = rowBytes * 8;
  desc.lines = cy;
  desc.bytesPerLine = rowBytes;
  // A monochrome fill allocates the K tile alone, so the C, M and Y pointers in the description
  // are null.
  desc.planes = color ? 4 : 1;
  desc.bitsPerPixel = 1;
  desc.planeC = tile[0];
  desc.planeM = tile[1];
  desc.planeY = tile[2];
  desc.planeK = tile[3];

  // A reference to the device's own set, not a copy: without the saved phases, later drawing would
  // start from the phase of this fill's last piece.
  ColorDither& set = color ? pdev->dither.ditherColor : pdev->dither.ditherMono;
  ULONG savedPhase[4][2];
  for (int p = 0; p < 4; ++p)
    savedPhase[p][0] = set.plane[p].xPhase, savedPhase[p][1] = set.plane[p].yPhase;
  // Colour fills send 1-bit patterns through the graphics transform and deeper ones through the
  // image transform; monochrome fills use the image transform for both.
  HCOLORXFORM xform =
      color && info->iBpp == 1 ? pdev->colour.hXformGraphics : pdev->colour.hXformImage;
  const BYTE* bits = static_cast<const BYTE*>(wide->pvScan0);
  // pvScan0 is the top row, which lies highest in memory when the delta is negative. With cy = 8
  // and lDelta = -4 the pointer goes back 28 bytes; the sign of biHeight in the header tells the
  // row order.
  if (wide->lDelta < 0) bits += int64_t(wide->lDelta) * (cy - 1);  // lowest address first

  for (LONG y = r.top; y < r.bottom;) {
    // Pieces are anchored at page position 0, not at the target's corner, so neighbouring fills
    // join without a seam. With cy = 8 and y = 10, v is 2 and h is 6, and the next piece starts at
    // 16 with v = 0.
    const LONG v = PosMod(y, cy);
    const LONG h = std::min<LONG>(cy - v, r.bottom - y);
    for (LONG x = r.left; x < r.right;) {
      const LONG u = PosMod(x, cx);
      const LONG w = std::min<LONG>(cx - u, r.right - x);
      // Keeping the page's bit offset in the tile lets whole bytes be combined without shifting.
      // The masked path goes bit by bit and needs no offset.
      const LONG x0 = useMask ? 0 : (x & 7);
      // Must come before the conversion, so that the halftone is that of the page position and
      // does not restart at each piece.
      SetColorDitherOffset(&set, x, y);
      for (int p = first; p < 4; ++p) std::memset(tile[p], 0, size_t(rowBytes) * size_t(h));
      // Source and destination have the same size, so the stretching routines convert without
      // scaling.
      const RECTL src{u, v, u + w, v + h};
      const RECTL dst{x0, 0, x0 + w, h};
      ULONG done = 0;
      if (color && pdev->colour.hEnhanceModule && pdev->colour.TranslateStretchRGBBitmapToBinarySC)
        done = pdev->colour.TranslateStretchRGBBitmapToBinarySC(
            xform, bits, info->pbmi, &src, &dst, &desc, &dst, &set, 0, pdev->colour.hEnhanceModule);
      else if (color && pdev->colour.TranslateStretchRGBBitmapToBinary)
        done = pdev->colour.TranslateStretchRGBBitmapToBinary(xform, bits, info->pbmi, &src, &dst,
                                                              &desc, &dst, &set, 0);
      else if (!color && pdev->colour.TranslateStretchRGBBitmapToGrayBinary)
        done = pdev->colour.TranslateStretchRGBBitmapToGrayBinary(xform, bits, info->pbmi, &src,
                                                                  &dst, &desc, &dst, &set, 0);
      if (!done) {
        // No conversion: a defined halftone instead of whatever the tiles held.
        for (int p = first; p < 4; ++p) std::memset(tile[p], 0, size_t(rowBytes) * size_t(h));
        done = FallbackHalftone(*info, set, color, u, v, w, h, tile, x0, rowBytes);
      }
      if (color) pdev->sheet.planesTouched |= done;
      // For this pair C, M and Y take the bits of K, so the same dots go into all four planes.
      if (color && pair == ROPPAIR_OVERPRINT)
        for (int p = 0; p < 3; ++p) std::memcpy(tile[p], tile[3], size_t(rowBytes) * size_t(h));

      for (int p = first; p < 4; ++p) {
        // A plane the sheet does not hold is skipped, though its tile was still halftoned.
        if (!pdev->sheet.plane[p]) continue;
        for (LONG j = 0; j < h; ++j) {
          const BYTE* trow = tile[p] + int64_t(j) * rowBytes;
          BYTE* prow = pdev->sheet.plane[p] + int64_t(y + j) * pdev->device.planeBytes;
          if (useMask) {
            // Bit by bit, the mask at the same pattern position picking the code.
            const BYTE* mrow = blitMask ? nullptr : eng::RowPointer(info->psoWideMask, v + j);
            for (LONG i = 0; i < w; ++i) {
              const LONG X = x + i;
              // The blit mask is looked up by page position, the brush mask by pattern position,
              // which is why psoWideMask must be as wide as psoWide.
              const bool sel = blitMask ? bm.Bit(pdev, r, X, y + j) : RowBit(mrow, u + i);
              const ULONG code = sel ? hi : lo;
              // The operation works on whole bytes, so single bits are spread to 0xFF or 0x00 and
              // just the pixel's own bit of the result is stored.
              const BYTE d = RowBit(prow, X) ? 0xFF : 0x00;
              const BYTE t = RowBit(trow, i) ? 0xFF : 0x00;
              const BYTE bit = BYTE(0x80 >> (X & 7));
              prow[X >> 3] = BYTE((prow[X >> 3] & ~bit) | (EvalOurRop(code, d, t) & bit));
            }
            continue;
          }
          // Tile bit x0 + i lies under page bit x + i: whole bytes line up.
          const LONG firstByte = x >> 3, n = ((x + w - 1) >> 3) - firstByte + 1;
          // The first and last bytes are masked so that pixels beside the piece survive. With x =
          // 5 and w = 14 there are three bytes with masks 0x07, 0xFF and 0xE0. When n is 1 both
          // masks apply: x = 2 and w = 3 give 0x38.
          for (LONG k = 0; k < n; ++k) {
            BYTE m = 0xFF;
            if (k == 0) m = BYTE(m & (0xFF >> (x & 7)));
            if (k == n - 1) m = BYTE(m & (0xFF << (7 - ((x + w - 1) & 7))));
            BYTE& d = prow[firstByte + k];
            // lo stands for the whole pair here, since either both codes are equal or no mask is
            // present to choose between them.
            d = BYTE((d & ~m) | (EvalOurRop(lo, d, trow[k]) & m));
          }
        }
      }
      x += w;
    }
    y += h;
  }
  for (int p = 0; p < 4; ++p)
    set.plane[p].xPhase = savedPhase[p][0], set.plane[p].yPhase = savedPhase[p][1];
  for (BYTE* t : tile) EngFreeUserMem(t);
  release();
  return TRUE;
}

}  // namespace

// Asking may make the engine realise the brush. A realisation flagged RBRUSH_SOLID is not counted
// as a pattern.
BOOL isPatBlt(BRUSHOBJ* pbo) {
  if (!pbo || pbo->iSolidColor != 0xFFFFFFFF) return FALSE;
  const RealizedBrush* rb = BrushOf(pbo);
  return rb && !(rb->iHatch & RBRUSH_SOLID);
}

// Passing false means that unequal codes are judged by the brush's own mask alone.
BOOL MakePatBltInfo(PDEV* pdev, const RECTL* prclBounds, BRUSHOBJ* pbo, ULONG ropPair,
                    POINTL* pptlBrush, PatBltInfo* info) {
  return MakeInfo(pdev, prclBounds, pbo, ropPair, pptlBrush, info, false);
}

namespace {

// With info null nothing is created. Otherwise psoPattern and pbmi are made only while they are
// null, so a new record must start out zeroed, and a filled one can be prepared again for other
// bounds.
BOOL MakeInfo(PDEV* pdev, const RECTL* prclBounds, BRUSHOBJ* pbo, ULONG ropPair, POINTL* pptlBrush,
              PatBltInfo* info, bool blitMask) {
  RealizedBrush* rb = BrushOf(pbo);
  if (!rb || !pdev) return FALSE;
  const ULONG bpp = eng::BitsPerPixel(rb->iPatternFormat);
  if (!bpp || rb->cxPattern <= 0 || rb->cyPattern <= 0) return FALSE;
  if (!IsBrushRopPair(ropPair, blitMask || rb->psoMask != nullptr)) return FALSE;
  if (!info) return TRUE;

  info->rb = rb;
  info->iBpp = bpp;
  // The brush origin is worked into these surfaces when they are made; a later call with another
  // pptlBrush keeps the old phase unless the record is freed first.
  if (!info->psoPattern) {
    info->psoPattern = CreateRotatedPatternBrushSrcSurface(pdev, rb, pptlBrush);
    if (!info->psoPattern) return FALSE;
    if (rb->psoMask) {
      info->psoMask = CreateRotatedPatternBrushMaskSurface(pdev, rb, pptlBrush);
      if (!info->psoMask) return FALSE;  // unmasked it would paint where it must not
    }
    info->psoWide = info->psoPattern;
    info->psoWideMask = info->psoMask;
  }
  if (prclBounds) {
    // The old widening was sized for earlier bounds and would be lost when the pointers are set
    // again.
    ReleaseWidened(info);
    const int64_t cx = info->psoPattern->sizlBitmap.cx;
    const int64_t left = prclBounds->left, right = prclBounds->right;
    // Counts the pattern columns the target touches, including partial ones at both ends. With cx
    // = 8, left = 5 and right = 30 this is (5 + 30 + 8 - 5 - 1) / 8 = 4, a surface 32 wide. As the
    // width stays a multiple of cx, positions taken modulo the wide surface keep the pattern's
    // phase.
    int64_t n = cx > 0 ? (PosMod(LONG(left % cx), LONG(cx)) + right + cx - left - 1) / cx : 0;
    // Widening only saves conversion calls; very wide targets keep the tile.
    if (n > 1 && n * cx <= 0x8000) {
      const SIZEL repeat{LONG(n), 1};
      SURFOBJ* wide = CreatePatternBitmapSurface(info->psoPattern, &repeat);
      if (wide) {
        info->psoWide = wide;
        if (info->psoMask) {
          SURFOBJ* wideMask = CreatePatternBitmapSurface(info->psoMask, &repeat);
          if (wideMask)
            info->psoWideMask = wideMask;
          else
            ReleaseWidened(info);
        }
      }
    }
  }
  if (!info->pbmi) {
    info->pbmi =
        static_cast<BITMAPINFOHEADER*>(EngAllocUserMem(PATBLT_HEADER_BYTES, RENDER_POOL_TAG));
    if (!info->pbmi) return FALSE;
  }
  std::memset(info->pbmi, 0, PATBLT_HEADER_BYTES);
  BITMAPINFOHEADER& h = *info->pbmi;
  const SURFOBJ* wide = info->psoWide;
  const LONG cy = wide->sizlBitmap.cy < 0 ? -wide->sizlBitmap.cy : wide->sizlBitmap.cy;
  h.biSize = sizeof(BITMAPINFOHEADER);
  h.biWidth = wide->sizlBitmap.cx;
  // In a DIB header a positive height means bottom-up rows and a negative one top-down, matching
  // the pointer adjustment in PatBlt.
  h.biHeight = wide->lDelta <= 0 ? cy : -cy;
  h.biPlanes = 1;
  h.biBitCount = WORD(bpp);
  h.biCompression = BI_RGB;
  h.biSizeImage = wide->cjBits;
  // The header block has room for 40 bytes of header and 256 entries of 4 bytes, which is 1064;
  // more entries would run past it.
  const ULONG entries = std::min<ULONG>(rb->cXlate, 256);
  if (bpp <= 8 || bpp == 16 || bpp == 32)
    std::memcpy(info->pbmi + 1, RbrushXlate(rb), size_t(entries) * 4);
  // With BI_BITFIELDS the first three entries copied behind the header are read as the colour
  // masks, not as a palette.
  if (bpp == 16 || bpp == 32) h.biCompression = BI_BITFIELDS;
  return TRUE;
}

}  // namespace

// The widened surfaces go first, because telling them from aliases needs psoPattern and psoMask.
// rb must still be valid, as it shows which bits belong to the brush. The cleared pointers let the
// record be prepared again.
void FreePatBltInfo(PDEV* pdev, PatBltInfo* info) {
  if (!info) return;
  EngFreeUserMem(info->pbmi);
  info->pbmi = nullptr;
  ReleaseWidened(info);
  FreeRotatedPatternBrushSrcSurface(pdev, info->rb, info->psoPattern);
  FreeRotatedPatternBrushMaskSurface(pdev, info->rb, info->psoMask);
  info->psoPattern = info->psoMask = info->psoWide = info->psoWideMask = nullptr;
}

// The colour translation object is not used here; the brush's stored table serves instead.
BOOL RasPnPatBlt_Color(SURFOBJ* psoDst, XLATEOBJ*, RECTL* prclDst, BRUSHOBJ* pbo, POINTL* pptlBrush,
                       ULONG ropPair, PatBltInfo* info) {
  return PatBlt(psoDst, nullptr, nullptr, prclDst, pbo, pptlBrush, ropPair, info, true);
}

BOOL RasPnPatBlt_Mono(SURFOBJ* psoDst, XLATEOBJ*, RECTL* prclDst, BRUSHOBJ* pbo, POINTL* pptlBrush,
                      ULONG ropPair, PatBltInfo* info) {
  return PatBlt(psoDst, nullptr, nullptr, prclDst, pbo, pptlBrush, ropPair, info, false);
}

// The surface must lead to a device even for a check-only call, since the device decides between
// colour and monochrome.
BOOL RasPnPatBlt2(SURFOBJ* psoDst, XLATEOBJ* pxlo, RECTL* prclDst, BRUSHOBJ* pbo, POINTL* pptlBrush,
                  ULONG ropPair, PatBltInfo* info) {
  PDEV* pdev = PdevOfSurface(psoDst);
  if (!pdev) return FALSE;
  return (IsColorPage(pdev) ? RasPnPatBlt_Color : RasPnPatBlt_Mono)(psoDst, pxlo, prclDst, pbo,
                                                                    pptlBrush, ropPair, info);
}

// No prepared record can be passed, so the pattern is turned and widened anew for each call.
BOOL RasPnPatBltMask(SURFOBJ* psoDst, SURFOBJ* psoMask, POINTL* pptlMask, RECTL* prclDst,
                     BRUSHOBJ* pbo, POINTL* pptlBrush, ULONG ropPair, BOOL color) {
  return PatBlt(psoDst, psoMask, pptlMask, prclDst, pbo, pptlBrush, ropPair, nullptr, color != 0);
}
