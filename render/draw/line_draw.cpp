// The line drawers: the pixels of one clipped segment take the bits of the
// realised brush's plane patterns under the mix's ink operation.
#include <algorithm>
#include <cstdint>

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
  const DitherPlane& dp = (color ? pdev->ditherColor : pdev->ditherMono).plane[p];
  const LONG* times = color ? pdev->pDitherTimesColor : pdev->pDitherTimesMono;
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

void PutPixel(const Planes& pl, LONG x, LONG y) {
  const BYTE bit = BYTE(0x80 >> (x & 7));
  for (int p = pl.first; p < 4; ++p) {
    BYTE* base = pl.pdev->plane[p];
    if (!base) continue;
    const BYTE pattern = (PatternByte(pl.pat[p], x >> 3, y) & bit) ? 0xFF : 0;
    PutByte(base + int64_t(y) * pl.pdev->planeBytes + (x >> 3), bit, pl.table, pattern);
  }
}

void DrawSpan(const Planes& pl, LONG x1, LONG x2, LONG y) {
  const LONG k1 = x1 >> 3, k2 = x2 >> 3;
  const BYTE first = BYTE(0xFF >> (x1 & 7)), last = BYTE(0xFF << (7 - (x2 & 7)));
  for (int p = pl.first; p < 4; ++p) {
    BYTE* row = pl.pdev->plane[p];
    if (!row) continue;
    row += int64_t(y) * pl.pdev->planeBytes;
    for (LONG k = k1; k <= k2; ++k) {
      BYTE m = 0xFF;
      if (k == k1) m &= first;
      if (k == k2) m &= last;
      PutByte(row + k, m, pl.table, PatternByte(pl.pat[p], k, y));
    }
  }
}

// The minor coordinate of the line through (a1, b1) and (a2, b2) at major
// coordinate a, rounded to the nearest pixel in tenths.
LONG Minor(int64_t a1, int64_t b1, int64_t a2, int64_t b2, int64_t a) {
  const int64_t num = b2 * a1 - b1 * a2 + (b1 - b2) * a;
  return LONG((10 * num / (a1 - a2) + 5) / 10);
}

BOOL DrawLine(PDEV* pdev, POINTL a, POINTL b, const RealizedBrush* rb, BOOL xMajor, BOOL vertical,
              BOOL horizontal, BOOL reversed, LINEATTRS* la, LineStyleState* style, ULONG table,
              int first) {
  if (!pdev || !rb) return TRUE;
  // Only the part on the planes is walked, so no pixel lands outside them
  // and the arithmetic below stays well inside 64 bits.
  const RECTL planes{0, 0, LONG(pdev->planeBytes * 8), LONG(pdev->planeHeight)};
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
    for (LONG y = std::min(a.y, b.y); y <= std::max(a.y, b.y); ++y) PutPixel(pl, a.x, y);
    return TRUE;
  }
  // A clipped end can leave no extent along the major axis: walk the other.
  if (xMajor && a.x == b.x) xMajor = FALSE;
  if (!xMajor && a.y == b.y) xMajor = TRUE;
  const LONG from = xMajor ? a.x : a.y, to = xMajor ? b.x : b.y;
  LONG c = reversed ? to : from;
  const LONG end = reversed ? from : to;
  const LONG step = end >= c ? 1 : -1;
  // The next segment starts on this segment's last pixel, so the style
  // carried on is where the walk stood before that pixel.
  LineStyleState beforeLast{};
  LONGLONG usedBeforeLast = 0;
  for (;; c += step) {
    if (c == end && walk.styled) {
      beforeLast = *walk.state;
      usedBeforeLast = walk.used;
    }
    if (LineStyleNext(&walk)) {
      if (a.x == b.x && a.y == b.y)
        PutPixel(pl, a.x, a.y);
      else if (xMajor)
        PutPixel(pl, c, Minor(a.x, a.y, b.x, b.y, c));
      else
        PutPixel(pl, Minor(a.y, a.x, b.y, b.x, c), c);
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
