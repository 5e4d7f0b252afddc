// Clip regions behind CLIPOBJ: a rectangle, or a region of disjoint
// rectangles, with the enumeration state of CLIPOBJ_bEnum.
#pragma once

#include <vector>

#include "platform/eng/ddi.h"

namespace eng {

// A clip of the given rectangles (disjoint; empty ones are dropped):
// DC_TRIVIAL for none, DC_RECT for one, else DC_COMPLEX. Free with EngDeleteClip.
CLIPOBJ* CreateRegionClip(const RECTL* rects, size_t count, bool trivial = false);
// The rectangles a drawing call may touch within bounds: the clip's
// rectangles (each cut to its rclBounds) intersected with bounds.
std::vector<RECTL> ClipRectangles(const CLIPOBJ* pco, const RECTL& bounds);

inline bool RectEmpty(const RECTL& r) {
  return r.right <= r.left || r.bottom <= r.top;
}
inline RECTL Intersect(const RECTL& a, const RECTL& b) {
  RECTL r{a.left > b.left ? a.left : b.left, a.top > b.top ? a.top : b.top,
          a.right < b.right ? a.right : b.right, a.bottom < b.bottom ? a.bottom : b.bottom};
  if (RectEmpty(r)) r = RECTL{r.left, r.top, r.left, r.top};
  return r;
}
inline RECTL Ordered(const RECTL& r) {
  return RECTL{r.left < r.right ? r.left : r.right, r.top < r.bottom ? r.top : r.bottom,
               r.left < r.right ? r.right : r.left, r.top < r.bottom ? r.bottom : r.top};
}

}  // namespace eng
