// The line drawers: the pixels of one clipped segment take the bits of the
// realised brush's plane patterns under the mix's ink operation.
#include <algorithm>
#include <cstdint>
#include <utility>

#include "render/draw/line_style.h"
#include "render/draw/lines.h"
#include "render/draw/mix.h"
#include "render/draw/realized_brush.h"
#include "render/pdev.h"

namespace {

constexpr ULONG kInkCopy = 0xC;  // the pattern's ink
constexpr ULONG kInkOr = 0xE;    // the pattern's ink added to the page's

// One plane's brush pattern: rows of rowBytes bytes, anchored at the page
// origin. No bits: the plane gets no ink from the brush.
struct PlanePattern {
  const BYTE* bits;
  LONG rowBytes;
  LONG rows;
};

// The pattern sizes are those the brush was realised with: the page's
// colour or monochrome dither set.
PlanePattern PatternOf(const PDEV* pdev, const RealizedBrush* rb, int p) {
  const bool color = IsColorPage(pdev);
  const DitherPlane& dp = (color ? pdev->dither.ditherColor : pdev->dither.ditherMono).plane[p];
  const LONG* times = color ? pdev->dither.pDitherTimesColor : pdev->dither.pDitherTimesMono;
  const LONG rowBytes = times && times[p] > 0 ? LONG((ULONG(times[p]) * dp.width) >> 3) : 0;
  const LONG rows = LONG(dp.height);
  if (!rb->ajPlaneValue[p] || rowBytes <= 0 || rows <= 0) return PlanePattern{nullptr, 0, 0};
  return PlanePattern{RbrushPlane(rb, p), rowBytes, rows};
}

BYTE PatternByte(const PlanePattern& pat, LONG byteIndex, LONG y) {
  if (!pat.bits) return 0;
  return pat.bits[int64_t(y % pat.rows) * pat.rowBytes + byteIndex % pat.rowBytes];
}

// The ink table applied to whole bytes: P pattern ink, D page ink.
BYTE InkByte(ULONG table, BYTE p, BYTE d) {
  unsigned r = 0;
  if (table & 1) r |= ~p & ~d;
  if (table & 2) r |= ~p & d;
  if (table & 4) r |= p & ~d;
  if (table & 8) r |= p & d;
  return BYTE(r);
}

void PutByte(BYTE* d, BYTE mask, ULONG table, BYTE p) {
  *d = BYTE((*d & ~mask) | (InkByte(table, p, *d) & mask));
}

struct Planes {
  PDEV* pdev;
  const RealizedBrush* rb;
  ULONG table;
  int first;  // 0: C, M, Y and K; 3: K only
  PlanePattern pat[4];
};

// Where a pixel walk stands in each plane and in each plane's pattern; the
// pattern phase follows the walk's small steps without divisions.
struct Cursor {
  const Planes* pl;
  LONG x, y;
  LONG patRow[4];   // y mod the pattern's rows
  LONG patByte[4];  // (x / 8) mod the pattern's row bytes
};

LONG Wrap(LONG v, LONG n) {
  if (v >= n || v < 0) {
    v %= n;
    if (v < 0) v += n;
  }
  return v;
}

Cursor StartCursor(const Planes& pl, LONG x, LONG y) {
  Cursor c{&pl, x, y, {}, {}};
  for (int p = pl.first; p < 4; ++p) {
    const PlanePattern& pat = pl.pat[p];
    if (!pat.bits) continue;
    c.patRow[p] = y % pat.rows;
    c.patByte[p] = (x >> 3) % pat.rowBytes;
  }
  return c;
}

void MoveCursor(Cursor* c, LONG x, LONG y) {
  const LONG dy = y - c->y, dk = (x >> 3) - (c->x >> 3);
  if (dy || dk) {
    for (int p = c->pl->first; p < 4; ++p) {
      const PlanePattern& pat = c->pl->pat[p];
      if (!pat.bits) continue;
      if (dy) c->patRow[p] = Wrap(c->patRow[p] + dy, pat.rows);
      if (dk) c->patByte[p] = Wrap(c->patByte[p] + dk, pat.rowBytes);
    }
  }
  c->x = x;
  c->y = y;
}

void PutPixel(const Cursor& c) {
  const Planes& pl = *c.pl;
  const BYTE bit = BYTE(0x80 >> (c.x & 7));
  const int64_t offset = int64_t(c.y) * pl.pdev->device.planeBytes + (c.x >> 3);
  for (int p = pl.first; p < 4; ++p) {
    BYTE* base = pl.pdev->sheet.plane[p];
    if (!base) continue;
    const PlanePattern& pat = pl.pat[p];
    const bool ink = pat.bits && (pat.bits[c.patRow[p] * pat.rowBytes + c.patByte[p]] & bit);
    PutByte(base + offset, bit, pl.table, ink ? 0xFF : 0);
  }
}

void DrawSpan(const Planes& pl, LONG x1, LONG x2, LONG y) {
  const LONG k1 = x1 >> 3, k2 = x2 >> 3;
  const BYTE first = BYTE(0xFF >> (x1 & 7)), last = BYTE(0xFF << (7 - (x2 & 7)));
  for (int p = pl.first; p < 4; ++p) {
    BYTE* row = pl.pdev->sheet.plane[p];
    if (!row) continue;
    row += int64_t(y) * pl.pdev->device.planeBytes;
    for (LONG k = k1; k <= k2; ++k) {
      BYTE m = 0xFF;
      if (k == k1) m &= first;
      if (k == k2) m &= last;
      PutByte(row + k, m, pl.table, PatternByte(pl.pat[p], k, y));
    }
  }
}

// The minor coordinate of a line along its major axis, stepped one major
// pixel at a time: the exact value rounded to the nearest pixel, halves
// up (the line's value at major u is v1 + (v2 - v1)(u - u1) / (u2 - u1)).
struct MinorWalk {
  int64_t den2;  // 2 (u2 - u1), positive
  int64_t step;  // change of the numerator per major pixel
  int64_t q, r;  // minor = q; numerator = q * den2 + r, 0 <= r < den2
};

// Starts at major u, walking in direction dir (1 or -1).
void MinorStart(MinorWalk* m, int64_t u1, int64_t v1, int64_t u2, int64_t v2, int64_t u,
                int64_t dir) {
  if (u2 < u1) std::swap(u1, u2), std::swap(v1, v2);
  const int64_t den = u2 - u1;
  m->den2 = 2 * den;
  m->step = 2 * (v2 - v1) * dir;
  // floor((2 v1 den + 2 (v2 - v1)(u - u1) + den) / (2 den))
  const int64_t t = 2 * v1 * den + 2 * (v2 - v1) * (u - u1) + den;
  m->q = t / m->den2;
  m->r = t % m->den2;
  if (m->r < 0) m->r += m->den2, --m->q;
}

void MinorNext(MinorWalk* m) {
  m->r += m->step;
  while (m->r >= m->den2) m->r -= m->den2, ++m->q;
  while (m->r < 0) m->r += m->den2, --m->q;
}

BOOL DrawLine(PDEV* pdev, POINTL a, POINTL b, const RealizedBrush* rb, BOOL xMajor, BOOL vertical,
              BOOL horizontal, BOOL reversed, LINEATTRS* la, LineStyleState* style, ULONG table,
              int first) {
  if (!pdev || !rb) return TRUE;
  // Only the part on the planes is walked, so no pixel lands outside them
  // and the arithmetic below stays well inside 64 bits.
  const RECTL planes = PlaneBounds(pdev);
  if ((a.x != b.x || a.y != b.y) && !VyrMyLineTo_Check(&planes, &a, &b)) return TRUE;
  if ((a.x == b.x && a.y == b.y) &&
      (a.x < 0 || a.y < 0 || a.x >= planes.right || a.y >= planes.bottom))
    return TRUE;

  Planes pl{pdev, rb, table, first, {}};
  for (int p = first; p < 4; ++p) pl.pat[p] = PatternOf(pdev, rb, p);
  LineStyleWalk walk;
  LineStyleBegin(&walk, la, style);

  if (!walk.styled && horizontal && a.y == b.y) {
    DrawSpan(pl, std::min(a.x, b.x), std::max(a.x, b.x), a.y);
    return TRUE;
  }
  if (!walk.styled && vertical && a.x == b.x) {
    const LONG y1 = std::min(a.y, b.y), y2 = std::max(a.y, b.y);
    Cursor cur = StartCursor(pl, a.x, y1);
    for (LONG y = y1;; ++y) {
      MoveCursor(&cur, a.x, y);
      PutPixel(cur);
      if (y == y2) break;
    }
    return TRUE;
  }
  if (a.x == b.x && a.y == b.y) {
    if (LineStyleNext(&walk)) PutPixel(StartCursor(pl, a.x, a.y));
    LineStyleEnd(&walk);
    return TRUE;
  }
  // A clipped end can leave no extent along the major axis: walk the other.
  if (xMajor && a.x == b.x) xMajor = FALSE;
  if (!xMajor && a.y == b.y) xMajor = TRUE;
  const LONG from = xMajor ? a.x : a.y, to = xMajor ? b.x : b.y;
  LONG c = reversed ? to : from;
  const LONG end = reversed ? from : to;
  const LONG step = end >= c ? 1 : -1;
  MinorWalk minor;
  if (xMajor)
    MinorStart(&minor, a.x, a.y, b.x, b.y, c, step);
  else
    MinorStart(&minor, a.y, a.x, b.y, b.x, c, step);
  Cursor cur = xMajor ? StartCursor(pl, c, LONG(minor.q)) : StartCursor(pl, LONG(minor.q), c);
  // The next segment starts on this segment's last pixel, so the style
  // carried on is where the walk stood before that pixel.
  LineStyleState beforeLast{};
  LONGLONG usedBeforeLast = 0;
  for (;; c += step, MinorNext(&minor)) {
    if (c == end && walk.styled) {
      beforeLast = *walk.state;
      usedBeforeLast = walk.used;
    }
    if (LineStyleNext(&walk)) {
      if (xMajor)
        MoveCursor(&cur, c, LONG(minor.q));
      else
        MoveCursor(&cur, LONG(minor.q), c);
      PutPixel(cur);
    }
    if (c == end) break;
  }
  if (walk.styled) {
    *walk.state = beforeLast;
    walk.used = usedBeforeLast;
  }
  LineStyleEnd(&walk);
  return TRUE;
}

// The plain drawers' operation: the pen's ink replaces the page's for the
// copy pen and for black and white (whose colour the stroke sets), else
// the mix's ROP2.
ULONG PlainTable(MIX mix) {
  const MIX fg = mix & 0xFF;
  return fg == R2_COPYPEN || fg == R2_BLACK || fg == R2_WHITE ? kInkCopy : LineInkTable(mix);
}

}  // namespace

