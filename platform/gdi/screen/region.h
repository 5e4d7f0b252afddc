// Region algebra on disjoint rectangles kept in horizontal bands: the form
// behind HRGN objects and the clip of surface DCs.
#pragma once

#include <vector>

#include "platform/win/types.h"

namespace gdi::rgn {

using Rects = std::vector<RECTL>;

// The rectangles of any set of rectangles (which may overlap), as disjoint
// bands sorted by top then left, vertically adjacent equal bands merged.
Rects Normalize(const Rects& in);
// One of RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF of two normalized regions.
Rects Combine(const Rects& a, const Rects& b, int mode);
Rects Offset(const Rects& a, LONG dx, LONG dy);
RECTL Bounds(const Rects& a);
bool Contains(const Rects& a, LONG x, LONG y);
// NULLREGION, SIMPLEREGION or COMPLEXREGION.
int Kind(const Rects& a);
// The pixels whose centres lie inside the polygon, by the fill rule.
Rects Polygon(const POINTL* pts, size_t count, bool winding);
// The region less its erosion by a w x h box: a frame w wide, h high.
Rects Frame(const Rects& a, LONG w, LONG h);

}  // namespace gdi::rgn
