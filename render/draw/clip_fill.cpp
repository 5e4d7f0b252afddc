/*
 * Draws a brush fill through a complex clip, as whole rectangles or, on a turned sheet, as column
 * spans joined across clip rectangles. FillComplexClip prepares a shared pattern where it can,
 * picks the way of drawing and frees what it allocated; both ways end in Filler::Draw, which cuts
 * each piece to the target and hands it to the pattern or the brush routine.
 */
#include "render/draw/clip_fill.h"

#include <algorithm>

#include "render/draw/brush_blt.h"
#include "render/draw/clip_walk.h"
#include "render/draw/pattern_blt.h"
#include "render/pdev.h"
#include "render/pool.h"

namespace {

// One {top, bottom} per destination column; bottom <= top is empty.
struct Span {
  LONG top;
  LONG bottom;
};

struct Filler {
  SURFOBJ* psoDst;
  SURFOBJ* psoMask;
  XLATEOBJ* pxlo;
  const RECTL* prclDst;
  POINTL mask;
  BRUSHOBJ* pbo;
  POINTL* pptlBrush;
  ULONG pair;
  // NULL sends the pieces to the brush routine.
  PatBltInfo* info;

  // Draws the part of the target inside c.
  BOOL Draw(const RECTL& c) const {
    RECTL piece;
    // A fresh copy for each piece, since the intersection moves the point.
    POINTL m = mask;
    if (!PnIntersectRect(&piece, prclDst, c.left, c.top, c.right, c.bottom, nullptr, &m))
      return TRUE;
    if (info) return RasPnPatBlt2(psoDst, pxlo, &piece, pbo, pptlBrush, pair, info);
    return RasPnBrushBlt2(psoDst, psoMask, pxlo, &piece, &m, pbo, pptlBrush, pair, 0);
  }
};

// The clip's rectangles, cut to its bounds, handed to f until it fails.
template <typename F>
BOOL ForEachClipRect(CLIPOBJ* pco, ULONG direction, F f) {
  const RECTL& b = pco->rclBounds;
  return WalkClipRects(pco, direction,
                       [&](RECTL c) {
                         return !PnIntersectRect(&c, &c, b.left, b.top, b.right, b.bottom, nullptr,
                                                 nullptr) ||
                                f(c);
                       })
             ? TRUE
             : FALSE;
}

BOOL DrawSpans(CLIPOBJ* pco, const Filler& fill, Span* spans, LONG left, LONG right) {
  const RECTL& d = *fill.prclDst;
  auto flush = [&](LONG x, const Span& s) {
    return s.bottom > s.top ? fill.Draw(RECTL{x, s.top, x + 1, s.bottom}) : TRUE;
  };
  // The walk runs downwards so that a rectangle meets the one above it while that span is still
  // pending. Another order would draw more spans, not wrong ones.
  const BOOL ok = ForEachClipRect(pco, CD_RIGHTDOWN, [&](const RECTL& c) -> BOOL {
    const LONG top = std::max(c.top, d.top), bottom = std::min(c.bottom, d.bottom);
    if (top >= bottom) return TRUE;
    for (LONG x = std::max(c.left, left); x < std::min(c.right, right); ++x) {
      Span& s = spans[x - left];
      // A pending 0 to 10 followed by 10 to 25 grows to 0 to 25; a rectangle starting at 30 would
      // draw that span first and begin a new one.
      if (s.bottom > s.top && s.bottom == top) {
        s.bottom = bottom;
        continue;
      }
      if (!flush(x, s)) return FALSE;
      s = Span{top, bottom};
    }
    return TRUE;
  });
  if (!ok) return FALSE;
  // The last span of each column is still pending after the walk.
  for (LONG x = left; x < right; ++x)
    if (!flush(x, spans[x - left])) return FALSE;
  return TRUE;
}

}  // namespace

BOOL FillComplexClip(PDEV* pdev, SURFOBJ* psoDst, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                     const RECTL* prclDst, POINTL mask, BRUSHOBJ* pbo, POINTL* pptlBrush,
                     ULONG pair) {
  Filler fill{psoDst, psoMask, pxlo, prclDst, mask, pbo, pptlBrush, pair, nullptr};
  // The pattern road has no blit mask; masked fills go through the brush routine.
  if (!psoMask && isPatBlt(pbo)) {
    fill.info = static_cast<PatBltInfo*>(EngAllocUserMem(sizeof(PatBltInfo), RENDER_POOL_TAG));
    // Without a prepared pattern the fill goes on through the brush routine, so this failure is
    // not reported.
    if (fill.info && !MakePatBltInfo(pdev, &pco->rclBounds, pbo, pair, pptlBrush, fill.info)) {
      FreePatBltInfo(pdev, fill.info);
      EngFreeUserMem(fill.info);
      fill.info = nullptr;
    }
  }
  BOOL ok = TRUE;
  Span* spans = nullptr;
  bool perRect = true;
  LONG left = 0, right = 0;
  if (pdev->device.sheetTurned) {
    left = std::max(prclDst->left, pco->rclBounds.left);
    right = std::min(prclDst->right, pco->rclBounds.right);
    // Widened to 64 bits so the subtraction cannot overflow; the limit below keeps the allocation
    // at 128 MB or less, within a ULONG.
    const int64_t columns = int64_t(right) - left;
    if (columns <= 0) {
      perRect = false;  // nothing of the target lies inside the bounds
    } else if (columns <= 0x1000000) {
      // Zeroed memory makes every span start out empty.
      spans = static_cast<Span*>(
          EngAllocMem(FL_ZERO_MEMORY, ULONG(columns * sizeof(Span)), RENDER_POOL_TAG));
    }
  }
  if (spans)
    ok = DrawSpans(pco, fill, spans, left, right);
  else if (perRect)
    // Upright pages, and turned ones without memory for the spans: rectangle by rectangle.
    ok = ForEachClipRect(pco, CD_ANY, [&](const RECTL& c) { return fill.Draw(c); });
  EngFreeMem(spans);
  if (fill.info) {
    FreePatBltInfo(pdev, fill.info);
    EngFreeUserMem(fill.info);
  }
  return ok;
}
