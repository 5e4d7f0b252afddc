// The byte-wise ink counts agree with reading the planes pixel by pixel.
#include "tools/jobfile/plane_ink.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace vl::jobfile {
namespace {

// A plane with every bit of its rows set from a hash, the padding past the
// width included, which must read as blank.
PlaneBits Noise(uint32_t width, uint32_t height, uint32_t bytesPerLine, uint32_t seed,
                int density) {
  // The same arguments give the same plane. density is the percentage of bits set, roughly: a bit
  // is set when its hash modulo 100 falls below it, so 0 leaves the plane blank. At 101 pixels in
  // 13 bytes, 3 bits of each row are padding.
  PlaneBits p;
  p.width = width, p.height = height, p.bytesPerLine = bytesPerLine;
  p.bits.assign(size_t(height) * bytesPerLine, 0);
  for (size_t i = 0; i < p.bits.size() * 8; ++i) {
    uint32_t h = uint32_t(i) * 2654435761u ^ seed;
    h ^= h >> 15, h *= 2246822519u, h ^= h >> 13;
    // The leftmost pixel of a byte is its highest bit.
    if (int(h % 100) < density) p.bits[i / 8] |= uint8_t(0x80 >> (i % 8));
  }
  return p;
}

// The order of the tests matters: null first, then the range, and ink() only for a pixel the plane
// has.
bool InkOrBlank(const PlaneBits* p, uint32_t x, uint32_t y) {
  return p && x < p->width && y < p->height && p->ink(x, y);
}

// The plain reading the fast counts are held against. Right and bottom are exclusive, in the area
// and in the box: one inked pixel at (9, 2) gives sumX 9 and the box 9, 2, 10, 3.
InkStats Slow(const PlaneBits* a, const PlaneBits* b, PixelRect r) {
  InkStats s;
  uint32_t l = UINT32_MAX, t = UINT32_MAX, rt = 0, bo = 0;
  for (uint32_t y = r.top; y < r.bottom; ++y)
    for (uint32_t x = r.left; x < r.right; ++x)
      if (InkOrBlank(a, x, y) || InkOrBlank(b, x, y)) {
        ++s.count, s.sumX += x;
        l = std::min(l, x), t = std::min(t, y), rt = std::max(rt, x + 1), bo = std::max(bo, y + 1);
      }
  // Without ink the start values must not get out as a box.
  if (s.count) s.box = PixelRect{l, t, rt, bo};
  return s;
}

void ExpectSame(const InkStats& got, const InkStats& want) {
  EXPECT_EQ(got.count, want.count);
  EXPECT_EQ(got.sumX, want.sumX);
  EXPECT_EQ(got.box.left, want.box.left);
  EXPECT_EQ(got.box.top, want.box.top);
  EXPECT_EQ(got.box.right, want.box.right);
  EXPECT_EQ(got.box.bottom, want.box.bottom);
}

TEST(PlaneInk, MatchesPixelByPixelReading) {
  struct Case {
    const char* what;
    uint32_t width, height, bytesPerLine;
    int density;
    // Left, top, right, bottom. The area from 13 to 171 starts at bit 5 of byte 1 and ends after
    // bit 2 of byte 21, so both end bytes count in part.
    PixelRect area;
  } cases[] = {
      {"whole plane, odd width", 101, 9, 13, 30, {0, 0, 101, 9}},
      {"rows wider than the width", 77, 5, 16, 50, {0, 0, 77, 5}},
      {"area past the plane is clipped", 64, 4, 8, 20, {3, 1, 500, 400}},
      {"area inside one byte", 64, 4, 8, 60, {9, 0, 14, 4}},
      {"area starting and ending mid-byte", 200, 6, 25, 10, {13, 2, 171, 5}},
      {"sparse ink, long blank runs", 1000, 20, 125, 1, {0, 0, 1000, 20}},
      {"blank plane", 130, 7, 17, 0, {0, 0, 130, 7}},
      {"empty area", 64, 4, 8, 50, {10, 2, 10, 4}},
      {"area wholly outside", 64, 4, 8, 50, {70, 0, 90, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const PlaneBits p = Noise(c.width, c.height, c.bytesPerLine, 7, c.density);
    ExpectSame(inkIn(p, c.area), Slow(&p, nullptr, c.area));
  }
}

TEST(PlaneInk, EitherPlaneCountsEachPixelOnce) {
  const PlaneBits a = Noise(150, 12, 19, 1, 25), b = Noise(150, 12, 19, 2, 25);
  // Right of column 90 and below row 7 this plane has nothing to read, and only the other plane's
  // ink may count.
  const PlaneBits narrow = Noise(90, 7, 12, 3, 40);  // smaller than the area
  for (const PixelRect r : {PixelRect{0, 0, 150, 12}, PixelRect{5, 3, 141, 11}}) {
    ExpectSame(inkInEither(&a, &b, r), Slow(&a, &b, r));
    ExpectSame(inkInEither(&a, &narrow, r), Slow(&a, &narrow, r));
    ExpectSame(inkInEither(nullptr, &b, r), Slow(nullptr, &b, r));
  }
  EXPECT_EQ(inkInEither(nullptr, nullptr, PixelRect{0, 0, 10, 10}).count, 0u);
  // Ink on both planes at one pixel counts once.
  EXPECT_EQ(inkInEither(&a, &a, wholePlane(a)).count, inkIn(a, wholePlane(a)).count);
}

}  // namespace
}  // namespace vl::jobfile
