// Stroked paths of the driver-drawn pipeline: the path walk, segment
// clipping, the extra lines of 600 x 1200 mode and line adjustment, and the
// brush of the stroke.
#include "render/draw/lines.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "render/draw/clip_walk.h"
#include "render/draw/line_style.h"
#include "render/draw/realized_brush.h"
#include "render/driver/globals.h"
#include "render/geometry/translate.h"
#include "render/pdev.h"
#include "render/trace.h"

namespace {

using int128 = __int128;

// The pen's colour is set by the mix: black and white whatever the brush.
bool MixSetsColour(MIX mix) {
  return (mix & 0xFF) == R2_BLACK || (mix & 0xFF) == R2_WHITE;
}

// 28.4 fixed point to pixels, halves rounding up.
LONG FixToPixel(FIX v) {
  return ((v >> 3) + 1) >> 1;
}

RECTL Intersect(const RECTL& a, const RECTL& b) {
  return RECTL{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
               std::min(a.bottom, b.bottom)};
}

RECTL PlaneRect(const PDEV* pdev) {
  return PlaneBounds(pdev);
}

// The device pixels of a page rectangle (right and bottom exclusive): the
// corners' pixels mapped as points, so the clip covers exactly the pixels
// that the page's own pixels map to, on turned pages too.
RECTL DeviceClip(const PDEV* pdev, const RECTL& page) {
  if (page.right <= page.left || page.bottom <= page.top) return RECTL{0, 0, 0, 0};
  POINTL a{page.left, page.top}, b{page.right - 1, page.bottom - 1};
  TranslateCoordinatesForPOINTL(pdev, &a);
  TranslateCoordinatesForPOINTL(pdev, &b);
  const LONG rows = Is600x1200(pdev) ? 2 : 1;  // each page row is two device rows
  const RECTL r{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x) + 1,
                std::max(a.y, b.y) + rows};
  return Intersect(r, PlaneRect(pdev));
}

// The realised brush of the stroke: the engine's, or the PDEV's one-entry
// cache for a solid colour (the colour the mix sets, when it sets one).
RealizedBrush* StrokeBrush(PDEV* pdev, SURFOBJ* pso, BRUSHOBJ* pbo, MIX mix) {
  if (!pbo) return nullptr;
  const bool forced = MixSetsColour(mix);
  if (!forced && pbo->pvRbrush) return static_cast<RealizedBrush*>(pbo->pvRbrush);
  if (!forced && pbo->iSolidColor == 0xFFFFFFFF)
    return static_cast<RealizedBrush*>(BRUSHOBJ_pvGetRbrush(pbo));
  const ULONG e = pbo->iSolidColor & 0xFFFFFF;
  if (LONG(e) != pdev->scratch.brushCacheKey || !pdev->scratch.pBrushCache) {
    RealizeOwnBrush(pso, RBRUSH_SOLID | e);
    pdev->scratch.brushCacheKey = pdev->scratch.pBrushCache ? LONG(e) : -1;
  }
  return static_cast<RealizedBrush*>(pdev->scratch.pBrushCache);
}

// A segment with its own clip: the main line or one of its extra lines.
struct Line {
  POINTL a, b;
  RECTL clip;
};

// Moves the line by (dx, dy); the clip edges follow where they lie beyond
// limit (towards the move), so the moved line is cut like the main one.
Line Moved(const Line& l, LONG dx, LONG dy, LONG limit) {
  Line m = l;
  m.a.x += dx;
  m.b.x += dx;
  m.a.y += dy;
  m.b.y += dy;
  auto shift = [limit](LONG& edge, LONG d) {
    if (d > 0 || edge > limit) edge += d;
  };
  if (dx) shift(m.clip.left, dx), shift(m.clip.right, dx);
  if (dy) shift(m.clip.top, dy), shift(m.clip.bottom, dy);
  return m;
}

