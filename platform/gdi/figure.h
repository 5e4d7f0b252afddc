// Figures as every kind of DC draws them. A call becomes a plan (what the
// brush fills and what the pen strokes, by the rules the system documents
// for Rectangle, Ellipse, Polygon and lines) and the plan is drawn through
// the DC's back end, which only places the parts on its surface. The pen's
// line attributes and reach, the figure's path and bounds and the DC's
// brush as an engine brush are made here for both back ends too.
#pragma once

#include <memory>
#include <vector>

#include "platform/eng/ddi.h"
#include "platform/gdi/dc.h"

namespace gdi {

struct EngClipDel {
  void operator()(CLIPOBJ* p) const;
};
struct EngBrushDel {
  void operator()(BRUSHOBJ* p) const;
};
struct EngPathDel {
  void operator()(PATHOBJ* p) const;
};
using EngClip = std::unique_ptr<CLIPOBJ, EngClipDel>;
using EngBrush = std::unique_ptr<BRUSHOBJ, EngBrushDel>;
using EngPath = std::unique_ptr<PATHOBJ, EngPathDel>;

namespace figure {

using Points = std::vector<POINTL>;
using Rects = std::vector<RECTL>;

// Polygons and polylines take at most this many points.
inline constexpr int kMaxPoints = 0x100000;

// Whether the brush fills (every style but BS_NULL) and the pen draws
// (every style but PS_NULL).
bool BrushPaints(const Object& brush);
bool PenDraws(const Object& pen);

// What a figure draws, in the DC's coordinates, in this order: the brush's
// rectangles (disjoint) or polygon (by the fill rule), then the pen's area
// (in the pen's colour) and the outline the pen strokes.
struct Plan {
  Rects fillRects;
  Points fillPolygon;
  bool winding = false;
  Rects penArea;
  Points outline;
  bool closed = false;
};

// A rectangle, right and bottom exclusive: the pen on its outer pixels, the
// brush inside them; with the null pen the brush covers the rectangle less
// its right column and bottom row.
Plan RectanglePlan(const RECTL& r, const Object& pen, const Object& brush);
// The ellipse that fills the box: the brush on the pixels whose centres lie
// inside it, the pen on its outer ring as wide as the pen.
Plan EllipsePlan(const RECTL& box, const Object& pen, const Object& brush);
// A closed polygon, filled by the fill rule (from three points) and outlined.
Plan PolygonPlan(const Points& pts, bool winding, const Object& pen, const Object& brush);
// Connected lines through the points, the last point left out.
Plan LinePlan(const Points& pts, const Object& pen);

// FALSE with ERROR_INVALID_PARAMETER unless apt holds 2 to kMaxPoints points.
bool CheckPoints(const POINTL* apt, int cpt);

// The pen's line attributes: round joins and ends, geometric from a width
// of 2, styled for the dashed styles (the style runs are static).
LINEATTRS LineAttrs(const Object& pen);
// Pixels a stroke of the pen reaches beyond its path.
LONG PenReach(const Object& pen);
// The pixels the points may touch with the reach (right and bottom exclusive).
RECTL Bounds(const Points& pts, LONG reach);
// The path through the points moved by shift, closed or open.
EngPath MakePath(const Points& pts, POINTL shift, bool closed);

// The colours a brush is realised with, as the DC resolves them: its own and
// the background as indexes of the surface's format (hatch lines and gaps),
// the text and background colours of a monochrome pattern's 0 and 1 bits.
struct BrushColours {
  ULONG fore, back;
  COLORREF text, bk;
};
// The brush as an engine brush for the surface; NULL for the null brush.
EngBrush MakeBrush(SURFOBJ* pso, const Object& brush, const BrushColours& colours);

// A DC's back end: places the parts of a plan on its surface.
class Canvas {
 public:
  virtual ~Canvas() = default;
  virtual BOOL FillRects(const Rects& rects, const Object& brush) = 0;
  virtual BOOL FillPolygon(const Points& pts, bool winding, const Object& brush) = 0;
  virtual BOOL Stroke(const Points& pts, bool closed, const Object& pen) = 0;
};
// Draws every part of the plan, the brush's before the pen's; FALSE when a
// part failed (the others are drawn still).
BOOL Draw(const Plan& plan, const Object& pen, const Object& brush, Canvas& canvas);

}  // namespace figure
}  // namespace gdi
