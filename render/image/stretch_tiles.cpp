// The stretch entry of the plane pipeline: who draws (the engine or the
// image path), and large stretches split into tiles under the pixel budget.
#include <algorithm>
#include <cstdint>

#include "render/draw/bitmap_turn.h"
#include "render/driver/globals.h"
#include "render/image/image_blt.h"
#include "render/image/source_checks.h"
#include "render/pdev.h"
#include "render/pool.h"
#include "render/surface_pdev.h"
#include "render/trace.h"

namespace {

constexpr ULONG kColorOnColor = 3;

int64_t Abs64(int64_t v) {
  return v < 0 ? -v : v;
}

// Row bytes of n source pixels in the work buffer.
int64_t WorkRowBytes(ULONG iFormat, bool as24, int64_t n) {
  if (as24) return (3 * n + 3) & ~int64_t(3);
  switch (iFormat) {
    case BMF_1BPP:
      return ((n + 31) / 8) & ~int64_t(3);
    case BMF_4BPP:
      return ((n + 7) / 2) & ~int64_t(3);
    case BMF_8BPP:
      return (n + 3) & ~int64_t(3);
    case BMF_16BPP:
      return (2 * n + 3) & ~int64_t(3);
    case BMF_32BPP:
      return 4 * n;
    default:
      return (3 * n + 3) & ~int64_t(3);
  }
}

// Edges of `count` parts along one axis of the destination [d0, d1) and
// the source [s0, s1): the shorter one is cut evenly, the other follows
// with rounding; every edge stays inside its rectangle.
void CutAxis(LONG d0, LONG d1, LONG s0, LONG s1, LONG count, LONG k, LONG* dEdge, LONG* sEdge) {
  const int64_t de = int64_t(d1) - d0, se = int64_t(s1) - s0;
  const bool cutSrc = Abs64(se) < Abs64(de);
  const int64_t c0 = cutSrc ? s0 : d0, ce = cutSrc ? se : de;
  const int64_t o0 = cutSrc ? d0 : s0, oe = cutSrc ? de : se;
  const int64_t cut = c0 + ce * k / count;
  int64_t other = o0 + ((cut - c0) * oe + (ce + 1) / 2) / ce;
  const int64_t lo = std::min(o0, o0 + oe), hi = std::max(o0, o0 + oe);
  other = std::clamp(other, lo, hi);
  *dEdge = LONG(cutSrc ? other : cut);
  *sEdge = LONG(cutSrc ? cut : other);
}

}  // namespace

