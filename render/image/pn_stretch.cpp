// Conversion of a source image through the colour module into the page
// planes: straight into the planes for plain copies, otherwise into
// temporary planes that are turned to the sheet and combined with the page
// under the operation code pair and the mask.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "colour/colour.h"
#include "platform/eng/pixels.h"
#include "render/dither/color_dither.h"
#include "render/draw/bitmap_turn.h"
#include "render/draw/depth_convert.h"
#include "render/draw/rop.h"
#include "render/draw/rotate.h"
#include "render/draw/surface_pixels.h"
#include "render/geometry/translate.h"
#include "render/image/image_blt.h"
#include "render/image/source_checks.h"
#include "render/pdev.h"
#include "render/pool.h"
#include "render/surface_pdev.h"
#include "render/trace.h"

namespace {

constexpr ULONG kPairCopy = 0x0404;
constexpr ULONG kPairSrcAnd = 0x2020;
constexpr ULONG kPairSrcPaint = 0x1616;
constexpr ULONG kPairMergePaint = 0x5454;
constexpr ULONG kHeaderBytes = 1064;  // BITMAPINFOHEADER and 256 colour entries
constexpr int64_t kMaxBlock = 0x7FFFFFFF;

// The pixels the colour module reads: top row, signed row step, format, size.
struct SourceView {
  const BYTE* top;
  LONG delta;
  ULONG bpp;
  LONG cx, cy;
};

ULONG PixelAt(const SourceView& v, LONG x, LONG y) {
  return RowPixel(v.top + int64_t(y) * v.delta, x, v.bpp);
}

void SetBit(BYTE* row, LONG x) {
  row[x >> 3] |= BYTE(0x80 >> (x & 7));
}

// Eight bits of a row starting at bit pos (MSB first); bits before 0 or at
// and past nBits read as 0.
BYTE Fetch8(const BYTE* row, LONG nBits, LONG pos) {
  if (pos >= 0 && pos + 8 <= nBits) {
    const LONG k = pos >> 3, sh = pos & 7;
    if (!sh) return row[k];
    // The second byte is inside the row because pos + 8 <= nBits.
    return BYTE(row[k] << sh | row[k + 1] >> (8 - sh));
  }
  BYTE b = 0;
  for (int i = 0; i < 8; ++i) {
    const LONG x = pos + i;
    if (x >= 0 && x < nBits && RowBit(row, x)) b |= BYTE(0x80 >> i);
  }
  return b;
}

// How the colour module samples: destination offset i (from the
// destination's near edge) onto a source offset, in 32.32 fixed point.
struct Sampler {
  int64_t step, half;
  LONG Map(int64_t i) const { return LONG((half + i * step) >> 32); }
};
Sampler MakeSampler(LONG srcExtent, LONG dstExtent) {
  const int64_t s = int64_t(srcExtent) << 32;
  return Sampler{s / dstExtent, s / (2 * int64_t(dstExtent))};
}

// Sets every plane's bit where the sampled source pixel is black, so that
// SRCPAINT keeps the page and MERGEPAINT clears it there.
void AddBlackPixels(const SourceView& src, const RECTL& srcRect, XLATEOBJ* pxlo, bool original,
                    const RECTL& dst, const RECTL& clip, BYTE* planes, LONG rowBytes,
                    LONG planeSize, int nPlanes) {
  const LONG w = clip.right - clip.left, h = clip.bottom - clip.top;
  auto setAll = [&](LONG x, LONG y) {
    for (int p = 0; p < nPlanes; ++p) SetBit(planes + int64_t(p) * planeSize + y * rowBytes, x);
  };
  // Which values are black.
  bool whole = false, none = false;
  ULONG black1 = 1;
  ULONG palette[256] = {};
  bool havePalette = false;
  if (original && src.bpp == 1 && pxlo) {
    const ULONG v0 = XLATEOBJ_iXlate(pxlo, 0), v1 = XLATEOBJ_iXlate(pxlo, 1);
    if (v0 && v1) none = true;
    if (!v0 && !v1) whole = true;
    black1 = v0 ? 1 : 0;
  } else if (original && (src.bpp == 4 || src.bpp == 8) && pxlo) {
    havePalette = XLATEOBJ_cGetPalette(pxlo, XO_SRCPALETTE, 1u << src.bpp, palette) != 0;
  }
  if (none) return;
  if (whole) {
    for (LONG y = 0; y < h; ++y)
      for (LONG x = 0; x < w; ++x) setAll(x, y);
    return;
  }
  const RECTL sr = OrderedRect(srcRect), dr = OrderedRect(dst);
  const bool mirrorX = srcRect.left > srcRect.right, mirrorY = srcRect.top > srcRect.bottom;
  const bool mirrorOut = dst.top > dst.bottom;
  const LONG sw = sr.right - sr.left, sh = sr.bottom - sr.top;
  const LONG dw = dr.right - dr.left, dh = dr.bottom - dr.top;
  const Sampler xs = MakeSampler(sw, dw), ys = MakeSampler(sh, dh);
  for (LONG y = 0; y < h; ++y) {
    const LONG Y = clip.top + y;
    const LONG j = mirrorOut ? dr.bottom - 1 - Y : Y - dr.top;
    LONG s = ys.Map(j);
    s = std::clamp<LONG>(s, 0, sh - 1);
    const LONG row = mirrorY ? sr.top + sh - 1 - s : sr.top + s;
    for (LONG x = 0; x < w; ++x) {
      LONG c = std::clamp<LONG>(xs.Map(clip.left + x - dr.left), 0, sw - 1);
      const LONG col = mirrorX ? sr.left + sw - 1 - c : sr.left + c;
      ULONG v = PixelAt(src, col, row);
      bool black;
      if (!original || src.bpp == 24) {
        black = v == 0;
      } else if (src.bpp == 1) {
        black = v == black1;
      } else if (src.bpp <= 8) {
        black = (havePalette ? palette[v] & 0xFFFFFF : v) == 0;
      } else {
        black = (pxlo ? XLATEOBJ_iXlate(pxlo, v) : v) == 0;
      }
      if (black) setAll(x, y);
    }
  }
}

// Writes the temporary planes into the page planes over the device rectangle.
void Combine(PDEV* pdev, const RECTL& dev, const BYTE* temp, LONG tRowBytes, LONG tPlaneSize,
             LONG tCols, LONG tRows, const BYTE* mask, LONG mDelta, POINTL mp, LONG mCols,
             LONG mRows, bool maskRowsHalved, ULONG pair, int firstPlane, int nPlanes) {
  const ULONG hi = (pair >> 8) & 0xFF, lo = pair & 0xFF;
  const LONG pw = PlaneBounds(pdev).right, ph = PlaneBounds(pdev).bottom;
  const LONG x0 = std::max<LONG>(dev.left, 0);
  const LONG x1 = std::min<LONG>({dev.right, dev.left + tCols, pw});
  const LONG y0 = std::max<LONG>(dev.top, 0);
  const LONG y1 = std::min<LONG>({dev.bottom, dev.top + tRows, ph});
  if (x0 >= x1 || y0 >= y1) return;
  const LONG bytes = LONG(pdev->device.planeBytes);
  for (int p = 0; p < nPlanes; ++p) {
    BYTE* page = pdev->sheet.plane[firstPlane + p];
    const BYTE* tp = temp + int64_t(p) * tPlaneSize;
    for (LONG y = y0; y < y1; ++y) {
      const LONG r = y - dev.top;
      const BYTE* trow = tp + int64_t(r) * tRowBytes;
      BYTE* prow = page + int64_t(y) * bytes;
      const BYTE* mrow = nullptr;
      LONG mr = maskRowsHalved ? r / 2 : r;
      if (mask && mp.y + mr >= 0 && mp.y + mr < mRows) mrow = mask + int64_t(mp.y + mr) * mDelta;
      for (LONG bx = x0 & ~7; bx < x1; bx += 8) {
        BYTE keep = 0;
        if (bx < x0) keep |= BYTE(0xFF << (8 - (x0 - bx)));
        if (bx + 8 > x1) keep |= BYTE(0xFF >> (x1 - bx));
        const BYTE d = prow[bx >> 3];
        const BYTE s = Fetch8(trow, tCols, bx - dev.left);
        BYTE out;
        if (mask) {
          const BYTE m = mrow ? Fetch8(mrow, mCols, mp.x + bx - dev.left) : 0;
          out = BYTE((EvalOurRop(hi, d, s) & m) | (EvalOurRop(lo, d, s) & ~m));
        } else {
          out = EvalOurRop(hi, d, s);
        }
        prow[bx >> 3] = BYTE((d & keep) | (out & ~keep));
      }
    }
  }
}

struct Owned {
  BYTE* copy = nullptr;
  BYTE* temp = nullptr;
  BYTE* header = nullptr;
  BYTE* mask = nullptr;
  ~Owned() {
    if (copy) EngFreeUserMem(copy);
    if (temp) EngFreeUserMem(temp);
    if (header) EngFreeUserMem(header);
    if (mask) EngFreeMem(mask);
  }
};

BOOL PnStretch(bool color, SURFOBJ* psoDst, SURFOBJ* psoSrc, SURFOBJ* psoMask, XLATEOBJ* pxlo,
               RECTL* prclDst, RECTL* prclSrc, RECTL* prclClip, POINTL* pptlMask, ULONG pair,
               ULONG flags) {
  if (!psoSrc) return FALSE;
  const ULONG bpp = eng::BitsPerPixel(psoSrc->iBitmapFormat);
  switch (bpp) {
    case 1:
      DbgPrintMask(DEBUG_BLT, "        RasPnStretchBlt : BMF_1BPP\n");
      break;
    case 4:
      DbgPrintMask(DEBUG_BLT, "        RasPnStretchBlt : BMF_4BPP\n");
      break;
    case 8:
      DbgPrintMask(DEBUG_BLT, "        RasPnStretchBlt : BMF_8BPP\n");
      break;
    case 16:
      DbgPrintMask(DEBUG_BLT, "        RasPnStretchBlt : BMF_16BPP\n");
      break;
    case 24:
      DbgPrintMask(DEBUG_BLT, "        RasPnStretchBlt : BMF_24BPP\n");
      break;
    case 32:
      DbgPrintMask(DEBUG_BLT, "        RasPnStretchBlt : BMF_32BPP\n");
      break;
    default:
      DbgPrintMask(DEBUG_BLT, "        RasPnStretchBlt : Undefine bitmap format\n");
      return FALSE;
  }
  const ULONG lo = pair & 0xFF, hi = (pair >> 8) & 0xFF;
  if (pair <= 0xFF || lo == 0 || (pair & 0x8080) || (hi != lo && !psoMask)) return FALSE;
  if (!prclDst) return TRUE;
  if (!prclSrc || !prclClip) return FALSE;
  PDEV* pdev = PdevOfSurface(psoDst);
  if (!pdev) return FALSE;
  const bool turned = flags & PNSTRETCH_TURNED;
  const LONG turnKind = BitmapTurnKind(pdev);
  const bool doubled = Is600x1200(pdev);
  Owned own;

  // The pixels handed to the colour module.
  SourceView view{};
  RECTL srcRect = *prclSrc;
  bool original = true;
  const LONG scx = psoSrc->sizlBitmap.cx, scy = std::abs(psoSrc->sizlBitmap.cy);
  const BYTE* dibBits;
  LONG dibHeight;
  ULONG viewBpp = bpp;
  if (!psoSrc->pvScan0 || scx <= 0 || scy <= 0) return FALSE;
  if (IsTempSrcUseInStertchBlt(psoSrc, pxlo)) {
    // Rows not packed as the colour module reads them: a top-down 24-bit copy.
    const RECTL o = OrderedRect(srcRect);
    if (o.left < 0 || o.top < 0) return FALSE;
    const LONG w = std::min<LONG>(scx - o.left, o.right - o.left);
    const LONG h = std::min<LONG>(scy - o.top, o.bottom - o.top);
    if (w <= 0 || h <= 0) return FALSE;
    const LONG stride = LONG(TurnedRowStride(BMF_24BPP, w));
    const int64_t need = int64_t(stride) * h;
    if (need > kMaxBlock) return FALSE;
    own.copy = static_cast<BYTE*>(EngAllocUserMem(SIZE_T(need), RENDER_POOL_TAG));
    if (!own.copy) return FALSE;
    std::memset(own.copy, 0xFF, SIZE_T(need));
    if (bpp == 24) {
      for (LONG y = 0; y < h; ++y)
        std::memcpy(own.copy + int64_t(y) * stride,
                    static_cast<const BYTE*>(psoSrc->pvScan0) +
                        int64_t(o.top + y) * psoSrc->lDelta + 3 * int64_t(o.left),
                    SIZE_T(3) * w);
    } else {
      Make24BPPBitmapFromOtherBPPSurfobj(psoSrc, own.copy, pxlo, POINTL{o.left, o.top}, bpp,
                                         SIZEL{w, h});
    }
    // The copy keeps the caller's mirroring.
    srcRect = RECTL{srcRect.left > srcRect.right ? w : 0, srcRect.top > srcRect.bottom ? h : 0,
                    srcRect.left > srcRect.right ? 0 : w, srcRect.top > srcRect.bottom ? 0 : h};
    view = SourceView{own.copy, stride, 24, w, h};
    dibBits = own.copy;
    dibHeight = -h;
    viewBpp = 24;
    original = false;
  } else {
    view = SourceView{static_cast<const BYTE*>(psoSrc->pvScan0), psoSrc->lDelta, bpp, scx, scy};
    if (psoSrc->lDelta < 0) {
      dibBits = view.top + int64_t(scy - 1) * psoSrc->lDelta;
      dibHeight = scy;
    } else {
      dibBits = view.top;
      dibHeight = -scy;
    }
  }

  // Black-and-white sources drawn with SRCAND.
  bool bwSrcAnd = false;
  if (color && pair == kPairSrcAnd) {
    if (bpp == 1 && pxlo) {
      const ULONG v0 = XLATEOBJ_iXlate(pxlo, 0) & 0xFFFFFF,
                  v1 = XLATEOBJ_iXlate(pxlo, 1) & 0xFFFFFF;
      bwSrcAnd = (v0 == 0 && v1 == 0xFFFFFF) || (v0 == 0xFFFFFF && v1 == 0);
    } else if (bpp == 24) {
      bwSrcAnd = CheckBlackToSourceSurface(psoSrc, pxlo);
    }
  }

  const bool direct = pair == kPairCopy && !psoMask && (turned || turnKind == 0);
  const int nPlanes = color ? 4 : 1;
  const int firstPlane = color ? 0 : 3;
  ColorDither* dither = color ? (turned ? &pdev->dither.ditherColor : &pdev->dither.ditherColorPage)
                              : (turned ? &pdev->dither.ditherMono : &pdev->dither.ditherMonoPage);
  auto translateDst = [&](RECTL* r) {
    if (color)
      TranslateCoordinatesForRECTLEnableMinus(pdev, r);
    else
      TranslateCoordinatesForRECTL(pdev, r);
  };

  RECTL dst = *prclDst, clip = OrderedRect(*prclClip);
  const RECTL clipPage = clip;  // before doubling
  CMYKPlaneDesc desc{};
  LONG tw = 0, th = 0, tRowBytes = 0, tPlaneSize = 0;
  if (direct) {
    translateDst(&dst);
    TranslateCoordinatesForRECTL(pdev, &clip);
    clip = OrderedRect(clip);
    // Only the part on the planes and inside the destination is drawn.
    const RECTL od = OrderedRect(dst);
    clip.left = std::max({clip.left, od.left, LONG(0)});
    clip.top = std::max({clip.top, od.top, LONG(0)});
    clip.right = std::min({clip.right, od.right, LONG(pdev->device.planeWidth)});
    clip.bottom = std::min({clip.bottom, od.bottom, PlaneBounds(pdev).bottom});
    if (clip.left >= clip.right || clip.top >= clip.bottom) return TRUE;
    desc = CMYKPlaneDesc{LONG(pdev->device.planeWidth),
                         PlaneBounds(pdev).bottom,
                         LONG(pdev->device.planeBytes),
                         color ? 4 : 1,
                         1,
                         color ? pdev->sheet.plane[0] : nullptr,
                         color ? pdev->sheet.plane[1] : nullptr,
                         color ? pdev->sheet.plane[2] : nullptr,
                         pdev->sheet.plane[3]};
    SetColorDitherOffset(dither, clip.left, clip.top);
  } else {
    if (turned) {
      translateDst(&dst);
      TranslateCoordinatesForRECTL(pdev, &clip);
      clip = OrderedRect(clip);
    } else if (doubled) {
      if (pdev->device.sheetTurned) {
        dst.left *= 2, dst.right *= 2, clip.left *= 2, clip.right *= 2;
      } else {
        dst.top *= 2, dst.bottom *= 2, clip.top *= 2, clip.bottom *= 2;
      }
    }
    tw = clip.right - clip.left;
    th = clip.bottom - clip.top;
    if (tw <= 0 || th <= 0) return TRUE;
    tRowBytes = (((tw + 3) & ~3) + 7) / 8;
    const int64_t planeSize = int64_t(tRowBytes) * th;
    if (planeSize * nPlanes > kMaxBlock) return FALSE;
    tPlaneSize = LONG(planeSize);
    own.temp = static_cast<BYTE*>(EngAllocUserMem(SIZE_T(planeSize * nPlanes), RENDER_POOL_TAG));
    if (!own.temp) return FALSE;
    BYTE* const t = own.temp;
    desc = CMYKPlaneDesc{tw,
                         th,
                         tRowBytes,
                         color ? 4 : 1,
                         1,
                         color ? t : nullptr,
                         color ? t + planeSize : nullptr,
                         color ? t + 2 * planeSize : nullptr,
                         color ? t + 3 * planeSize : t};
    SetColorDitherOffset(dither, clip.left, clip.top);
    dst = RECTL{dst.left - clip.left, dst.top - clip.top, dst.right - clip.left,
                dst.bottom - clip.top};
  }
  const RECTL callClip = direct ? clip : RECTL{0, 0, tw, th};

  // The header with the source's colour table or bit-field masks.
  own.header = static_cast<BYTE*>(EngAllocUserMem(kHeaderBytes, RENDER_POOL_TAG));
  if (!own.header) return FALSE;
  auto* bih = reinterpret_cast<BITMAPINFOHEADER*>(own.header);
  bih->biSize = sizeof(BITMAPINFOHEADER);
  bih->biWidth = view.cx;
  bih->biHeight = dibHeight;
  bih->biPlanes = 1;
  bih->biBitCount = WORD(viewBpp);
  bih->biCompression = (flags & PNSTRETCH_RGB_ORDER) ? BI_BGR : BI_RGB;
  bih->biSizeImage = DWORD(std::abs(int64_t(view.delta)) * view.cy);
  ULONG* table = reinterpret_cast<ULONG*>(own.header + sizeof(BITMAPINFOHEADER));
  if (viewBpp <= 8) {
    if (pxlo) XLATEOBJ_cGetPalette(pxlo, XO_SRCPALETTE, 1u << viewBpp, table);
  } else if (viewBpp == 16 || viewBpp == 32) {
    bih->biCompression = BI_BITFIELDS;
    if (pxlo) XLATEOBJ_cGetPalette(pxlo, XO_SRCPALETTE, 3, table);
  }

  ULONG used;
  if (color) {
    HCOLORXFORM xform =
        (bpp == 1 || bwSrcAnd) ? pdev->colour.hXformGraphics : pdev->colour.hXformImage;
    if (pdev->colour.hEnhanceModule && pdev->colour.TranslateStretchRGBBitmapToBinarySC)
      used = pdev->colour.TranslateStretchRGBBitmapToBinarySC(xform, dibBits, bih, &srcRect, &dst,
                                                              &desc, &callClip, dither, 0,
                                                              pdev->colour.hEnhanceModule);
    else if (pdev->colour.TranslateStretchRGBBitmapToBinary)
      used = pdev->colour.TranslateStretchRGBBitmapToBinary(xform, dibBits, bih, &srcRect, &dst,
                                                            &desc, &callClip, dither, 0);
    else
      used = 0;
    pdev->sheet.planesTouched |= used & (PLANE_C | PLANE_M | PLANE_Y | PLANE_K);
  } else {
    used = pdev->colour.TranslateStretchRGBBitmapToGrayBinary
               ? pdev->colour.TranslateStretchRGBBitmapToGrayBinary(pdev->colour.hXformImage,
                                                                    dibBits, bih, &srcRect, &dst,
                                                                    &desc, &callClip, dither, 0)
               : 0;
  }
  if (!used) {
    TraceFailed("RasPnStretchBlt");
    return FALSE;
  }
  if (direct) return TRUE;

  if (pair == kPairSrcPaint || pair == kPairMergePaint)
    AddBlackPixels(view, srcRect, pxlo, original, dst, callClip, own.temp, tRowBytes, tPlaneSize,
                   nPlanes);

  // Device orientation.
  RECTL dev;
  LONG cols = tw, rows = th, rowBytes = tRowBytes, planeSize = tPlaneSize;
  if (turned) {
    dev = clip;
  } else {
    dev = clipPage;
    TranslateCoordinatesForRECTL(pdev, &dev);
    dev = OrderedRect(dev);
    if (turnKind != 0) {
      own.temp = Rotate1BPPNPlaneBitmap(pdev, own.temp, tw, th, &dev, nPlanes);
      if (!own.temp) return FALSE;
      if (turnKind != 2) {
        cols = th;
        rows = tw;
        rowBytes = (th + 7) / 8;
        planeSize = rowBytes * ((tw + 3) & ~3);
      }
    }
  }

  // The mask arranged like the device rectangle.
  const BYTE* mask = nullptr;
  LONG mDelta = 0, mRows = 0, mCols = 0;
  POINTL mp{0, 0};
  if (psoMask) {
    if (!psoMask->pvScan0) return FALSE;
    const RECTL od = OrderedRect(*prclDst);
    mp = pptlMask ? *pptlMask : POINTL{0, 0};
    mp.x += clipPage.left - od.left;
    mp.y += clipPage.top - od.top;
    if (turned) {
      mask = static_cast<const BYTE*>(psoMask->pvScan0);
      mDelta = psoMask->lDelta;
      mRows = std::abs(psoMask->sizlBitmap.cy);
      mCols = psoMask->sizlBitmap.cx;
    } else {
      RECTL mrect = dev;
      if (doubled) mrect.top /= 2, mrect.bottom /= 2;
      BYTE* bits = RotateMaskBitmap(pdev, psoMask, &mDelta, &mp, &mrect, &mRows, &mCols);
      if (!bits) return FALSE;
      if (bits != psoMask->pvScan0) own.mask = bits;
      mask = bits;
    }
  }

  if (bwSrcAnd) {
    pdev->sheet.blackTextSeen = TRUE;
    BYTE* c = own.temp;
    BYTE* m = c + planeSize;
    BYTE* y = m + planeSize;
    BYTE* k = y + planeSize;
    const WORD opt = pdev->dm.ex.fDriverOption2;
    if ((opt & VLDRVOPT2_BLACKFINISH1) && !(opt & VLDRVOPT2_ALMATTE))
      for (LONG i = 0; i < planeSize; ++i) k[i] |= BYTE(c[i] | m[i] | y[i]);
    std::memcpy(c, k, SIZE_T(planeSize));
    std::memcpy(m, k, SIZE_T(planeSize));
    std::memcpy(y, k, SIZE_T(planeSize));
  }

  Combine(pdev, dev, own.temp, rowBytes, planeSize, cols, rows, mask, mDelta, mp, mCols, mRows,
          doubled, pair, firstPlane, nPlanes);
  return TRUE;
}

}  // namespace

