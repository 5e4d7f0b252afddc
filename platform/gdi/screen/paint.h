// What every drawing call of a surface DC is built from: the engine clip of
// the DC's visible pixels, the DC's brush and pen as engine objects, and
// fills and strokes through them.
#pragma once

#include <memory>
#include <vector>

#include "platform/eng/ddi.h"
#include "platform/gdi/screen/surface_dc.h"

namespace gdi::screen {

struct ClipDel {
  void operator()(CLIPOBJ* p) const;
};
struct BrushDel {
  void operator()(BRUSHOBJ* p) const;
};
using Clip = std::unique_ptr<CLIPOBJ, ClipDel>;
using Brush = std::unique_ptr<BRUSHOBJ, BrushDel>;

// The clip of a call that touches at most bounds (surface coordinates);
// NULL when none of it is visible.
Clip MakeClip(const SurfaceDc& dc, const RECTL& bounds);
// The same, further limited to the rectangles (surface coordinates).
Clip MakeClipWithin(const SurfaceDc& dc, const rgn::Rects& within);
// The brush as an engine brush for the DC's surface; NULL for the null brush.
Brush MakeBrush(const SurfaceDc& dc, const Object& brush);
Brush MakeSolid(const SurfaceDc& dc, COLORREF color);
// Where brush patterns start, on the surface.
POINTL BrushOrigin(const SurfaceDc& dc);
RECTL ToSurface(const SurfaceDc& dc, const RECTL& r);
// The ROP4 of a brush fill under the DC's binary raster mode.
ROP4 BrushRop(const SurfaceDc& dc);

// Fills rectangles (device coordinates) with a brush under a ROP4 that uses
// no source; TRUE for the null brush.
BOOL FillArea(const SurfaceDc& dc, const rgn::Rects& rects, const Object& brush, ROP4 rop4);
// Outlines the points with the DC's pen (closed: back to the first).
BOOL StrokePoints(const SurfaceDc& dc, const std::vector<POINTL>& pts, bool closed);
// Fills the polygon with the DC's brush by the fill rule.
BOOL FillPoints(const SurfaceDc& dc, const std::vector<POINTL>& pts, bool winding);

}  // namespace gdi::screen
