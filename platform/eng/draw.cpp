// The engine's own text, line, fill and paint drawing on engine bitmaps
// (and, through DrvCopyBits, on device surfaces).
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/eng/blt.h"
#include "platform/eng/clip.h"
#include "platform/eng/glyphs.h"
#include "platform/eng/memory.h"
#include "platform/eng/objects.h"
#include "platform/eng/path.h"

namespace eng {
namespace {

constexpr ROP4 kTextKeep = 0xAA00;  // background of a glyph mask: destination kept

// FIX values are 28.4, 16 units to a pixel. 24 (1.5 pixels) gives 32 >> 4 = 2, and -8 (-0.5) gives
// 0.
LONG toPixel(FIX v) {
  return (v + 8) >> 4;
}  // nearest pixel, halves up

// Pixels of one-row runs merged into rectangles.
std::vector<RECTL> runsOf(std::vector<POINTL>& px) {
  // Sorts the caller's list in place by row, then by column. The merge below compares a pixel with
  // the last rectangle only, so it depends on this order.
  std::sort(px.begin(), px.end(),
            [](const POINTL& a, const POINTL& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
  std::vector<RECTL> out;
  for (const POINTL& p : px) {
    // Takes in both a touching pixel and a repeated one, so no pixel is painted twice; that
    // matters for mixes that combine with the destination. Columns 3, 4, 4, 6 of one row give
    // [3,5) and [6,7).
    if (!out.empty() && out.back().top == p.y && out.back().right >= p.x) {
      out.back().right = std::max(out.back().right, p.x + 1);
      continue;
    }
    out.push_back(RECTL{p.x, p.y, p.x + 1, p.y + 1});
  }
  return out;
}

// Where a cosmetic line stands in its style, in style steps.
struct StyleWalk {
  bool styled = false, alternate = false, startGap = false;
  std::vector<LONG> elems;  // in style steps
  LONGLONG length = 0;
  // Grows along the whole line without being wrapped; on() reduces it to the period when it is
  // read.
  LONGLONG pos = 0;
  // Steps added per pixel moved in x or in y, and the number of steps in one style unit. The ones
  // stay in force when the device gives no usable denominator.
  LONG xStep = 1, yStep = 1, den = 1;

  bool on() const {
    // An alternate line ignores the dash list and startGap: even positions are drawn, odd ones
    // skipped.
    if (alternate) return (pos & 1) == 0;
    if (!styled) return true;
    // Needs length above zero, which styleOf ensures by making each element at least one unit. As
    // p is then less than the sum of the elements, the search below stops inside the list.
    LONGLONG p = pos % length;
    size_t i = 0;
    while (p >= elems[i]) p -= elems[i++];
    // Even elements are dashes and odd ones gaps, exchanged by startGap. With elements 3 and 2,
    // position 3 leaves p = 0 at index 1, a gap.
    return ((i & 1) == 0) != startGap;
  }
};

StyleWalk styleOf(const SURFOBJ* pso, const LINEATTRS* la) {
  StyleWalk w;
  if (DeviceRecord* d = LookupDevice(pso->hdev); d && d->gdiinfo.denStyleStep > 0) {
    w.xStep = std::max<LONG>(d->gdiinfo.xStyleStep, 1);
    w.yStep = std::max<LONG>(d->gdiinfo.yStyleStep, 1);
    w.den = d->gdiinfo.denStyleStep;
  }
  if (!la) return w;
  w.alternate = (la->fl & LA_ALTERNATE) != 0;
  w.startGap = (la->fl & LA_STARTGAP) != 0;
  if ((la->fl & LA_STYLED) && la->pstyle && la->cstyle) {
    for (ULONG i = 0; i < la->cstyle; ++i) {
      // The style entry is a union: geometric lines store floats, others integers. Geometric lines
      // reach this code when they are too thin for the wide stroke.
      LONG units = (la->fl & LA_GEOMETRIC) ? LONG(la->pstyle[i].e) : la->pstyle[i].l;
      w.elems.push_back(std::max<LONG>(units, 1) * w.den);
    }
    // An odd count repeats with the roles of dash and gap exchanged.
    if (w.elems.size() % 2) {
      // The count is taken before the loop because the list grows inside it. 3, 1, 2 becomes 3, 1,
      // 2, 3, 1, 2, where the second 3 sits at odd index 3 and is a gap.
      size_t n = w.elems.size();
      for (size_t i = 0; i < n; ++i) w.elems.push_back(w.elems[i]);
    }
    for (LONG e : w.elems) w.length += e;
    w.styled = true;
  }
  // The state: whole style units in the high word, steps into the unit in the low.
  ULONG st = ULONG(la->elStyleState.l);
  w.pos = LONGLONG(st >> 16) * w.den + (st & 0xFFFF);
  return w;
}

// A cosmetic line from a to b, its last pixel left out.
void cosmeticLine(POINTL a, POINTL b, StyleWalk& style, std::vector<POINTL>& px) {
  // An error-accumulating line walk: one pixel per step along the longer axis, with a sideways
  // step whenever err drops below zero. From (0,0) to (4,2), err starts at 2 and the pixels are
  // (0,0), (1,0), (2,1), (3,1).
  LONG dx = std::abs(b.x - a.x), dy = std::abs(b.y - a.y);
  LONG sx = a.x < b.x ? 1 : -1, sy = a.y < b.y ? 1 : -1;
  bool xMajor = dx >= dy;
  LONG steps = xMajor ? dx : dy;
  LONG err = (xMajor ? dx : dy) / 2;
  POINTL p = a;
  // Stopping before b lets the next segment draw the shared corner, so it appears once and takes
  // one style step. Two equal points draw nothing.
  for (LONG i = 0; i < steps; ++i) {
    if (style.on()) px.push_back(p);
    // The position moves on in gaps as well as in dashes, otherwise a gap would never end.
    style.pos += xMajor ? style.xStep : style.yStep;
    if (xMajor) {
      p.x += sx;
      err -= dy;
      if (err < 0) {
        p.y += sy;
        err += dx;
      }
    } else {
      p.y += sy;
      err -= dx;
      if (err < 0) {
        p.x += sx;
        err += dy;
      }
    }
  }
}

void addPolygon(std::vector<Polyline>& polys, std::vector<POINTFIX> pts) {
  // Every piece turns the same way, so the winding rule unites them.
  double area = 0;
  for (size_t i = 0; i < pts.size(); ++i) {
    const POINTFIX& a = pts[i];
    const POINTFIX& b = pts[(i + 1) % pts.size()];
    // Sums twice the signed area, whose sign tells the turning direction. It is done in doubles
    // since products of FIX coordinates can exceed 32 bits.
    area += double(a.x) * b.y - double(b.x) * a.y;
  }
  if (area < 0) std::reverse(pts.begin(), pts.end());
  polys.push_back(Polyline{std::move(pts), true, false});
}

void addDisc(std::vector<Polyline>& polys, POINTFIX c, double r) {
  std::vector<POINTFIX> pts;
  // The circle is approximated by 24 corners, 15 degrees apart. The radius is in 28.4 units like
  // the centre.
  for (int i = 0; i < 24; ++i) {
    double t = i * 3.14159265358979 / 12;
    pts.push_back(
        POINTFIX{FIX(std::lround(c.x + r * std::cos(t))), FIX(std::lround(c.y + r * std::sin(t)))});
  }
  addPolygon(polys, std::move(pts));
}

struct V {
  double x, y;
};

// The convex hull of a few points, as a polygon.
std::vector<POINTFIX> hull(std::vector<V> p) {
  // Sorted by x, the points are walked once forwards and once backwards, each pass building one
  // side of the hull.
  std::sort(p.begin(), p.end(), [](V a, V b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
  auto cross = [](V o, V a, V b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); };
  // The two passes together can hold nearly twice the number of input points before the repeated
  // one is dropped.
  std::vector<V> h(2 * p.size());
  size_t k = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    while (k >= 2 && cross(h[k - 2], h[k - 1], p[i]) <= 0) --k;
    h[k++] = p[i];
  }
  // Starts at the last point but one, since the last already ends the first side. The bound t
  // keeps this pass from popping points of that side.
  for (size_t i = p.size() - 1, t = k + 1; i-- > 0;) {
    while (k >= t && cross(h[k - 2], h[k - 1], p[i]) <= 0) --k;
    h[k++] = p[i];
  }
  std::vector<POINTFIX> out;
  // The second pass ends on the starting point again, so the final entry is left out.
  for (size_t i = 0; i + 1 < k; ++i)
    out.push_back(POINTFIX{FIX(std::lround(h[i].x)), FIX(std::lround(h[i].y))});
  return out;
}

// The join at v between the segment from prev and the segment to next.
void addJoin(std::vector<Polyline>& polys, V prev, V v, V next, double r, const LINEATTRS& la) {
  double l1 = std::hypot(v.x - prev.x, v.y - prev.y), l2 = std::hypot(next.x - v.x, next.y - v.y);
  // A zero-length neighbour has no direction to build a corner from, so a disc is used whatever
  // the join style.
  if (la.iJoin == JOIN_ROUND || l1 == 0 || l2 == 0) {
    addDisc(polys, POINTFIX{FIX(std::lround(v.x)), FIX(std::lround(v.y))}, r);
    return;
  }
  V u1{(v.x - prev.x) / l1, (v.y - prev.y) / l1}, u2{(next.x - v.x) / l2, (next.y - v.y) / l2};
  V n1{-u1.y, u1.x}, n2{-u2.y, u2.x};
  // The vertex and the side points of both segments; their hull fills the wedge between the two
  // quadrilaterals, which is a bevel join. A miter adds its tip to the same set.
  std::vector<V> pts{v,
                     {v.x + n1.x * r, v.y + n1.y * r},
                     {v.x - n1.x * r, v.y - n1.y * r},
                     {v.x + n2.x * r, v.y + n2.y * r},
                     {v.x - n2.x * r, v.y - n2.y * r}};
  if (la.iJoin == JOIN_MITER) {
    // The outer side is the one the next segment turns away from.
    double s = (n1.x * u2.x + n1.y * u2.y) < 0 ? 1 : -1;
    V bis{s * (n1.x + n2.x), s * (n1.y + n2.y)};
    double len = std::hypot(bis.x, bis.y);  // 2 cos of half the angle between the normals
    // A limit of 1 or less is replaced by 10.
    double limit = la.eMiterLimit > 1 ? la.eMiterLimit : 10;
    // 2 / len is the ratio of miter length to line width. At a right angle len is about 1.414, so
    // the ratio is 1.414 and the tip lies 1.414 r from the vertex. Beyond the limit the join stays
    // a bevel, and the first test avoids dividing by almost zero when the line doubles back.
    if (len > 1e-9 && 2 / len <= limit) {
      double d = r * 2 / len;
      pts.push_back(V{v.x + bis.x / len * d, v.y + bis.y / len * d});
    }
  }
  addPolygon(polys, hull(pts));
}

// The dashes of a styled geometric line (style lengths in pixels), the
// style state carried along and written back to elStyleState.
std::vector<Polyline> dashes(const std::vector<Polyline>& lines, LINEATTRS& la) {
  std::vector<double> el;
  // Pixels become 28.4 units to match the points, and negative lengths count as zero.
  for (ULONG i = 0; i < la.cstyle; ++i) el.push_back(std::max(0.0f, la.pstyle[i].e) * 16.0);
  if (el.size() % 2) el.insert(el.end(), el.begin(), el.end());
  double total = 0;
  for (double e : el) total += e;
  // A style with no length at all leaves the lines solid, and would otherwise be a zero divisor in
  // fmod.
  if (total <= 0) return lines;
  bool startGap = (la.fl & LA_STARTGAP) != 0;
  double pos = std::fmod(std::max(0.0, double(la.elStyleState.e) * 16.0), total);
  std::vector<Polyline> out;
  bool first = true;
  for (const Polyline& pl : lines) {
    // The first line keeps the position carried over from the caller's state; later ones restart
    // the style where the path asks for it.
    if (pl.resetStyle && !first) pos = 0;
    first = false;
    std::vector<POINTFIX> v = pl.pts;
    // Repeating the first point makes the closing side an ordinary segment that gets dashed too.
    if (pl.closed && !v.empty()) v.push_back(v.front());
    Polyline piece;
    for (size_t i = 0; i + 1 < v.size(); ++i) {
      V a{double(v[i].x), double(v[i].y)}, b{double(v[i + 1].x), double(v[i + 1].y)};
      double len = std::hypot(b.x - a.x, b.y - a.y);
      auto at = [&](double t) {
        return POINTFIX{FIX(std::lround(a.x + (b.x - a.x) * t / len)),
                        FIX(std::lround(a.y + (b.y - a.y) * t / len))};
      };
      for (double t = 0; t < len;) {
        size_t idx = 0;
        double into = pos;
        while (idx + 1 < el.size() && into >= el[idx]) into -= el[idx++];
        // Advances to the end of the current dash or gap, or of the segment, whichever comes
        // first. For lengths of 4 and 2 pixels (64 and 32 units), a 160-unit line has dashes at
        // 0-64 and 96-160 and leaves pos at 64, saved as 4.0.
        double step = std::min(el[idx] - into, len - t);
        if (step <= 0) {  // rounding at the end of the period: start it again
          pos = 0;
          continue;
        }
        bool on = ((idx & 1) == 0) != startGap;
        if (on) {
          // A dash that runs over a corner keeps adding to the same piece, so the corner stays
          // inside it and gets a join.
          if (piece.pts.empty()) piece.pts.push_back(at(t));
          piece.pts.push_back(at(t + step));
        } else if (!piece.pts.empty()) {
          out.push_back(std::move(piece));
          piece = Polyline{};
        }
        t += step;
        pos = std::fmod(pos + step, total);
      }
    }
    // A dash still open at the end of a line is finished here, so it can't run on into the next
    // one.
    if (!piece.pts.empty()) out.push_back(std::move(piece));
  }
  la.elStyleState.e = float(pos / 16.0);
  return out;
}

// The region of a wide geometric stroke: a quadrilateral per segment, the
// joins, and the caps of open ends.
std::vector<RECTL> wideStroke(std::vector<Polyline> lines, LINEATTRS& la) {
  if ((la.fl & LA_STYLED) && la.pstyle && la.cstyle) lines = dashes(lines, la);
  // 16 units per pixel, halved: a width of 3 gives r = 24.
  double r = la.elWidth.e * 8.0;  // half the width, in 28.4
  std::vector<Polyline> polys;
  for (const Polyline& pl : lines) {
    size_t n = pl.pts.size();
    if (n == 0) continue;
    auto vx = [&](size_t i) { return V{double(pl.pts[i % n].x), double(pl.pts[i % n].y)}; };
    // A closed figure has one more segment, from its last point back to the first; vx wraps the
    // index for it.
    size_t segs = pl.closed ? n : n - 1;
    for (size_t i = 0; i < segs && n > 1; ++i) {
      V a = vx(i), b = vx(i + 1);
      double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
      if (len == 0) continue;
      double ux = dx / len, uy = dy / len;
      double ea = 0, eb = 0;
      // Square caps are made by lengthening the first and last segments of an open line by half
      // the width.
      if (!pl.closed && la.iEndCap == ENDCAP_SQUARE) {
        if (i == 0) ea = r;
        if (i + 1 == segs) eb = r;
      }
      double ax = a.x - ux * ea, ay = a.y - uy * ea, bx = b.x + ux * eb, by = b.y + uy * eb;
      auto pt = [](double x, double y) {
        return POINTFIX{FIX(std::lround(x)), FIX(std::lround(y))};
      };
      // The corners lie r to either side of both ends, along the normal (-uy, ux). A segment from
      // (0,0) to (160,0) with r = 24 gives (0,24), (160,24), (160,-24), (0,-24).
      addPolygon(polys, {pt(ax - uy * r, ay + ux * r), pt(bx - uy * r, by + ux * r),
                         pt(bx + uy * r, by - ux * r), pt(ax + uy * r, ay - ux * r)});
    }
    for (size_t i = 0; i < n; ++i) {
      bool end = !pl.closed && (i == 0 || i + 1 == n);
      if (end) {
        // An open line of a single point has no segment, so with round caps it shows as one dot
        // and with other caps not at all.
        if (la.iEndCap == ENDCAP_ROUND) addDisc(polys, pl.pts[i], r);
      } else {
        // Adding n before subtracting keeps the unsigned index from going below zero at i = 0.
        addJoin(polys, vx(i + n - 1), vx(i), vx(i + 1), r, la);
      }
    }
  }
  // Winding mode is needed because segments, joins and caps overlap; the alternate rule would turn
  // the overlaps into holes.
  return PolygonRegion(polys, true);
}

BOOL strokeRegion(SURFOBJ* pso, PATHOBJ* ppo, LINEATTRS* la, std::vector<RECTL>* out) {
  std::vector<Polyline> lines = Flatten(ppo);
  if (IsWideLine(la)) {
    *out = wideStroke(std::move(lines), *la);
    return TRUE;
  }
  StyleWalk style = styleOf(pso, la);
  // Pixels of all the lines are collected in one list, so places where the path crosses itself are
  // painted once.
  std::vector<POINTL> px;
  bool first = true;
  for (const Polyline& pl : lines) {
    if (pl.resetStyle && !first) style.pos = 0;
    first = false;
    size_t n = pl.pts.size();
    for (size_t i = 0; i + 1 < n; ++i)
      cosmeticLine(POINTL{toPixel(pl.pts[i].x), toPixel(pl.pts[i].y)},
                   POINTL{toPixel(pl.pts[i + 1].x), toPixel(pl.pts[i + 1].y)}, style, px);
    if (pl.closed && n > 1)
      cosmeticLine(POINTL{toPixel(pl.pts[n - 1].x), toPixel(pl.pts[n - 1].y)},
                   POINTL{toPixel(pl.pts[0].x), toPixel(pl.pts[0].y)}, style, px);
  }
  if (la && style.den > 0) {
    LONGLONG pos = style.styled ? style.pos % style.length : style.pos;
    // Packs the position the way styleOf unpacks it, so the caller's next stroke continues the
    // pattern. With den = 3, position 7 is stored as 2 high and 1 low, and read back as 2 * 3 + 1.
    la->elStyleState.l = LONG(ULONG(pos / style.den) << 16 | ULONG(pos % style.den));
  }
  *out = runsOf(px);
  return TRUE;
}

}  // namespace

bool IsWideLine(const LINEATTRS* la) {
  // Widths up to and including 1.5 pixels are drawn as one-pixel lines even when geometric.
  return la && (la->fl & LA_GEOMETRIC) && la->elWidth.e > 1.5f;
}

std::vector<RECTL> WideStrokeRegion(PATHOBJ* ppo, LINEATTRS* la) {
  // The attributes must not be null, which IsWideLine checks for StrokePath. A styled stroke also
  // writes its end position into elStyleState.
  return wideStroke(Flatten(ppo), *la);
}

std::vector<RECTL> PathRegion(PATHOBJ* ppo, FLONG flOptions) {
  return PolygonRegion(Flatten(ppo), (flOptions & FP_WINDINGMODE) != 0);
}

}  // namespace eng

extern "C" {

BOOL EngTextOut(SURFOBJ* pso, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, RECTL* prclExtra,
                RECTL* prclOpaque, BRUSHOBJ* pboFore, BRUSHOBJ* pboOpaque, POINTL* pptlOrg,
                MIX mix) {
  if (!pso || !pstro) {
    EngSetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  POINTL org = pptlOrg ? *pptlOrg : POINTL{0, 0};
  // The background goes down before the glyphs, or it would cover them. It is always a plain brush
  // copy; the mix applies to the foreground only.
  if (prclOpaque && pboOpaque && !eng::FillRect(pso, pco, *prclOpaque, pboOpaque, org, 0xF0F0))
    return FALSE;
  // Without a foreground brush the extra rectangles are skipped as well as the glyphs.
  if (!pboFore) return TRUE;
  // The low byte acts where the glyph mask is set and the high byte where it is clear. A mix of
  // 0xF0F0 becomes 0xAAF0: brush on the glyph, destination kept around it.
  ROP4 rop = eng::kTextKeep | (eng::MixToRop4(mix) & 0xFF);
  // The string's glyphs with their positions, in order; a glyph that
  // cannot be had ends the string there (what came before is drawn).
  std::vector<eng::PlacedGlyph> glyphs;
  bool complete = true;
  auto add = [&](const GLYPHPOS& gp) -> bool {
    GLYPHBITS* gb = gp.pgdf ? gp.pgdf->pgb : nullptr;
    // Bits already attached to the position are used first; the font is asked only when they are
    // absent.
    if (!gb && pfo) {
      PVOID pv = nullptr;
      HGLYPH hg = gp.hg;
      if (FONTOBJ_cGetGlyphs(pfo, FO_GLYPHBITS, 1, &hg, &pv) != 1) return false;
      gb = static_cast<GLYPHDATA*>(pv)->gdf.pgb;
    }
    if (!gb) return false;
    // An empty glyph, such as a blank, adds nothing to draw but isn't a failure, so the string
    // goes on.
    if (gb->sizlBitmap.cx > 0 && gb->sizlBitmap.cy > 0)
      glyphs.push_back(
          eng::PlacedGlyph{POINTL{gp.ptl.x + gb->ptlOrigin.x, gp.ptl.y + gb->ptlOrigin.y}, gb});
    return true;
  };
  if (pstro->pgp) {
    for (ULONG i = 0; i < pstro->cGlyphs && complete; ++i) complete = add(pstro->pgp[i]);
  } else {
    STROBJ_vEnumStart(pstro);
    BOOL more;
    do {
      ULONG c = 0;
      GLYPHPOS* pgp = nullptr;
      more = STROBJ_bEnum(pstro, &c, &pgp);
      // Must be tested before more is used as a flag, because the error value is nonzero and would
      // look like another batch.
      if (more == BOOL(DDI_ERROR)) {
        complete = false;
        break;
      }
      // Runs for the final batch too: a FALSE from the enumeration means nothing follows, not that
      // this batch is empty.
      for (ULONG i = 0; i < c && complete; ++i) complete = add(pgp[i]);
    } while (more && complete);
  }
  // The glyphs are drawn before complete is looked at, so a string cut short still shows its
  // start. It then returns FALSE without the underlines.
  if (!eng::DrawGlyphs(pso, pco, glyphs, pboFore, org, rop) || !complete) return FALSE;
  // Underlines and strike-outs: rectangles up to an all-zero one.
  for (RECTL* r = prclExtra; r && (r->left | r->top | r->right | r->bottom); ++r)
    if (!eng::FillRect(pso, pco, *r, pboFore, org, eng::MixToRop4(mix))) return FALSE;
  return TRUE;
}

BOOL EngStrokePath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ*, BRUSHOBJ* pbo,
                   POINTL* pptlBrushOrg, LINEATTRS* plineattrs, MIX mix) {
  if (!pso || !ppo || !pbo) {
    EngSetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::vector<RECTL> region;
  // Line attributes may be null here, giving a solid thin line. The style state is updated before
  // painting, so it moves on even if the fill fails.
  eng::strokeRegion(pso, ppo, plineattrs, &region);
  return eng::FillRects(pso, pco, region, pbo, pptlBrushOrg ? *pptlBrushOrg : POINTL{0, 0},
                        eng::MixToRop4(mix));
}

BOOL EngFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* pptlBrushOrg,
                 MIX mix, FLONG flOptions) {
  if (!pso || !ppo || !pbo) {
    EngSetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return eng::FillRects(pso, pco, eng::PathRegion(ppo, flOptions), pbo,
                        pptlBrushOrg ? *pptlBrushOrg : POINTL{0, 0}, eng::MixToRop4(mix));
}

BOOL EngStrokeAndFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo,
                          BRUSHOBJ* pboStroke, LINEATTRS* plineattrs, BRUSHOBJ* pboFill,
                          POINTL* pptlBrushOrg, MIX mixFill, FLONG flOptions) {
  // Calls the engine's own fill and stroke directly, with no look at driver hooks. A null fill
  // brush leaves just the stroke.
  if (pboFill && !EngFillPath(pso, ppo, pco, pboFill, pptlBrushOrg, mixFill, flOptions))
    return FALSE;
  return EngStrokePath(pso, ppo, pco, pxo, pboStroke, pptlBrushOrg, plineattrs, mixFill);
}

BOOL EngPaint(SURFOBJ* pso, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* pptlBrushOrg, MIX mix) {
  if (!pso || !pbo) {
    EngSetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  RECTL all{0, 0, pso->sizlBitmap.cx, pso->sizlBitmap.cy};
  // The clip passed on is null because the rectangles have already been cut to it.
  return eng::FillRects(pso, nullptr, eng::ClipRectangles(pco, all), pbo,
                        pptlBrushOrg ? *pptlBrushOrg : POINTL{0, 0}, eng::MixToRop4(mix));
}

}  // extern "C"