BOOL RasPnStretchBlt_Color(SURFOBJ* psoDst, SURFOBJ* psoSrc, SURFOBJ* psoMask, XLATEOBJ* pxlo,
                           RECTL* prclDst, RECTL* prclSrc, RECTL* prclClip, POINTL* pptlMask,
                           BRUSHOBJ*, ULONG ropPair, ULONG, ULONG flags) {
  return PnStretch(true, psoDst, psoSrc, psoMask, pxlo, prclDst, prclSrc, prclClip, pptlMask,
                   ropPair, flags);
}

BOOL RasPnStretchBlt_Mono(SURFOBJ* psoDst, SURFOBJ* psoSrc, SURFOBJ* psoMask, XLATEOBJ* pxlo,
                          RECTL* prclDst, RECTL* prclSrc, RECTL* prclClip, POINTL* pptlMask,
                          BRUSHOBJ*, ULONG ropPair, ULONG, ULONG flags) {
  return PnStretch(false, psoDst, psoSrc, psoMask, pxlo, prclDst, prclSrc, prclClip, pptlMask,
                   ropPair, flags);
}

BOOL RasPnStretchBlt(SURFOBJ* psoDst, SURFOBJ* psoSrc, SURFOBJ* psoMask, XLATEOBJ* pxlo,
                     RECTL* prclDst, RECTL* prclSrc, RECTL* prclClip, POINTL* pptlMask,
                     BRUSHOBJ* pbo, ULONG ropPair, ULONG reserved, ULONG flags) {
  PDEV* pdev = PdevOfSurface(psoDst);
  const bool color = pdev ? IsColorPage(pdev) : true;
  return color ? RasPnStretchBlt_Color(psoDst, psoSrc, psoMask, pxlo, prclDst, prclSrc, prclClip,
                                       pptlMask, pbo, ropPair, reserved, flags)
               : RasPnStretchBlt_Mono(psoDst, psoSrc, psoMask, pxlo, prclDst, prclSrc, prclClip,
                                      pptlMask, pbo, ropPair, reserved, flags);
}
