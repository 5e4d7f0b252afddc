/*
 * Stores a path as subpaths, each a start point and runs of line or curve points, and hands it out
 * as PATHDATA records. The building calls append to the last subpath; PATHOBJ_vEnumStart and
 * PATHOBJ_bEnum walk the result with a cursor kept in the path itself, so a path supports one walk
 * at a time. Flatten is such a walk and turns curves into chords, and PolygonRegion scans the
 * resulting polylines into one-row rectangles.
 */
#include "platform/eng/path.h"

#include <algorithm>
#include <cmath>

namespace eng {
namespace {

constexpr ULONG kPathMagic = 0x68746150;  // "Path"

// A run of points of one kind within a subpath.
struct Run {
  // In a Bezier run pts holds a multiple of 3 points; a curve's first point is the end of what
  // precedes it and is not repeated here.
  bool bezier;
  std::vector<POINTFIX> pts;
};
struct Subpath {
  POINTFIX start;
  std::vector<Run> runs;
  bool closed = false;
};

struct Path {
  PATHOBJ po;  // first, so a PATHOBJ* leads back to its record
  ULONG magic;
  ULONG maxBatch;
  std::vector<Subpath> subpaths;
  // Enumeration: subpath, run, point within the run.
  size_t sp, run, pt;
  // PATHDATA.pptfx points into this vector, so a record's points hold only until the next
  // PATHOBJ_bEnum on the path.
  std::vector<POINTFIX> out;  // the record handed out
};

Path* pathOf(PATHOBJ* ppo) {
  auto* p = reinterpret_cast<Path*>(ppo);
  return p && p->magic == kPathMagic ? p : nullptr;
}

// Points after a closed figure open a new subpath at that figure's start, and points on an empty
// path start at (0, 0). Calls of the same kind in a row extend one run, so batches do not depend
// on how the points were handed in.
void addRun(Path* p, bool bezier, const POINTFIX* pts, ULONG count) {
  if (p->subpaths.empty() || p->subpaths.back().closed) {
    POINTFIX at = p->subpaths.empty() ? POINTFIX{0, 0} : p->subpaths.back().start;
    p->subpaths.push_back(Subpath{at, {}, false});
  }
  Subpath& s = p->subpaths.back();
  if (s.runs.empty() || s.runs.back().bezier != bezier) s.runs.push_back(Run{bezier, {}});
  s.runs.back().pts.insert(s.runs.back().pts.end(), pts, pts + count);
  p->po.cCurves += bezier ? count / 3 : count;
  if (bezier) p->po.fl |= PO_BEZIERS;
}

void flattenBezier(POINTFIX p0, POINTFIX p1, POINTFIX p2, POINTFIX p3, std::vector<POINTFIX>& out) {
  // Enough steps that each chord stays within a quarter pixel of the curve.
  double dd = std::max(std::hypot(p0.x - 2.0 * p1.x + p2.x, p0.y - 2.0 * p1.y + p2.y),
                       std::hypot(p1.x - 2.0 * p2.x + p3.x, p1.y - 2.0 * p2.y + p3.y));
  // dd is a second difference in 1/16 pixel units; n chords miss the curve by at most about 0.75 *
  // dd / n^2, and 4 units are a quarter pixel. With dd = 48 the root of 9 gives 3 steps.
  int n = std::clamp(int(std::ceil(std::sqrt(dd * 0.75 / 4.0))), 1, 1024);
  for (int i = 1; i <= n; ++i) {
    double t = double(i) / n, u = 1 - t;
    double x = u * u * u * p0.x + 3 * u * u * t * p1.x + 3 * u * t * t * p2.x + t * t * t * p3.x;
    double y = u * u * u * p0.y + 3 * u * u * t * p1.y + 3 * u * t * t * p2.y + t * t * t * p3.y;
    out.push_back(POINTFIX{FIX(std::lround(x)), FIX(std::lround(y))});
  }
}

}  // namespace

PATHOBJ* CreatePath(ULONG maxBatch) {
  auto* p = new Path{};
  p->magic = kPathMagic;
  // With less room PATHOBJ_bEnum could round a curve batch down to no points and never advance.
  p->maxBatch = std::max<ULONG>(maxBatch, 4);  // room for a start point and a curve
  return &p->po;
}

void DeletePath(PATHOBJ* ppo) {
  if (Path* p = pathOf(ppo)) {
    p->magic = 0;
    delete p;
  }
}

void PathMoveTo(PATHOBJ* ppo, POINTFIX pt) {
  Path* p = pathOf(ppo);
  if (!p) return;
  if (!p->subpaths.empty() && p->subpaths.back().runs.empty()) {
    p->subpaths.back() = Subpath{pt, {}, false};
    return;
  }
  p->subpaths.push_back(Subpath{pt, {}, false});
}

void PathLineTo(PATHOBJ* ppo, const POINTFIX* pts, ULONG count) {
  if (Path* p = pathOf(ppo); p && count) addRun(p, false, pts, count);
}

void PathBezierTo(PATHOBJ* ppo, const POINTFIX* pts, ULONG count) {
  if (Path* p = pathOf(ppo); p && count >= 3) addRun(p, true, pts, count - count % 3);
}

void PathClose(PATHOBJ* ppo) {
  Path* p = pathOf(ppo);
  if (p && !p->subpaths.empty()) p->subpaths.back().closed = true;
}

std::vector<Polyline> Flatten(PATHOBJ* ppo) {
  std::vector<Polyline> polys;
  PATHOBJ_vEnumStart(ppo);
  PATHDATA pd;
  BOOL more;
  do {
    // FALSE marks the last record, not an absent one, so the record is used before more is tested;
    // a path with nothing to draw is told by count 0.
    more = PATHOBJ_bEnum(ppo, &pd);
    if (pd.count == 0) continue;
    ULONG i = 0;
    if ((pd.flags & PD_BEGINSUBPATH) || polys.empty()) {
      polys.push_back(Polyline{});
      // PATHOBJ_bEnum leaves PD_RESETSTYLE off the first figure, so it is set here.
      polys.back().resetStyle = (pd.flags & PD_RESETSTYLE) != 0 || polys.size() == 1;
      polys.back().pts.push_back(pd.pptfx[0]);
      i = 1;
    }
    Polyline& pl = polys.back();
    if (pd.flags & PD_BEZIERS) {
      for (; i + 3 <= pd.count; i += 3)
        flattenBezier(pl.pts.back(), pd.pptfx[i], pd.pptfx[i + 1], pd.pptfx[i + 2], pl.pts);
    } else {
      for (; i < pd.count; ++i) pl.pts.push_back(pd.pptfx[i]);
    }
    if (pd.flags & PD_CLOSEFIGURE) pl.closed = true;
  } while (more);
  return polys;
}

std::vector<RECTL> PolygonRegion(const std::vector<Polyline>& polys, bool winding) {
  struct Edge {
    double x0, y0, x1, y1;
    int dir;
  };
  std::vector<Edge> edges;
  double minY = 1e18, maxY = -1e18;
  for (const Polyline& pl : polys) {
    size_t n = pl.pts.size();
    for (size_t i = 0; i < n; ++i) {
      // Every polygon is filled as closed.
      POINTFIX a = pl.pts[i], b = pl.pts[(i + 1) % n];
      if (a.y == b.y) continue;
      int dir = a.y < b.y ? 1 : -1;
      // Edges run downward from here on; dir keeps the original direction for the winding count.
      if (dir < 0) std::swap(a, b);
      edges.push_back(Edge{a.x / 16.0, a.y / 16.0, b.x / 16.0, b.y / 16.0, dir});
      minY = std::min(minY, a.y / 16.0);
      maxY = std::max(maxY, b.y / 16.0);
    }
  }
  std::vector<RECTL> rects;
  if (edges.empty()) return rects;
  // Pixel centres sit on whole coordinates; an edge covers [y0, y1).
  LONG yStart = LONG(std::ceil(minY)), yEnd = LONG(std::ceil(maxY));
  std::vector<std::pair<double, int>> xs;
  for (LONG y = yStart; y < yEnd; ++y) {
    xs.clear();
    for (const Edge& e : edges) {
      // Where one edge ends and the next goes on downward, the half-open range counts only the
      // lower one on the shared row.
      if (y < e.y0 || y >= e.y1) continue;
      double x = e.x0 + (y - e.y0) * (e.x1 - e.x0) / (e.y1 - e.y0);
      xs.push_back({x, e.dir});
    }
    std::sort(xs.begin(), xs.end());
    int wind = 0;
    for (size_t i = 0; i + 1 < xs.size(); ++i) {
      wind += winding ? xs[i].second : 1;
      bool inside = winding ? wind != 0 : (wind & 1);
      if (!inside) continue;
      // Crossings at 2.25 and 5.0 give l = 3 and r = 5: pixels 3 and 4, the right side left out.
      LONG l = LONG(std::ceil(xs[i].first)), r = LONG(std::ceil(xs[i + 1].first));
      if (r <= l) continue;
      if (!rects.empty() && rects.back().top == y && rects.back().right >= l)
        rects.back().right = std::max(rects.back().right, r);
      else
        rects.push_back(RECTL{l, y, r, y + 1});
    }
  }
  return rects;
}

}  // namespace eng

