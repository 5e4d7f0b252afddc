// Engine objects for surface DCs and the fills and strokes built on them.
#include "platform/gdi/screen/paint.h"

#include <algorithm>

#include "platform/eng/blt.h"
#include "platform/eng/brush.h"
#include "platform/eng/clip.h"
#include "platform/eng/dispatch.h"
#include "platform/eng/path.h"
#include "platform/eng/xlate.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/screen/pattern.h"

namespace gdi::screen {

void ClipDel::operator()(CLIPOBJ* p) const {
  EngDeleteClip(p);
}
void BrushDel::operator()(BRUSHOBJ* p) const {
  eng::DeleteBrush(p);
}

namespace {

Clip clipOf(const rgn::Rects& rects, const RECTL& bounds) {
  rgn::Rects cut = rgn::Combine(rects, {bounds}, RGN_AND);
  if (cut.empty()) return nullptr;
  return Clip(eng::CreateRegionClip(cut.data(), cut.size()));
}

PATHOBJ* makePath(const std::vector<POINTL>& pts, POINTL origin, bool closed) {
  PATHOBJ* p = eng::CreatePath();
  eng::PathMoveTo(p, eng::Fix(pts[0].x + origin.x, pts[0].y + origin.y));
  std::vector<POINTFIX> rest;
  for (size_t i = 1; i < pts.size(); ++i)
    rest.push_back(eng::Fix(pts[i].x + origin.x, pts[i].y + origin.y));
  if (!rest.empty()) eng::PathLineTo(p, rest.data(), ULONG(rest.size()));
  if (closed) eng::PathClose(p);
  return p;
}

RECTL pointBounds(const std::vector<POINTL>& pts, LONG reach) {
  RECTL b{pts[0].x, pts[0].y, pts[0].x, pts[0].y};
  for (const POINTL& p : pts) {
    b.left = std::min(b.left, p.x);
    b.top = std::min(b.top, p.y);
    b.right = std::max(b.right, p.x);
    b.bottom = std::max(b.bottom, p.y);
  }
  return RECTL{b.left - reach, b.top - reach, b.right + reach + 1, b.bottom + reach + 1};
}

}  // namespace

Clip MakeClip(const SurfaceDc& dc, const RECTL& bounds) {
  return clipOf(ClipRects(dc), bounds);
}

Clip MakeClipWithin(const SurfaceDc& dc, const rgn::Rects& within) {
  rgn::Rects r = rgn::Combine(ClipRects(dc), within, RGN_AND);
  if (r.empty()) return nullptr;
  return Clip(eng::CreateRegionClip(r.data(), r.size()));
}

RECTL ToSurface(const SurfaceDc& dc, const RECTL& r) {
  return RECTL{r.left + dc.origin.x, r.top + dc.origin.y, r.right + dc.origin.x,
               r.bottom + dc.origin.y};
}

POINTL BrushOrigin(const SurfaceDc& dc) {
  return POINTL{dc.origin.x + dc.st.brushOrg.x, dc.origin.y + dc.st.brushOrg.y};
}

ROP4 BrushRop(const SurfaceDc& dc) {
  return eng::MixToRop4(MIX(dc.st.rop2));
}

Brush MakeSolid(const SurfaceDc& dc, COLORREF color) {
  return Brush(eng::CreateSolidBrush(dc.pso, ColorIndex(dc, color)));
}

Brush MakeBrush(const SurfaceDc& dc, const Object& b) {
  switch (UINT(b.style)) {
    case BS_NULL:
      return nullptr;
    case BS_HATCHED:
      return Brush(eng::CreateHatchBrush(dc.pso, ULONG(b.hatch), ColorIndex(dc, b.color),
                                         ColorIndex(dc, dc.st.bkColor)));
    case BS_PATTERN: {
      const PatternBitmap* p = b.pattern.get();
      if (!p) return nullptr;
      HBITMAP hbm = EngCreateBitmap(p->size, p->stride, p->format, BMF_TOPDOWN,
                                    const_cast<BYTE*>(p->bits.data()));
      if (!hbm) return nullptr;
      SURFOBJ* so = EngLockSurface(reinterpret_cast<HSURF>(hbm));
      eng::Palette pal{};
      pal.iMode = PAL_INDEXED;
      if (p->colors.empty())
        pal.colors = {Resolve(dc, dc.st.textColor), Resolve(dc, dc.st.bkColor)};
      else
        pal.colors = p->colors;
      const eng::Palette* use = p->format <= BMF_8BPP ? &pal : nullptr;
      if (!use && p->masks[0]) {
        pal.iMode = PAL_BITFIELDS;
        pal.flRed = p->masks[0];
        pal.flGreen = p->masks[1];
        pal.flBlue = p->masks[2];
        use = &pal;
      }
      if (!use) use = &eng::DefaultPalette(p->format);
      Brush out(eng::CreatePatternBrush(dc.pso, so, use));
      EngUnlockSurface(so);
      EngDeleteSurface(reinterpret_cast<HSURF>(hbm));
      return out;
    }
    default:
      return MakeSolid(dc, b.color);
  }
}

BOOL FillArea(const SurfaceDc& dc, const rgn::Rects& rects, const Object& brush, ROP4 rop4) {
  Brush b = MakeBrush(dc, brush);
  if (!b && eng::RopUsesPattern(rop4 & 0xFF)) return TRUE;
  rgn::Rects surf = rgn::Offset(rects, dc.origin.x, dc.origin.y);
  Clip clip = MakeClipWithin(dc, surf);
  if (!clip) return TRUE;
  POINTL org = BrushOrigin(dc);
  RECTL bounds = clip->rclBounds;
  return eng::BitBlt(dc.pso, nullptr, nullptr, clip.get(), nullptr, &bounds, nullptr, nullptr,
                     b.get(), &org, rop4);
}

BOOL StrokePoints(const SurfaceDc& dc, const std::vector<POINTL>& pts, bool closed) {
  const Object& pen = dc.st.pen.obj;
  if (pen.style == PS_NULL || pts.size() < 2) return TRUE;
  LONG reach = pen.width > 1 ? (pen.width + 1) / 2 : 0;
  Clip clip = MakeClip(dc, ToSurface(dc, pointBounds(pts, reach)));
  if (!clip) return TRUE;
  PATHOBJ* path = makePath(pts, dc.origin, closed);
  Brush brush = MakeSolid(dc, pen.color);
  LINEATTRS la{};
  la.iJoin = JOIN_ROUND;
  la.iEndCap = ENDCAP_ROUND;
  la.eMiterLimit = 10.0f;
  if (pen.width > 1) {
    la.fl = LA_GEOMETRIC;
    la.elWidth.e = FLOATL(pen.width);
  } else {
    la.elWidth.l = 1;
  }
  ULONG n = 0;
  if (const FLOAT_LONG* style = gdi::penStyle(pen.style, &n)) {
    la.fl |= LA_STYLED;
    la.cstyle = n;
    la.pstyle = const_cast<FLOAT_LONG*>(style);
  }
  POINTL org = BrushOrigin(dc);
  MIX mix = MIX(dc.st.rop2) | MIX(dc.st.rop2) << 8;
  BOOL ok = eng::StrokePath(dc.pso, path, clip.get(), nullptr, brush.get(), &org, &la, mix);
  eng::DeletePath(path);
  return ok;
}

BOOL FillPoints(const SurfaceDc& dc, const std::vector<POINTL>& pts, bool winding) {
  if (dc.st.brush.obj.style == int(BS_NULL) || pts.size() < 3) return TRUE;
  // The pixels whose centres lie inside, filled as a region.
  rgn::Rects area = rgn::Polygon(pts.data(), pts.size(), winding);
  return FillArea(dc, area, dc.st.brush.obj, BrushRop(dc));
}

}  // namespace gdi::screen
