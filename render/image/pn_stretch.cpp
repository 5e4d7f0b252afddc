// Conversion of a source image through the colour module into the page
// planes: straight into the planes for plain copies, otherwise into
// temporary planes that are turned to the sheet and combined with the page
// under the operation code pair and the mask.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "colour/colour.h"
#include "platform/eng/pixels.h"
#include "platform/eng/reference_path.h"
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

// Writes temporary planes into the page planes: temporary pixel (0, 0) lies
// at device pixel origin, and only pixels inside the device rectangle dev
// (and its first cols x rows pixels) are written. The mask is laid over dev.
struct Placed {
  const BYTE* planes;
  LONG rowBytes, planeSize, cols, rows;
  POINTL origin;
};
void Combine(PDEV* pdev, const RECTL& dev, LONG cols, LONG rows, const Placed& t, const BYTE* mask,
             LONG mDelta, POINTL mp, LONG mCols, LONG mRows, bool maskRowsHalved, ULONG pair,
             int firstPlane, int nPlanes) {
  const ULONG hi = (pair >> 8) & 0xFF, lo = pair & 0xFF;
  const LONG pw = PlaneBounds(pdev).right, ph = PlaneBounds(pdev).bottom;
  const LONG x0 = std::max<LONG>({dev.left, 0, t.origin.x});
  const LONG x1 = std::min<LONG>({dev.right, dev.left + cols, pw, t.origin.x + t.cols});
  const LONG y0 = std::max<LONG>({dev.top, 0, t.origin.y});
  const LONG y1 = std::min<LONG>({dev.bottom, dev.top + rows, ph, t.origin.y + t.rows});
  if (x0 >= x1 || y0 >= y1) return;
  const LONG bytes = LONG(pdev->device.planeBytes);
  // Unmasked, with the piece's columns on the page's byte edges: whole bytes
  // at once, a plain copy as one block.
  const bool wholeBytes =
      !mask && (t.origin.x & 7) == 0 && !eng::UseReferencePath(eng::FastPath::WholeByteCombine);
  const bool copies = (hi & (OURROP_INVERT_OPERAND | OURROP_NO_OPERAND | 0x30 | 0x01)) == 0;
  for (int p = 0; p < nPlanes; ++p) {
    BYTE* page = pdev->sheet.plane[firstPlane + p];
    const BYTE* tp = t.planes + int64_t(p) * t.planeSize;
    for (LONG y = y0; y < y1; ++y) {
      const LONG r = y - dev.top;
      const BYTE* trow = tp + int64_t(y - t.origin.y) * t.rowBytes;
      BYTE* prow = page + int64_t(y) * bytes;
      const BYTE* mrow = nullptr;
      LONG mr = maskRowsHalved ? r / 2 : r;
      if (mask && mp.y + mr >= 0 && mp.y + mr < mRows) mrow = mask + int64_t(mp.y + mr) * mDelta;
      auto combineByte = [&](LONG bx) {
        BYTE keep = 0;
        if (bx < x0) keep |= BYTE(0xFF << (8 - (x0 - bx)));
        if (bx + 8 > x1) keep |= BYTE(0xFF >> (x1 - bx));
        const BYTE d = prow[bx >> 3];
        const BYTE s = Fetch8(trow, t.cols, bx - t.origin.x);
        BYTE out;
        if (mask) {
          const BYTE m = mrow ? Fetch8(mrow, mCols, mp.x + bx - dev.left) : 0;
          out = BYTE((EvalOurRop(hi, d, s) & m) | (EvalOurRop(lo, d, s) & ~m));
        } else {
          out = EvalOurRop(hi, d, s);
        }
        prow[bx >> 3] = BYTE((d & keep) | (out & ~keep));
      };
      if (!wholeBytes) {
        for (LONG bx = x0 & ~7; bx < x1; bx += 8) combineByte(bx);
        continue;
      }
      // The page bytes wholly inside [x0, x1) take the piece's bytes as they stand.
      const LONG first = std::min((x0 + 7) & ~7, x1 & ~7), last = x1 & ~7;
      for (LONG bx = x0 & ~7; bx < first; bx += 8) combineByte(bx);
      BYTE* to = prow + (first >> 3);
      const BYTE* from = trow + ((first - t.origin.x) >> 3);
      const LONG n = (last - first) >> 3;
      if (copies)
        std::memcpy(to, from, SIZE_T(n));
      else
        for (LONG i = 0; i < n; ++i) to[i] = EvalOurRop(hi, to[i], from[i]);
      for (LONG bx = last; bx < x1; bx += 8) combineByte(bx);
    }
  }
}