extern "C" {

void PATHOBJ_vEnumStart(PATHOBJ* ppo) {
  if (eng::Path* p = eng::pathOf(ppo)) p->sp = p->run = p->pt = 0;
}

BOOL PATHOBJ_bEnum(PATHOBJ* ppo, PATHDATA* ppd) {
  eng::Path* p = eng::pathOf(ppo);
  if (!ppd) return FALSE;
  *ppd = PATHDATA{0, 0, nullptr};
  if (!p) return FALSE;
  // Skip subpaths without segments.
  while (p->sp < p->subpaths.size() && p->subpaths[p->sp].runs.empty()) ++p->sp;
  if (p->sp >= p->subpaths.size()) return FALSE;
  const eng::Subpath& s = p->subpaths[p->sp];
  const eng::Run& r = s.runs[p->run];
  p->out.clear();
  FLONG flags = r.bezier ? PD_BEZIERS : 0;
  ULONG room = p->maxBatch;
  if (p->run == 0 && p->pt == 0) {
    flags |= PD_BEGINSUBPATH;
    // A later figure starts its line style afresh; the first continues the caller's.
    if (p->sp > 0) flags |= PD_RESETSTYLE;
    p->out.push_back(s.start);
    --room;
  }
  size_t take = std::min<size_t>(room, r.pts.size() - p->pt);
  // Only whole curves leave in one record: with room for 64 points, 63 are taken.
  if (r.bezier) take -= take % 3;
  p->out.insert(p->out.end(), r.pts.begin() + LONG_PTR(p->pt),
                r.pts.begin() + LONG_PTR(p->pt + take));
  p->pt += take;
  // PD_ENDSUBPATH and PD_CLOSEFIGURE go only with the last batch of the last run; a run cut short
  // by the batch limit continues from pt.
  if (p->pt >= r.pts.size()) {
    p->pt = 0;
    if (++p->run >= s.runs.size()) {
      flags |= PD_ENDSUBPATH;
      if (s.closed) flags |= PD_CLOSEFIGURE;
      p->run = 0;
      ++p->sp;
    }
  }
  ppd->flags = flags;
  ppd->count = ULONG(p->out.size());
  ppd->pptfx = p->out.data();
  while (p->sp < p->subpaths.size() && p->subpaths[p->sp].runs.empty()) ++p->sp;
  return p->sp < p->subpaths.size() ? TRUE : FALSE;
}

}  // extern "C"
