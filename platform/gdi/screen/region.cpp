// Regions as bands of x intervals: every operation cuts both operands at all
// their y edges and combines the intervals of each band.
#include "platform/gdi/screen/region.h"

#include <algorithm>

#include "platform/eng/path.h"
#include "platform/gdi/screen.h"

namespace gdi::rgn {
namespace {

using Spans = std::vector<std::pair<LONG, LONG>>;  // sorted disjoint [x0, x1)

// The x intervals of the rectangles covering row band [y0, y1).
Spans spansAt(const Rects& a, LONG y0, LONG y1) {
  Spans s;
  for (const RECTL& r : a)
    if (r.top <= y0 && r.bottom >= y1 && r.left < r.right) s.emplace_back(r.left, r.right);
  std::sort(s.begin(), s.end());
  Spans out;
  for (auto& iv : s) {
    if (!out.empty() && iv.first <= out.back().second)
      out.back().second = std::max(out.back().second, iv.second);
    else
      out.push_back(iv);
  }
  return out;
}

bool inSpans(const Spans& s, LONG x) {
  for (auto& iv : s)
    if (x >= iv.first && x < iv.second) return true;
  return false;
}

Spans combineSpans(const Spans& a, const Spans& b, int mode) {
  std::vector<LONG> xs;
  for (auto& iv : a) xs.insert(xs.end(), {iv.first, iv.second});
  for (auto& iv : b) xs.insert(xs.end(), {iv.first, iv.second});
  std::sort(xs.begin(), xs.end());
  xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
  Spans out;
  for (size_t i = 0; i + 1 < xs.size(); ++i) {
    bool ia = inSpans(a, xs[i]), ib = inSpans(b, xs[i]), in = false;
    switch (mode) {
      case RGN_AND:
        in = ia && ib;
        break;
      case RGN_OR:
        in = ia || ib;
        break;
      case RGN_XOR:
        in = ia != ib;
        break;
      case RGN_DIFF:
        in = ia && !ib;
        break;
      default:
        in = ia;
    }
    if (!in) continue;
    if (!out.empty() && out.back().second == xs[i])
      out.back().second = xs[i + 1];
    else
      out.emplace_back(xs[i], xs[i + 1]);
  }
  return out;
}

std::vector<LONG> edges(const Rects& a, const Rects& b) {
  std::vector<LONG> ys;
  for (const RECTL& r : a) ys.insert(ys.end(), {r.top, r.bottom});
  for (const RECTL& r : b) ys.insert(ys.end(), {r.top, r.bottom});
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
  return ys;
}

// Bands to rectangles, merging a band into the one above when their
// intervals are the same and they touch.
Rects build(const std::vector<LONG>& ys, const std::vector<Spans>& bands) {
  Rects out;
  size_t prevStart = 0, prevCount = 0;
  const Spans* prev = nullptr;
  LONG prevBottom = 0;
  for (size_t i = 0; i + 1 < ys.size(); ++i) {
    const Spans& s = bands[i];
    if (s.empty()) {
      prev = nullptr;
      continue;
    }
    if (prev && *prev == s && prevBottom == ys[i]) {
      for (size_t k = 0; k < prevCount; ++k) out[prevStart + k].bottom = ys[i + 1];
    } else {
      prevStart = out.size();
      prevCount = s.size();
      for (auto& iv : s) out.push_back(RECTL{iv.first, ys[i], iv.second, ys[i + 1]});
    }
    prev = &s;
    prevBottom = ys[i + 1];
  }
  return out;
}

Rects op(const Rects& a, const Rects& b, int mode) {
  std::vector<LONG> ys = edges(a, b);
  std::vector<Spans> bands;
  for (size_t i = 0; i + 1 < ys.size(); ++i)
    bands.push_back(combineSpans(spansAt(a, ys[i], ys[i + 1]), spansAt(b, ys[i], ys[i + 1]), mode));
  return build(ys, bands);
}

}  // namespace

Rects Normalize(const Rects& in) {
  Rects clean;
  for (const RECTL& r : in)
    if (r.left < r.right && r.top < r.bottom) clean.push_back(r);
  return op(clean, {}, RGN_OR);
}

Rects Combine(const Rects& a, const Rects& b, int mode) {
  return op(a, b, mode);
}

Rects Offset(const Rects& a, LONG dx, LONG dy) {
  Rects out = a;
  for (RECTL& r : out) r = RECTL{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
  return out;
}

RECTL Bounds(const Rects& a) {
  if (a.empty()) return RECTL{0, 0, 0, 0};
  RECTL b = a[0];
  for (const RECTL& r : a) {
    b.left = std::min(b.left, r.left);
    b.top = std::min(b.top, r.top);
    b.right = std::max(b.right, r.right);
    b.bottom = std::max(b.bottom, r.bottom);
  }
  return b;
}

bool Contains(const Rects& a, LONG x, LONG y) {
  for (const RECTL& r : a)
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
  return false;
}

int Kind(const Rects& a) {
  return a.empty() ? NULLREGION : a.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

Rects Polygon(const POINTL* pts, size_t count, bool winding) {
  eng::Polyline poly;
  poly.closed = true;
  for (size_t i = 0; i < count; ++i) poly.pts.push_back(eng::Fix(pts[i].x, pts[i].y));
  return Normalize(eng::PolygonRegion({poly}, winding));
}

Rects Frame(const Rects& a, LONG w, LONG h) {
  Rects inner = a;
  const LONG offs[8][2] = {{-w, 0}, {w, 0}, {0, -h}, {0, h}, {-w, -h}, {w, -h}, {-w, h}, {w, h}};
  for (auto& o : offs) inner = Combine(inner, Offset(a, o[0], o[1]), RGN_AND);
  return Combine(a, inner, RGN_DIFF);
}

}  // namespace gdi::rgn
