// Paths behind PATHOBJ: subpaths of lines and Bezier curves in 28.4 fixed
// point, enumerated in PATHDATA batches; flattening, and the pixel region
// a path fills.
#pragma once

#include <vector>

#include "platform/eng/ddi.h"

namespace eng {

// Free with DeletePath. maxBatch limits the points of one PATHDATA record.
PATHOBJ* CreatePath(ULONG maxBatch = 64);
void DeletePath(PATHOBJ* ppo);
void PathMoveTo(PATHOBJ* ppo, POINTFIX pt);
void PathLineTo(PATHOBJ* ppo, const POINTFIX* pts, ULONG count);
// count is a multiple of 3: two control points and an end point per curve.
void PathBezierTo(PATHOBJ* ppo, const POINTFIX* pts, ULONG count);
void PathClose(PATHOBJ* ppo);
inline POINTFIX Fix(LONG x, LONG y) {
  return POINTFIX{x * 16, y * 16};
}

// A flattened subpath: its points (28.4) and whether it is closed.
struct Polyline {
  std::vector<POINTFIX> pts;
  bool closed = false;
  bool resetStyle = true;
};
// The path as the records of PATHOBJ_bEnum give it, curves flattened into
// lines within a quarter pixel.
std::vector<Polyline> Flatten(PATHOBJ* ppo);
// The pixels whose centres lie inside the closed polygons (alternate or
// winding rule), as one-row rectangles.
std::vector<RECTL> PolygonRegion(const std::vector<Polyline>& polys, bool winding);
// A geometric line wider than one pixel.
bool IsWideLine(const LINEATTRS* la);
// The region a wide stroke covers (dashed by its style, which it updates).
std::vector<RECTL> WideStrokeRegion(PATHOBJ* ppo, LINEATTRS* la);
// The region a fill of the path covers (FP_WINDINGMODE or alternate).
std::vector<RECTL> PathRegion(PATHOBJ* ppo, FLONG flOptions);

}  // namespace eng