struct Owned {
  BYTE* copy = nullptr;
  BYTE* header = nullptr;
  ~Owned() {
    if (copy) EngFreeUserMem(copy);
    if (header) EngFreeUserMem(header);
  }
};

// What one piece holds while it is drawn.
struct PieceOwned {
  BYTE* temp = nullptr;
  BYTE* mask = nullptr;
  ~PieceOwned() {
    if (temp) EngFreeUserMem(temp);
    if (mask) EngFreeMem(mask);
  }
};

// Pixels of the temporary planes of one piece of a conversion (test
// control; 0 keeps the default). A stretch that needs temporary planes is
// drawn in pieces of whole page rows holding at most this many pixels, so
// that the planes and their turned copy stay the size of a stripe whatever
// the image covers: the back of a long-edge duplex sheet turns every
// picture blitted onto it.
constexpr int64_t kPiecePixels = int64_t(1) << 21;
int64_t gPiecePixels = kPiecePixels;

// Everything the pieces of one conversion share: the source as the colour
// module reads it, the header, the dither set and the transform.
struct Conversion {
  PDEV* pdev;
  bool color;
  SURFOBJ* psoMask;
  XLATEOBJ* pxlo;
  const RECTL* prclDst;  // the caller's, in page coordinates
  const POINTL* pptlMask;
  ULONG pair;
  bool turned;  // the source is in device orientation (PNSTRETCH_TURNED)
  LONG turnKind;
  bool doubled;
  int nPlanes, firstPlane;
  ColorDither* dither;
  ULONG srcBpp;  // the caller's source, before any copy
  SourceView view;
  RECTL srcRect;
  bool original;
  const BYTE* dibBits;
  const BITMAPINFOHEADER* bih;
  bool bwSrcAnd;

  void TranslateDst(RECTL* r) const {
    if (color)
      TranslateCoordinatesForRECTLEnableMinus(pdev, r);
    else
      TranslateCoordinatesForRECTL(pdev, r);
  }
  // The destination and the clip of clipPage as the colour module gets them
  // for the temporary planes (before they are made relative to the clip).
  void ModuleRects(const RECTL& clipPage, RECTL* dst, RECTL* clip) const {
    *dst = *prclDst;
    *clip = clipPage;
    if (turned) {
      TranslateDst(dst);
      TranslateCoordinatesForRECTL(pdev, clip);
      *clip = OrderedRect(*clip);
    } else if (doubled) {
      if (pdev->device.sheetTurned) {
        dst->left *= 2, dst->right *= 2, clip->left *= 2, clip->right *= 2;
      } else {
        dst->top *= 2, dst->bottom *= 2, clip->top *= 2, clip->bottom *= 2;
      }
    }
  }
  // The colour module's conversion; the planes it inked, 0 on failure.
  ULONG Convert(const RECTL* dst, const CMYKPlaneDesc* desc, const RECTL* clip) const {
    RECTL src = srcRect;
    if (color) {
      HCOLORXFORM xform =
          srcBpp == 1 || bwSrcAnd ? pdev->colour.hXformGraphics : pdev->colour.hXformImage;
      ULONG used;
      if (pdev->colour.hEnhanceModule && pdev->colour.TranslateStretchRGBBitmapToBinarySC)
        used = pdev->colour.TranslateStretchRGBBitmapToBinarySC(
            xform, dibBits, bih, &src, dst, desc, clip, dither, 0, pdev->colour.hEnhanceModule);
      else if (pdev->colour.TranslateStretchRGBBitmapToBinary)
        used = pdev->colour.TranslateStretchRGBBitmapToBinary(xform, dibBits, bih, &src, dst, desc,
                                                              clip, dither, 0);
      else
        used = 0;
      pdev->sheet.planesTouched |= used & (PLANE_C | PLANE_M | PLANE_Y | PLANE_K);
      return used;
    }
    return pdev->colour.TranslateStretchRGBBitmapToGrayBinary
               ? pdev->colour.TranslateStretchRGBBitmapToGrayBinary(
                     pdev->colour.hXformImage, dibBits, bih, &src, dst, desc, clip, dither, 0)
               : 0;
  }
};

