// Engine objects for surface DCs and the fills and strokes built on them.
#include "platform/gdi/screen/paint.h"

#include "platform/eng/blt.h"
#include "platform/eng/brush.h"
#include "platform/eng/clip.h"
#include "platform/eng/dispatch.h"
#include "platform/gdi/dc.h"

namespace gdi::screen {
namespace {

Clip clipOf(const rgn::Rects& rects, const RECTL& bounds) {
  rgn::Rects cut = rgn::Combine(rects, {bounds}, RGN_AND);
  if (cut.empty()) return nullptr;
  return Clip(eng::CreateRegionClip(cut.data(), cut.size()));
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
  return figure::MakeBrush(
      dc.pso, b,
      figure::BrushColours{ColorIndex(dc, b.color), ColorIndex(dc, dc.st.bkColor),
                           Resolve(dc, dc.st.textColor), Resolve(dc, dc.st.bkColor)});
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

BOOL SurfaceCanvas::FillRects(const figure::Rects& rects, const Object& brush) {
  return FillArea(dc_, rects, brush, BrushRop(dc_));
}

BOOL SurfaceCanvas::FillPolygon(const figure::Points& pts, bool winding, const Object& brush) {
  // The pixels whose centres lie inside, filled as a region.
  return FillArea(dc_, rgn::Polygon(pts.data(), pts.size(), winding), brush, BrushRop(dc_));
}

BOOL SurfaceCanvas::Stroke(const figure::Points& pts, bool closed, const Object& pen) {
  Clip clip = MakeClip(dc_, ToSurface(dc_, figure::Bounds(pts, figure::PenReach(pen))));
  if (!clip) return TRUE;
  EngPath path = figure::MakePath(pts, dc_.origin, closed);
  Brush brush = MakeSolid(dc_, pen.color);
  LINEATTRS la = figure::LineAttrs(pen);
  POINTL org = BrushOrigin(dc_);
  MIX mix = MIX(dc_.st.rop2) | MIX(dc_.st.rop2) << 8;
  return eng::StrokePath(dc_.pso, path.get(), clip.get(), nullptr, brush.get(), &org, &la, mix);
}

BOOL DrawPlan(const SurfaceDc& dc, const figure::Plan& plan) {
  SurfaceCanvas canvas(dc);
  return figure::Draw(plan, dc.st.pen.obj, dc.st.brush.obj, canvas);
}

}  // namespace gdi::screen
