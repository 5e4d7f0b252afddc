#include "tools/jobfile/plane_ink.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace vl::jobfile {
namespace {

// The byte of `p` holding pixels 8*i .. 8*i+7 of row y, with pixels past the
// plane's width or rows past its bits cleared.
uint8_t byteAt(const PlaneBits& p, uint32_t y, uint32_t i) {
  if (y >= p.height || uint64_t(i) * 8 >= p.width) return 0;
  const size_t at = size_t(y) * p.bytesPerLine + i;
  if (i >= p.bytesPerLine || at >= p.bits.size()) return 0;
  uint8_t v = p.bits[at];
  const uint32_t past = p.width - i * 8;
  if (past < 8) v &= uint8_t(0xFF00u >> past);
  return v;
}

// Whether the bytes [i0, i1) of row y hold no ink on p, read eight at a time
// where the row is inside the plane.
bool blankRun(const PlaneBits* p, uint32_t y, uint32_t i0, uint32_t i1) {
  if (!p || y >= p->height) return true;
  const uint32_t full = std::min(p->bytesPerLine, p->width / 8);  // bytes wholly inside
  const size_t row = size_t(y) * p->bytesPerLine;
  if (row + full > p->bits.size()) return false;  // let the careful path decide
  const uint32_t end = std::min(i1, full);
  uint32_t i = i0;
  const uint8_t* bits = p->bits.data() + row;
  for (; i + 8 <= end; i += 8) {
    uint64_t w;
    std::memcpy(&w, bits + i, sizeof w);
    if (w) return false;
  }
  for (; i < end; ++i)
    if (bits[i]) return false;
  for (; i < i1; ++i)
    if (byteAt(*p, y, i)) return false;
  return true;
}

}  // namespace

InkStats inkInEither(const PlaneBits* a, const PlaneBits* b, PixelRect area) {
  InkStats s;
  uint32_t width = 0, height = 0;
  for (const PlaneBits* p : {a, b})
    if (p) width = std::max(width, p->width), height = std::max(height, p->height);
  const uint32_t x0 = area.left, x1 = std::min(area.right, width);
  const uint32_t y0 = area.top, y1 = std::min(area.bottom, height);
  if (x0 >= x1 || y0 >= y1) return s;
  const uint32_t i0 = x0 / 8, i1 = (x1 + 7) / 8;
  uint32_t left = UINT32_MAX, right = 0, top = UINT32_MAX, bottom = 0;
  for (uint32_t y = y0; y < y1; ++y) {
    // Whole blank rows cost one pass over the words.
    if (blankRun(a, y, i0, i1) && blankRun(b, y, i0, i1)) continue;
    bool rowInk = false;
    for (uint32_t i = i0; i < i1; ++i) {
      uint8_t v = uint8_t((a ? byteAt(*a, y, i) : 0) | (b ? byteAt(*b, y, i) : 0));
      if (!v) continue;
      if (i == i0) v &= uint8_t(0xFFu >> (x0 % 8));
      if (i == i1 - 1 && x1 % 8) v &= uint8_t(0xFF00u >> (x1 % 8));
      if (!v) continue;
      rowInk = true;
      const uint32_t n = uint32_t(std::popcount(v));
      s.count += n;
      const uint32_t first = i * 8 + uint32_t(std::countl_zero(v));
      const uint32_t last = i * 8 + 7 - uint32_t(std::countr_zero(v));
      left = std::min(left, first), right = std::max(right, last + 1);
      for (uint8_t m = v; m; m = uint8_t(m & (m - 1)))
        s.sumX += i * 8 + 7 - uint32_t(std::countr_zero(m));
    }
    if (rowInk) top = std::min(top, y), bottom = y + 1;
  }
  if (s.count) s.box = PixelRect{left, top, right, bottom};
  return s;
}

InkStats inkIn(const PlaneBits& plane, PixelRect area) {
  return inkInEither(&plane, nullptr, area);
}

}  // namespace vl::jobfile
