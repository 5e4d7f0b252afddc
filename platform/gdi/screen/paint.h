// What every drawing call of a surface DC is built from: the engine clip of
// the DC's visible pixels, the DC's brush and pen as engine objects, and
// fills and strokes through them. Figures are planned by the figure core
// (figure.h) and placed on the surface by SurfaceCanvas.
#pragma once

#include <vector>

#include "platform/eng/ddi.h"
#include "platform/gdi/figure.h"
#include "platform/gdi/screen/surface_dc.h"

namespace gdi::screen {

using Clip = EngClip;
using Brush = EngBrush;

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

// A figure's parts on the DC's surface under its binary raster mode: areas
// as region fills, polygons as the region of their pixels, outlines
// stroked with the pen.
class SurfaceCanvas : public figure::Canvas {
 public:
  explicit SurfaceCanvas(const SurfaceDc& dc) : dc_(dc) {}
  BOOL FillRects(const figure::Rects& rects, const Object& brush) override;
  BOOL FillPolygon(const figure::Points& pts, bool winding, const Object& brush) override;
  BOOL Stroke(const figure::Points& pts, bool closed, const Object& pen) override;

 private:
  const SurfaceDc& dc_;
};

// Draws a figure's plan with the DC's pen and brush.
BOOL DrawPlan(const SurfaceDc& dc, const figure::Plan& plan);

}  // namespace gdi::screen