// How one conversion of the whole clip lays its temporary planes out: the
// colour module's destination and clip, the device rectangle the turned
// planes are combined into, their extent there, and the mask laid over it.
struct Layout {
  RECTL dst, clip;  // the colour module's
  RECTL dev;
  LONG cols, rows;
  const BYTE* mask = nullptr;
  LONG mDelta = 0, mRows = 0, mCols = 0;
  POINTL mp{0, 0};
  BYTE* ownMask = nullptr;
  ~Layout() {
    if (ownMask) EngFreeMem(ownMask);
  }
};

// The layout of the part clipPage (page coordinates, ordered); FALSE when
// the mask cannot be turned.
BOOL MakeLayout(const Conversion& c, const RECTL& clipPage, Layout* l) {
  PDEV* pdev = c.pdev;
  c.ModuleRects(clipPage, &l->dst, &l->clip);
  const LONG tw = l->clip.right - l->clip.left, th = l->clip.bottom - l->clip.top;
  l->cols = tw, l->rows = th;
  if (c.turned) {
    l->dev = l->clip;
  } else {
    l->dev = clipPage;
    TranslateCoordinatesForRECTL(pdev, &l->dev);
    l->dev = OrderedRect(l->dev);
    if (c.turnKind == 1 || c.turnKind == 3) l->cols = th, l->rows = tw;
  }
  if (!c.psoMask || tw <= 0 || th <= 0) return TRUE;
  SURFOBJ* psoMask = c.psoMask;
  if (!psoMask->pvScan0) return FALSE;
  const RECTL od = OrderedRect(*c.prclDst);
  l->mp = c.pptlMask ? *c.pptlMask : POINTL{0, 0};
  l->mp.x += clipPage.left - od.left;
  l->mp.y += clipPage.top - od.top;
  if (c.turned) {
    l->mask = static_cast<const BYTE*>(psoMask->pvScan0);
    l->mDelta = psoMask->lDelta;
    l->mRows = std::abs(psoMask->sizlBitmap.cy);
    l->mCols = psoMask->sizlBitmap.cx;
    return TRUE;
  }
  RECTL mrect = l->dev;
  if (c.doubled) mrect.top /= 2, mrect.bottom /= 2;
  BYTE* bits = RotateMaskBitmap(pdev, psoMask, &l->mDelta, &l->mp, &mrect, &l->mRows, &l->mCols);
  if (!bits) return FALSE;
  if (bits != psoMask->pvScan0) l->ownMask = bits;
  l->mask = bits;
  return TRUE;
}