// The extra lines that thicken a segment: in 600 x 1200 mode a shallow
// line gets the row above (below on the sheet's first rows), with line
// adjustment three of them; line adjustment alone adds one row or column.
int ExtraLines(const PDEV* pdev, const Line& l, bool xMajor, Line* out) {
  const bool adjust = (pdev->dm.ex.fDriverOption & VLDRVOPT_ADJLINE) != 0;
  const bool horizontal = l.a.y == l.b.y, vertical = l.a.x == l.b.x;
  int n = 0;
  if (Is600x1200(pdev) && xMajor) {
    for (LONG k = 1; k <= (adjust ? 3 : 1); ++k)
      out[n++] = horizontal && l.a.y <= k - 1 ? Moved(l, 0, k, 0) : Moved(l, 0, -k, k - 1);
  } else if (adjust) {
    if (horizontal && l.a.y == 0)
      out[n++] = Moved(l, 0, 1, 0);
    else if (vertical && l.a.x == 0)
      out[n++] = Moved(l, 1, 0, 0);
    else if (xMajor)
      out[n++] = Moved(l, 0, -1, 0);
    else
      out[n++] = Moved(l, -1, 0, 0);
  }
  return n;
}

// Pixels per style unit: a unit is 1/25 inch along the line. In 600 x 1200
// mode rows are half as high, so dy is halved for the length.
LONG UnitPixels(const PDEV* pdev, POINTL a, POINTL b, bool xMajor) {
  const int64_t dx = int64_t(b.x) - a.x, fullDy = int64_t(b.y) - a.y;
  const int64_t dy = Is600x1200(pdev) ? fullDy / 2 : fullDy;
  const int64_t sq = dx * dx + dy * dy;
  int64_t h = std::max<int64_t>(std::llabs(dx), std::llabs(dy));
  h = std::max<int64_t>(h, int64_t(std::sqrt(double(sq))) - 1);
  while (h * h < sq) ++h;
  if (h == 0) h = 1;  // a step that halves to nothing still lies in its unit
  const int64_t major = xMajor ? dx : fullDy;
  return LONG(std::llabs(major * pdev->device.dpi / (h * 25)));
}

}  // namespace

int VyrMyLineTo_Check(const RECTL* prcl, POINTL* start, POINTL* end) {
  if (!prcl || !start || !end) return 0;
  const int64_t left = prcl->left, right = int64_t(prcl->right) - 1;
  const int64_t top = prcl->top, bottom = int64_t(prcl->bottom) - 1;
  if (left > right || top > bottom) return 0;
  int64_t x1 = start->x, y1 = start->y, x2 = end->x, y2 = end->y;

  // Along x: each end beyond an edge moves along the line to that edge.
  if ((x1 < left && x2 < left) || (x1 > right && x2 > right)) return 0;
  if (x1 != x2) {
    auto yAt = [&](int64_t e) {
      return int64_t((int128(y2) * x1 - int128(y1) * x2 + int128(e) * (y1 - y2)) / (x1 - x2));
    };
    const int64_t e1 = std::clamp(x1, left, right), e2 = std::clamp(x2, left, right);
    const int64_t ny1 = e1 != x1 ? yAt(e1) : y1, ny2 = e2 != x2 ? yAt(e2) : y2;
    x1 = e1, y1 = ny1, x2 = e2, y2 = ny2;
  }
  // Then along y, on the line through the moved ends.
  if ((y1 < top && y2 < top) || (y1 > bottom && y2 > bottom)) return 0;
  if (y1 != y2) {
    auto xAt = [&](int64_t e) {
      return int64_t((int128(x2) * y1 - int128(x1) * y2 + int128(e) * (x1 - x2)) / (y1 - y2));
    };
    const int64_t e1 = std::clamp(y1, top, bottom), e2 = std::clamp(y2, top, bottom);
    const int64_t nx1 = e1 != y1 ? xAt(e1) : x1, nx2 = e2 != y2 ? xAt(e2) : x2;
    x1 = nx1, y1 = e1, x2 = nx2, y2 = e2;
  }
  if (x1 == x2 && y1 == y2) return 0;
  *start = POINTL{LONG(x1), LONG(y1)};
  *end = POINTL{LONG(x2), LONG(y2)};
  return 1;
}