BOOL RasStretchBlt2(SURFOBJ* psoDst, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pcoTest,
                    CLIPOBJ* pco, XLATEOBJ* pxlo, COLORADJUSTMENT* pca, POINTL* pptlHTOrg,
                    RECTL* prclDst, RECTL* prclSrc, POINTL* pptlMask, ULONG) {
  PDEV* pdev = PdevOfSurface(psoDst);
  if (!prclDst) return FALSE;
  const bool needsCopy = psoSrc && IsTempSrcUseInStertchBlt(psoSrc, pxlo);
  const bool engine = !pdev || (pdev->fState & PDEV_OVERPRINT) || !psoSrc ||
                      (pcoTest && pcoTest->iDComplexity == DC_COMPLEX && needsCopy) ||
                      !pdev->colour.TranslateStretchRGBBitmapToBinary || psoMask ||
                      prclDst->right < prclDst->left;
  if (!pdev)
    return EngStretchBlt(psoDst, psoSrc, psoMask, pco, pxlo, pca, pptlHTOrg, prclDst, prclSrc,
                         pptlMask, kColorOnColor);
  const RECTL src = prclSrc  ? *prclSrc
                    : psoSrc ? RECTL{0, 0, psoSrc->sizlBitmap.cx, psoSrc->sizlBitmap.cy}
                             : RECTL{0, 0, 0, 0};
  const RECTL dst = *prclDst;
  // Nothing to stretch from or onto: nothing is drawn, and nothing divides by zero.
  if (dst.left == dst.right || dst.top == dst.bottom) return TRUE;
  if (psoSrc && (src.left == src.right || src.top == src.bottom)) return TRUE;

  auto drawOne = [&](RECTL* d, RECTL* s, POINTL* m) -> BOOL {
    if (engine)
      return EngStretchBlt(psoDst, psoSrc, psoMask, pco, pxlo, pca, pptlHTOrg, d, s, m,
                           kColorOnColor);
    return RasStretchBlt_CMS(psoDst, psoSrc, psoMask, pco, pxlo, pca, pptlHTOrg, d, s, m,
                             kColorOnColor, nullptr, 0xCCCC,
                             CheckInvertRGB(psoSrc, pxlo) ? 0 : PNSTRETCH_RGB_ORDER);
  };

  // Destination tiles under the pixel budget (engine fallback only).
  int64_t width = Abs64(int64_t(dst.right) - dst.left);
  int64_t height = Abs64(int64_t(dst.bottom) - dst.top);
  if (pdev->device.sheetTurned) std::swap(width, height);
  int64_t cx = 1, cy = 1;
  const int64_t budget = Division;
  if (engine) {
    while (width / cx * height / cy > budget) {
      if (width / cx > height / cy)
        ++cx;
      else
        ++cy;
    }
  }

  // Source tiles under the work buffer.
  int64_t sx = 1, sy = 1;
  const LONG turn = BitmapTurnKind(pdev);
  if (psoSrc && (engine || needsCopy || turn != 0)) {
    int64_t w = Abs64(int64_t(src.right) - src.left), h = Abs64(int64_t(src.bottom) - src.top);
    if (pdev->device.sheetTurned) std::swap(w, h);
    const bool as24 = engine || needsCopy;
    const ULONG fmt = psoSrc->iBitmapFormat;
    const int64_t need = WorkRowBytes(fmt, as24, w) * h;
    if (int64_t(pdev->scratch.cbTempBuf) < need) {
      if (pdev->scratch.pTempBuf) EngFreeUserMem(pdev->scratch.pTempBuf);
      pdev->scratch.pTempBuf = nullptr;
      pdev->scratch.cbTempBuf = 0;
      int64_t request = std::min(need, budget);
      while (request > 0) {
        pdev->scratch.pTempBuf = EngAllocUserMem(SIZE_T(request), RENDER_POOL_TAG);
        if (pdev->scratch.pTempBuf) break;
        request /= 2;
      }
      pdev->scratch.cbTempBuf = pdev->scratch.pTempBuf ? ULONG(request) : 0;
    }
    const int64_t have = pdev->scratch.cbTempBuf;
    if (have > 0 && have < need) {
      while (h * WorkRowBytes(fmt, as24, w / sx) / sy > have && (sx < w || sy < h)) {
        if ((h / sy < w / sx && sx < w) || sy >= h)
          ++sx;
        else
          ++sy;
      }
    }
  }

  const LONG cols = LONG(std::min<int64_t>(std::max(cx, sx), 0x7FFFFFFF));
  const LONG rows = LONG(std::min<int64_t>(std::max(cy, sy), 0x7FFFFFFF));
  DbgPrintMask(DEBUG_BLT, "   EngStretchBlt : (idx, idy) = (%d, %d)\n", int(cols), int(rows));
  if (cols == 1 && rows == 1) {
    RECTL d = dst, s = src;
    return drawOne(&d, psoSrc ? &s : nullptr, pptlMask);
  }

  BOOL result = TRUE;
  for (LONG jy = 0; jy < rows; ++jy) {
    RECTL d, s;
    CutAxis(dst.top, dst.bottom, src.top, src.bottom, rows, jy, &d.top, &s.top);
    CutAxis(dst.top, dst.bottom, src.top, src.bottom, rows, jy + 1, &d.bottom, &s.bottom);
    for (LONG jx = 0; jx < cols; ++jx) {
      CutAxis(dst.left, dst.right, src.left, src.right, cols, jx, &d.left, &s.left);
      CutAxis(dst.left, dst.right, src.left, src.right, cols, jx + 1, &d.right, &s.right);
      DbgPrintMask(DEBUG_BLT, "   EngStretchBlt : (jx, jy) = (%d,%d)\n", int(jx), int(jy));
      DbgPrintMask(DEBUG_BLT, "   EngStretchBlt : prclDst = (%d,%d,%d,%d)\n", int(d.left),
                   int(d.top), int(d.right), int(d.bottom));
      DbgPrintMask(DEBUG_BLT, "   EngStretchBlt : pptlSrc = (%d,%d,%d,%d)\n", int(s.left),
                   int(s.top), int(s.right), int(s.bottom));
      if (d.left == d.right || d.top == d.bottom || s.left == s.right || s.top == s.bottom)
        continue;
      // A tile wholly outside the clip has nothing to draw.
      if (pco && pco->iDComplexity != DC_TRIVIAL) {
        const RECTL& b = pco->rclBounds;
        if (std::max(d.left, d.right) <= b.left || std::min(d.left, d.right) >= b.right ||
            std::max(d.top, d.bottom) <= b.top || std::min(d.top, d.bottom) >= b.bottom)
          continue;
      }
      POINTL m{0, 0};
      if (pptlMask)
        m = POINTL{pptlMask->x + (std::min(s.left, s.right) - std::min(src.left, src.right)),
                   pptlMask->y + (std::min(s.top, s.bottom) - std::min(src.top, src.bottom))};
      RECTL td = d, ts = s;
      if (!drawOne(&td, &ts, pptlMask ? &m : nullptr)) {
        // A failed tile ends its row; the other rows are still drawn.
        result = FALSE;
        break;
      }
    }
  }
  return result;
}