ULONG LineInkTable(MIX mix) {
  const BYTE rop3 = Rop2ToRop3[mix & 0xF];
  ULONG table = 0;
  for (int p = 0; p < 2; ++p)
    for (int d = 0; d < 2; ++d) {
      // Raster operations work on RGB bits, where ink is 0.
      const int idx = (!p) << 2 | int(!d);
      if (!((rop3 >> idx) & 1)) table |= 1u << (p << 1 | d);
    }
  return table;
}

BOOL VyrMyLineTo_Draw_Color(PDEV* pdev, POINTL start, POINTL end, const RealizedBrush* rb,
                            BOOL xMajor, BOOL vertical, BOOL horizontal, BOOL reversed,
                            LINEATTRS* plineattrs, LineStyleState* style, MIX mix) {
  return DrawLine(pdev, start, end, rb, xMajor, vertical, horizontal, reversed, plineattrs, style,
                  PlainTable(mix), 0);
}

BOOL VyrMyLineTo_Draw_Mono(PDEV* pdev, POINTL start, POINTL end, const RealizedBrush* rb,
                           BOOL xMajor, BOOL vertical, BOOL horizontal, BOOL reversed,
                           LINEATTRS* plineattrs, LineStyleState* style, MIX mix) {
  return DrawLine(pdev, start, end, rb, xMajor, vertical, horizontal, reversed, plineattrs, style,
                  PlainTable(mix), 3);
}