BOOL VyrMyLineTo(PDEV* pdev, SURFOBJ* pso, BRUSHOBJ* pbo, const RECTL* prclClip, POINTL start,
                 POINTL end, LINEATTRS* plineattrs, LineStyleState* style, MIX mix) {
  if (!pdev || !prclClip) return FALSE;
  if (start.x == end.x && start.y == end.y) return TRUE;
  const int64_t dx = int64_t(end.x) - start.x, dy = int64_t(end.y) - start.y;
  const int64_t q = dx ? dy / dx : 0;
  const bool xMajor = dx != 0 && (Is600x1200(pdev) ? (q >= -1 && q <= 1) : q == 0);
  const bool styled = LineIsStyled(plineattrs);
  bool reversed = false;
  if (xMajor ? start.x > end.x : start.y > end.y) {
    std::swap(start, end);
    reversed = styled;  // the style still runs in path order
  }
  Line main{start, end, Intersect(*prclClip, PlaneRect(pdev))};
  if (!VyrMyLineTo_Check(&main.clip, &main.a, &main.b)) return TRUE;
  const bool horizontal = !styled && main.a.y == main.b.y;
  const bool vertical = !styled && main.a.x == main.b.x;

  Line extra[3];
  int nExtra = ExtraLines(pdev, main, xMajor, extra);
  int kept = 0;
  for (int i = 0; i < nExtra; ++i) {
    extra[i].clip = Intersect(extra[i].clip, PlaneRect(pdev));
    if (VyrMyLineTo_Check(&extra[i].clip, &extra[i].a, &extra[i].b)) extra[kept++] = extra[i];
  }

  RealizedBrush* rb = StrokeBrush(pdev, pso, pbo, mix);
  if (!rb) {
    TraceFailed("DrvRealizeBrush");
    return FALSE;
  }
  pdev->sheet.planesTouched |= rb->flPlanes;
  // An operation that inks where neither pen nor page has ink reaches every plane.
  if ((mix & 0xFFFF) != 0x0909 && !MixSetsColour(mix) && (LineInkTable(mix) & 1))
    pdev->sheet.planesTouched |= PLANE_C | PLANE_M | PLANE_Y | PLANE_K;

  LineStyleState st{};
  if (style) {
    if (styled)
      style->unitPixels =
          (plineattrs->fl & LA_ALTERNATE) ? 1 : UnitPixels(pdev, main.a, main.b, xMajor);
    st = *style;
  }
  DbgPrintMask(DEBUG_FLOW, "    EngLineTo : (X1,Y1)=(%d,%d), (X2,Y2)=(%d,%d)\n", int(main.a.x),
               int(main.a.y), int(main.b.x), int(main.b.y));
  BOOL result = VyrMyLineTo_Draw(pdev, main.a, main.b, rb, xMajor, vertical, horizontal, reversed,
                                 plineattrs, style, mix);
  for (int i = 0; i < kept; ++i) {
    LineStyleState copy = st;  // each extra line repeats the main line's style
    result = VyrMyLineTo_Draw(pdev, extra[i].a, extra[i].b, rb, xMajor,
                              !styled && extra[i].a.x == extra[i].b.x,
                              !styled && extra[i].a.y == extra[i].b.y, reversed, plineattrs,
                              style ? &copy : nullptr, mix);
  }
  return result;
}

