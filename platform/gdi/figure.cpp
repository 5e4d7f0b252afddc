/*
 * Turns a figure call into drawing in two steps. A plan function works out from the box or points,
 * the pen and the brush which pixels to fill and which path to stroke, touching no surface. Draw
 * then hands each non-empty part to a Canvas, fills before strokes, so the pen lies over the brush
 * where they meet. The remaining functions convert pens, point lists and brushes into the engine's
 * line attributes, paths and brush objects, the last two held by smart pointers that free them.
 */
#include "platform/gdi/figure.h"

#include <algorithm>
#include <cmath>

#include "platform/eng/brush.h"
#include "platform/eng/clip.h"
#include "platform/eng/objects.h"
#include "platform/eng/path.h"
#include "platform/eng/xlate.h"
#include "platform/gdi/screen.h"
#include "platform/gdi/screen/pattern.h"
#include "platform/gdi/screen/region.h"

namespace gdi {

// unique_ptr skips its deleter for a null pointer, so MakeBrush can return an empty EngBrush
// without a check here.
void EngClipDel::operator()(CLIPOBJ* p) const {
  EngDeleteClip(p);
}
void EngBrushDel::operator()(BRUSHOBJ* p) const {
  eng::DeleteBrush(p);
}
void EngPathDel::operator()(PATHOBJ* p) const {
  eng::DeletePath(p);
}

namespace figure {
namespace {

// Style runs of the dashed pens, in style units.
const FLOAT_LONG* styleRuns(int style, ULONG* count) {
  // The entries alternate drawn and blank runs, so this one draws 6 units and skips 2.
  static const FLOAT_LONG dash[] = {{.l = 6}, {.l = 2}};
  static const FLOAT_LONG dot[] = {{.l = 1}, {.l = 1}};
  static const FLOAT_LONG dashDot[] = {{.l = 3}, {.l = 1}, {.l = 1}, {.l = 1}};
  static const FLOAT_LONG dashDotDot[] = {{.l = 3}, {.l = 1}, {.l = 1},
                                          {.l = 1}, {.l = 1}, {.l = 1}};
  switch (style) {
    case PS_DASH:
      *count = 2;
      return dash;
    case PS_DOT:
      *count = 2;
      return dot;
    case PS_DASHDOT:
      *count = 4;
      return dashDot;
    case PS_DASHDOTDOT:
      *count = 6;
      return dashDotDot;
    default:
      *count = 0;
      return nullptr;
  }
}

// The pixels whose centres lie inside the ellipse that fills the box
// (right and bottom exclusive), row by row; symmetric in both directions.
Rects ellipseArea(const RECTL& r) {
  const double cx = (r.left + r.right) / 2.0, cy = (r.top + r.bottom) / 2.0;
  const double a = (r.right - r.left) / 2.0, b = (r.bottom - r.top) / 2.0;
  Rects rows;
  for (LONG y = r.top; y < r.bottom; ++y) {
    // Rows are tested at their centre, y + 0.5, scaled so that the ellipse spans -1 to 1.
    double dy = (y + 0.5 - cy) / b;
    if (dy * dy > 1) continue;
    double half = a * std::sqrt(1 - dy * dy);
    // Column x is kept when x + 0.5 lies within half of cx. In a box from 0 to 4 both ways, row 0
    // has dy -0.75 and half about 1.32, giving x0 = 1 and x1 = 3, so pixels 1 and 2.
    LONG x0 = LONG(std::ceil(cx - half - 0.5)), x1 = LONG(std::floor(cx + half - 0.5)) + 1;
    if (x1 > x0) rows.push_back(RECTL{x0, y, x1, y + 1});
  }
  return rgn::Normalize(rows);
}

}  // namespace

bool BrushPaints(const Object& brush) {
  return brush.style != int(BS_NULL);
}

bool PenDraws(const Object& pen) {
  return pen.style != PS_NULL;
}

Plan RectanglePlan(const RECTL& box, const Object& pen, const Object& brush) {
  const RECTL r = eng::Ordered(box);
  Plan p;
  const bool outlined = PenDraws(pen);
  if (BrushPaints(brush)) {
    // For a box 0,0,10,6 this gives 1,1,9,5 inside the outline, or 0,0,9,5 without one. A box two
    // pixels wide leaves nothing inside an outline, so no fill is planned.
    const RECTL fill = outlined ? RECTL{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}
                                : RECTL{r.left, r.top, r.right - 1, r.bottom - 1};
    if (!eng::RectEmpty(fill)) p.fillRects = {fill};
  }
  if (outlined && r.right > r.left && r.bottom > r.top) {
    // The path runs through pixels, so the exclusive right and bottom edges move in by one: the
    // box 0,0,10,6 has its far corner at 9,5.
    p.outline = {
        {r.left, r.top}, {r.right - 1, r.top}, {r.right - 1, r.bottom - 1}, {r.left, r.bottom - 1}};
    p.closed = true;
  }
  return p;
}

Plan EllipsePlan(const RECTL& box, const Object& pen, const Object& brush) {
  const RECTL r = eng::Ordered(box);
  Plan p;
  if (r.right - r.left < 1 || r.bottom - r.top < 1) return p;
  const Rects area = ellipseArea(r);
  if (PenDraws(pen)) p.penArea = rgn::Frame(area, pen.width, pen.width);
  // The ring must be computed first, since it is cut out of the fill here. With the null pen it is
  // empty and the brush gets the whole ellipse.
  if (BrushPaints(brush)) p.fillRects = rgn::Combine(area, p.penArea, RGN_DIFF);
  return p;
}

Plan PolygonPlan(const Points& pts, bool winding, const Object& pen, const Object& brush) {
  Plan p;
  // Two points enclose nothing but can still be outlined, hence the different minimum for each
  // part.
  if (BrushPaints(brush) && pts.size() >= 3) {
    p.fillPolygon = pts;
    p.winding = winding;
  }
  if (PenDraws(pen) && pts.size() >= 2) {
    p.outline = pts;
    p.closed = true;
  }
  return p;
}

Plan LinePlan(const Points& pts, const Object& pen) {
  Plan p;
  if (PenDraws(pen) && pts.size() >= 2) p.outline = pts;
  return p;
}

bool CheckPoints(const POINTL* apt, int cpt) {
  if (apt && cpt >= 2 && cpt <= kMaxPoints) return true;
  SetLastError(ERROR_INVALID_PARAMETER);
  return false;
}

LINEATTRS LineAttrs(const Object& pen) {
  LINEATTRS la{};
  la.iJoin = JOIN_ROUND;
  la.iEndCap = ENDCAP_ROUND;
  la.eMiterLimit = 10.0f;
  // The width is a union: geometric lines take it as a float, cosmetic ones as an integer. Widths
  // of 0 and 1 both become a one-pixel cosmetic line.
  if (pen.width > 1) {
    la.fl = LA_GEOMETRIC;
    la.elWidth.e = FLOATL(pen.width);
  } else {
    la.elWidth.l = 1;
  }
  ULONG n = 0;
  if (const FLOAT_LONG* style = styleRuns(pen.style, &n)) {
    la.fl |= LA_STYLED;
    la.cstyle = n;
    la.pstyle = const_cast<FLOAT_LONG*>(style);
  }
  return la;
}

LONG PenReach(const Object& pen) {
  // Half the width, rounded up so that odd widths are covered: 3 reaches 2 pixels.
  return pen.width > 1 ? (pen.width + 1) / 2 : 0;
}

RECTL Bounds(const Points& pts, LONG reach) {
  // The first point seeds the box, so pts must not be empty.
  RECTL b{pts[0].x, pts[0].y, pts[0].x, pts[0].y};
  for (const POINTL& p : pts) {
    b.left = std::min(b.left, p.x);
    b.top = std::min(b.top, p.y);
    b.right = std::max(b.right, p.x);
    b.bottom = std::max(b.bottom, p.y);
  }
  // The extra 1 makes the far edges exclusive: points 2,3 and 5,3 with reach 1 give 1,2,7,5.
  return RECTL{b.left - reach, b.top - reach, b.right + reach + 1, b.bottom + reach + 1};
}

EngPath MakePath(const Points& pts, POINTL shift, bool closed) {
  EngPath p(eng::CreatePath());
  // Needs at least one point; a single point yields a path with a move and no line.
  eng::PathMoveTo(p.get(), eng::Fix(pts[0].x + shift.x, pts[0].y + shift.y));
  std::vector<POINTFIX> rest;
  for (size_t i = 1; i < pts.size(); ++i)
    rest.push_back(eng::Fix(pts[i].x + shift.x, pts[i].y + shift.y));
  if (!rest.empty()) eng::PathLineTo(p.get(), rest.data(), ULONG(rest.size()));
  if (closed) eng::PathClose(p.get());
  return p;
}

EngBrush MakeBrush(SURFOBJ* pso, const Object& b, const BrushColours& c) {
  switch (UINT(b.style)) {
    case BS_NULL:
      return nullptr;
    case BS_HATCHED:
      return EngBrush(eng::CreateHatchBrush(pso, ULONG(b.hatch), c.fore, c.back));
    case BS_PATTERN: {
      const PatternBitmap* p = b.pattern.get();
      if (!p) return nullptr;
      HBITMAP hbm = EngCreateBitmap(p->size, p->stride, p->format, BMF_TOPDOWN,
                                    const_cast<BYTE*>(p->bits.data()));
      if (!hbm) return nullptr;
      SURFOBJ* so = EngLockSurface(reinterpret_cast<HSURF>(hbm));
      eng::Palette pal{};
      pal.iMode = PAL_INDEXED;
      // A pattern without its own colours takes the DC's two, with the top byte masked off to
      // leave plain RGB.
      if (p->colors.empty())
        pal.colors = {c.text & 0xFFFFFF, c.bk & 0xFFFFFF};
      else
        pal.colors = p->colors;
      // Formats up to 8 bits per pixel use the colour table. Deeper ones use the pattern's masks
      // if the first is non-zero, otherwise the format's default palette.
      const eng::Palette* use = p->format <= BMF_8BPP ? &pal : nullptr;
      if (!use && p->masks[0]) {
        pal.iMode = PAL_BITFIELDS;
        pal.flRed = p->masks[0];
        pal.flGreen = p->masks[1];
        pal.flBlue = p->masks[2];
        use = &pal;
      }
      if (!use) use = &eng::DefaultPalette(p->format);
      // The brush is created while the surface is still locked; the surface is then unlocked
      // before it is deleted.
      EngBrush out(eng::CreatePatternBrush(pso, so, use));
      EngUnlockSurface(so);
      EngDeleteSurface(reinterpret_cast<HSURF>(hbm));
      return out;
    }
    default:
      // Any style not handled above ends up solid, in the resolved index c.fore rather than the
      // brush's own COLORREF.
      return EngBrush(eng::CreateSolidBrush(pso, c.fore));
  }
}

BOOL Draw(const Plan& plan, const Object& pen, const Object& brush, Canvas& canvas) {
  BOOL ok = TRUE;
  // The call stands before && ok so that it runs even after an earlier part failed. An empty plan
  // returns TRUE.
  if (!plan.fillRects.empty()) ok = canvas.FillRects(plan.fillRects, brush) && ok;
  if (plan.fillPolygon.size() >= 3)
    ok = canvas.FillPolygon(plan.fillPolygon, plan.winding, brush) && ok;
  if (!plan.penArea.empty()) {
    // The ring is already a set of rectangles, so it is filled with a temporary solid brush in the
    // pen's colour instead of being stroked.
    Object solid{};
    solid.kind = ObjKind::Brush;
    solid.style = int(BS_SOLID);
    solid.color = pen.color;
    ok = canvas.FillRects(plan.penArea, solid) && ok;
  }
  if (plan.outline.size() >= 2) ok = canvas.Stroke(plan.outline, plan.closed, pen) && ok;
  return ok;
}

}  // namespace figure
}  // namespace gdi