BOOL VyrMyLineTo_Draw_Color0909(PDEV* pdev, POINTL start, POINTL end, const RealizedBrush* rb,
                                BOOL xMajor, BOOL vertical, BOOL horizontal, BOOL reversed,
                                LINEATTRS* plineattrs, LineStyleState* style, MIX) {
  return DrawLine(pdev, start, end, rb, xMajor, vertical, horizontal, reversed, plineattrs, style,
                  kInkOr, 0);
}

BOOL VyrMyLineTo_Draw_Mono0909(PDEV* pdev, POINTL start, POINTL end, const RealizedBrush* rb,
                               BOOL xMajor, BOOL vertical, BOOL horizontal, BOOL reversed,
                               LINEATTRS* plineattrs, LineStyleState* style, MIX) {
  return DrawLine(pdev, start, end, rb, xMajor, vertical, horizontal, reversed, plineattrs, style,
                  kInkOr, 3);
}

BOOL VyrMyLineTo_Draw(PDEV* pdev, POINTL start, POINTL end, const RealizedBrush* rb, BOOL xMajor,
                      BOOL vertical, BOOL horizontal, BOOL reversed, LINEATTRS* plineattrs,
                      LineStyleState* style, MIX mix) {
  const bool color = IsColorPage(pdev);
  if ((mix & 0xFFFF) == 0x0909)
    return (color ? VyrMyLineTo_Draw_Color0909 : VyrMyLineTo_Draw_Mono0909)(
        pdev, start, end, rb, xMajor, vertical, horizontal, reversed, plineattrs, style, mix);
  return (color ? VyrMyLineTo_Draw_Color : VyrMyLineTo_Draw_Mono)(
      pdev, start, end, rb, xMajor, vertical, horizontal, reversed, plineattrs, style, mix);
}