BOOL VyrMyLineToComplexClip(PDEV* pdev, SURFOBJ* pso, CLIPOBJ* pco, BRUSHOBJ* pbo,
                            RECTL* prclScratch, POINTL start, POINTL end, LINEATTRS* plineattrs,
                            LineStyleState* style, MIX mix) {
  if (!pdev || !pco) return FALSE;
  RECTL scratch{};
  if (!prclScratch) prclScratch = &scratch;
  const RECTL bounds = pco->rclBounds;
  const bool ok = WalkClipRects(pco, CD_ANY, [&](const RECTL& r) {
    if (r.left > bounds.right || r.right < bounds.left || r.top > bounds.bottom ||
        r.bottom < bounds.top)
      return true;
    *prclScratch = DeviceClip(pdev, Intersect(r, bounds));
    return VyrMyLineTo(pdev, pso, pbo, prclScratch, start, end, plineattrs, style, mix) != FALSE;
  });
  return ok ? TRUE : FALSE;
}

BOOL RasStrokePath3(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pbo,
                    POINTL* pptlBrushOrg, LINEATTRS* plineattrs, MIX mix) {
  if (!pbo || !pso) return FALSE;
  DbgPrintMask(DEBUG_FLOW,
               "    DrvStrokePath : pbo->iSoildColor = 0x%x, pvRbrush = 0x%x, mix = 0x%x\n",
               unsigned(pbo->iSolidColor), unsigned(reinterpret_cast<uintptr_t>(pbo->pvRbrush)),
               unsigned(mix));
  if ((mix & 0xFF) == R2_NOP) return TRUE;
  const ULONG savedColour = pbo->iSolidColor;
  if ((mix & 0xFF) == R2_BLACK) pbo->iSolidColor = 0;
  if ((mix & 0xFF) == R2_WHITE) pbo->iSolidColor = 0xFFFFFF;

  BOOL result = TRUE;
  PDEV* pdev = ValidPdev(pso);
  if (pso->iType != STYPE_DEVICE) {
    DbgPrintMask(DEBUG_BLT, "    DrvStrokePath: DrvStrokePath EngStrokePath\n");
    result = EngStrokePath(pso, ppo, pco, pxo, pbo, pptlBrushOrg, plineattrs, mix);
  } else if (!pdev || !ppo) {
    result = FALSE;
  } else {
    const bool complex = pco && pco->iDComplexity == DC_COMPLEX;
    const RECTL page{0, 0, pso->sizlBitmap.cx, pso->sizlBitmap.cy};
    const RECTL clip =
        DeviceClip(pdev, pco && pco->iDComplexity != DC_TRIVIAL ? pco->rclBounds : page);
    LineStyleState style{0, LineIsStyled(plineattrs) ? LineStyleElement(plineattrs, 0) : 0, 0, 0};
    auto segment = [&](POINTL a, POINTL b) {
      RECTL scratch;
      return complex ? VyrMyLineToComplexClip(pdev, pso, pco, pbo, &scratch, a, b, plineattrs,
                                              &style, mix)
                     : VyrMyLineTo(pdev, pso, pbo, &clip, a, b, plineattrs, &style, mix);
    };
    PATHOBJ_vEnumStart(ppo);
    POINTL current{}, subpathStart{};
    bool newSubpath = true;
    BOOL more;
    do {
      PATHDATA pd{};
      more = PATHOBJ_bEnum(ppo, &pd);
      if (!pd.pptfx || pd.count == 0) continue;
      for (ULONG i = 0; i < pd.count && result; ++i) {
        POINTL p{FixToPixel(pd.pptfx[i].x), FixToPixel(pd.pptfx[i].y)};
        TranslateCoordinatesForPOINTL(pdev, &p);
        if (i == 0 && (newSubpath || (pd.flags & PD_BEGINSUBPATH)))
          subpathStart = p;
        else
          result = segment(current, p);
        current = p;
      }
      if (result && (pd.flags & PD_CLOSEFIGURE)) result = segment(subpathStart, current);
      newSubpath = (pd.flags & PD_ENDSUBPATH) != 0;
    } while (more && result);
  }
  pbo->iSolidColor = savedColour;
  return result;
}