// Rows [a, a + hp) of the layout's clip converted into temporary planes,
// turned to the sheet and combined with the page planes where one
// conversion of the whole clip puts them.
BOOL DrawPiece(const Conversion& c, const Layout& l, LONG a, LONG hp) {
  PDEV* pdev = c.pdev;
  const LONG tw = l.clip.right - l.clip.left, th = hp;
  const RECTL clip{l.clip.left, l.clip.top + a, l.clip.right, l.clip.top + a + hp};
  const LONG tRowBytes = (((tw + 3) & ~3) + 7) / 8;
  const int64_t tPlaneBytes = int64_t(tRowBytes) * th;
  if (tPlaneBytes * c.nPlanes > kMaxBlock) return FALSE;
  PieceOwned own;
  own.temp = static_cast<BYTE*>(EngAllocUserMem(SIZE_T(tPlaneBytes * c.nPlanes), RENDER_POOL_TAG));
  if (!own.temp) return FALSE;
  BYTE* const t = own.temp;
  const CMYKPlaneDesc desc{tw,
                           th,
                           tRowBytes,
                           c.color ? 4 : 1,
                           1,
                           c.color ? t : nullptr,
                           c.color ? t + tPlaneBytes : nullptr,
                           c.color ? t + 2 * tPlaneBytes : nullptr,
                           c.color ? t + 3 * tPlaneBytes : t};
  SetColorDitherOffset(c.dither, clip.left, clip.top);
  const RECTL dst{l.dst.left - clip.left, l.dst.top - clip.top, l.dst.right - clip.left,
                  l.dst.bottom - clip.top};
  const RECTL callClip{0, 0, tw, th};
  if (!c.Convert(&dst, &desc, &callClip)) {
    TraceFailed("RasPnStretchBlt");
    return FALSE;
  }
  if (c.pair == kPairSrcPaint || c.pair == kPairMergePaint)
    AddBlackPixels(c.view, c.srcRect, c.pxlo, c.original, dst, callClip, own.temp, tRowBytes,
                   LONG(tPlaneBytes), c.nPlanes);

  // Device orientation. A turn of the whole clip counts only the device
  // rectangle's extent of each row or column as meaningful; these rows take
  // the place the whole turn gives them.
  Placed placed{nullptr, tRowBytes, LONG(tPlaneBytes), tw, th, {l.dev.left, l.dev.top + a}};
  bool shown = true;
  if (!c.turned && c.turnKind != 0) {
    const LONG wholeRows = l.clip.bottom - l.clip.top;
    RECTL counted = l.dev;
    if (c.turnKind == 2) {
      placed.origin = POINTL{l.dev.left, l.dev.top + wholeRows - a - hp};
    } else if (c.turnKind == 3) {
      placed.origin = POINTL{l.dev.left + a, l.dev.top};
    } else {
      // Only the whole clip's first m rows are turned, the last of them first.
      const LONG devW = l.dev.right - l.dev.left;
      const LONG m = devW > 0 && devW < wholeRows ? devW : wholeRows;
      const LONG mine = std::min(hp, m - a);
      shown = mine > 0;
      counted.right = counted.left + std::max<LONG>(mine, 1);
      placed.origin = POINTL{l.dev.left + m - a - mine, l.dev.top};
    }
    own.temp = Rotate1BPPNPlaneBitmap(pdev, own.temp, tw, th, &counted, c.nPlanes);
    if (!own.temp) return FALSE;
    if (c.turnKind != 2) {
      // Kind 1 turns only the piece's meaningful rows into columns.
      placed.cols = c.turnKind == 1 ? counted.right - counted.left : th;
      placed.rows = tw;
      placed.rowBytes = (th + 7) / 8;
      placed.planeSize = placed.rowBytes * ((tw + 3) & ~3);
    }
  }
  placed.planes = own.temp;

  if (c.bwSrcAnd) {
    pdev->sheet.blackTextSeen = TRUE;
    const LONG n = placed.planeSize;
    BYTE* pc = own.temp;
    BYTE* pm = pc + n;
    BYTE* py = pm + n;
    BYTE* pk = py + n;
    const WORD opt = pdev->dm.ex.fDriverOption2;
    if ((opt & VLDRVOPT2_BLACKFINISH1) && !(opt & VLDRVOPT2_ALMATTE))
      for (LONG i = 0; i < n; ++i) pk[i] |= BYTE(pc[i] | pm[i] | py[i]);
    std::memcpy(pc, pk, SIZE_T(n));
    std::memcpy(pm, pk, SIZE_T(n));
    std::memcpy(py, pk, SIZE_T(n));
  }

  if (shown)
    Combine(pdev, l.dev, l.cols, l.rows, placed, l.mask, l.mDelta, l.mp, l.mCols, l.mRows,
            c.doubled, c.pair, c.firstPlane, c.nPlanes);
  return TRUE;
}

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

  const bool direct = pair == kPairCopy && !psoMask && (turned || turnKind == 0);
  Conversion c{pdev,
               color,
               psoMask,
               pxlo,
               prclDst,
               pptlMask,
               pair,
               turned,
               turnKind,
               doubled,
               color ? 4 : 1,
               color ? 0 : 3,
               color ? (turned ? &pdev->dither.ditherColor : &pdev->dither.ditherColorPage)
                     : (turned ? &pdev->dither.ditherMono : &pdev->dither.ditherMonoPage),
               bpp,
               view,
               srcRect,
               original,
               dibBits,
               bih,
               bwSrcAnd};
  const RECTL clipPage = OrderedRect(*prclClip);

  if (direct) {
    RECTL dst = *prclDst, clip = clipPage;
    c.TranslateDst(&dst);
    TranslateCoordinatesForRECTL(pdev, &clip);
    clip = OrderedRect(clip);
    // Only the part on the planes and inside the destination is drawn.
    const RECTL od = OrderedRect(dst);
    clip.left = std::max({clip.left, od.left, LONG(0)});
    clip.top = std::max({clip.top, od.top, LONG(0)});
    clip.right = std::min({clip.right, od.right, LONG(pdev->device.planeWidth)});
    clip.bottom = std::min({clip.bottom, od.bottom, PlaneBounds(pdev).bottom});
    if (clip.left >= clip.right || clip.top >= clip.bottom) return TRUE;
    const CMYKPlaneDesc desc{LONG(pdev->device.planeWidth),
                             PlaneBounds(pdev).bottom,
                             LONG(pdev->device.planeBytes),
                             color ? 4 : 1,
                             1,
                             color ? pdev->sheet.plane[0] : nullptr,
                             color ? pdev->sheet.plane[1] : nullptr,
                             color ? pdev->sheet.plane[2] : nullptr,
                             pdev->sheet.plane[3]};
    SetColorDitherOffset(c.dither, clip.left, clip.top);
    if (!c.Convert(&dst, &desc, &clip)) {
      TraceFailed("RasPnStretchBlt");
      return FALSE;
    }
    return TRUE;
  }

  // Temporary planes, in pieces of whole rows (see kPiecePixels). The
  // colour module's dither phase follows the piece's clip, except on a
  // destination whose rows run upwards, where it follows the clip's bottom:
  // such a destination is converted in one piece.
  Layout layout;
  if (!MakeLayout(c, clipPage, &layout)) return FALSE;
  const LONG tw = layout.clip.right - layout.clip.left;
  const LONG th = layout.clip.bottom - layout.clip.top;
  if (tw <= 0 || th <= 0) return TRUE;
  const int64_t pixels = int64_t(tw) * th;
  if (pixels <= gPiecePixels || layout.dst.top > layout.dst.bottom)
    return DrawPiece(c, layout, 0, th);
  const LONG step = LONG(std::clamp<int64_t>(gPiecePixels / tw, 1, th));
  for (LONG a = 0; a < th; a += step)
    if (!DrawPiece(c, layout, a, std::min(step, th - a))) return FALSE;
  // The dither set's phase as one conversion of the whole clip leaves it.
  SetColorDitherOffset(c.dither, layout.clip.left, layout.clip.top);
  return TRUE;
}

}  // namespace

void SetStretchPiecePixels(LONG pixels) {
  gPiecePixels = pixels > 0 ? pixels : kPiecePixels;
}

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
