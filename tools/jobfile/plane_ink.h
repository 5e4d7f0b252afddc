// Counting and locating the ink of decoded planes a byte at a time, skipping
// blank bytes, for checks that walk whole pages.
#pragma once

#include <cstdint>

#include "tools/jobfile/plane_decoder.h"

namespace vl::jobfile {

// Plane pixels [left, right) x [top, bottom).
struct PixelRect {
  uint32_t left = 0, top = 0, right = 0, bottom = 0;
};

// The ink found in a rectangle: its pixel count, its bounding box (all zero
// when there is none) and the sum of the inked pixels' x.
struct InkStats {
  uint64_t count = 0;
  PixelRect box;
  uint64_t sumX = 0;
};

// The ink of `plane` in `area`, clipped to the plane.
InkStats inkIn(const PlaneBits& plane, PixelRect area);

// The pixels of `area` inked on either plane (either may be nullptr); a
// pixel past a plane's own size is blank on it.
InkStats inkInEither(const PlaneBits* a, const PlaneBits* b, PixelRect area);

// The whole plane.
inline PixelRect wholePlane(const PlaneBits& plane) {
  return PixelRect{0, 0, plane.width, plane.height};
}

}  // namespace vl::jobfile
