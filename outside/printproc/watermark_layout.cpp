/*
 * Computes the watermark's place in printer pixels by plain arithmetic, with no drawing. LayOut
 * turns the text box and both frame boxes, takes one of them or the circle's square as the extent
 * box, places that within the margins and centres the text in it. FontHeight stands apart because
 * the caller must measure the text at that height before LayOut can run.
 */
#include "outside/printproc/watermark_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "ui/controls/sine_table.h"

namespace printproc {
namespace {

// Rounds to the nearest pixel, halves away from zero: 10 points at 8.33 pixels each give 83.
LONG Px(double points, double perPoint) {
  return LONG(std::lround(points * perPoint));
}

RECTL Union(const RECTL& a, const RECTL& b) {
  return RECTL{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
               std::max(a.bottom, b.bottom)};
}

}  // namespace

// Sine and cosine are scaled by 10000. The corners are turned about the top-left, then shifted so
// none is negative. A 100 x 20 box at 90 degrees first gives (0,0), (0,-100), (20,-100), (20,0);
// adding 100 to y makes it 20 wide and 100 high.
TurnedBox Turn(LONG w, LONG h, int angle) {
  const int s = controls::SineOf(angle), c = controls::CosineOf(angle);
  // y grows downward: counterclockwise is x' = x c + y s, y' = -x s + y c.
  const LONG xs[4] = {0, w, w, 0}, ys[4] = {0, 0, h, h};
  TurnedBox t{};
  LONG minX = 0, minY = 0;
  for (int i = 0; i < 4; ++i) {
    t.corners[i] = {LONG((int64_t(xs[i]) * c + int64_t(ys[i]) * s) / 10000),
                    LONG((-int64_t(xs[i]) * s + int64_t(ys[i]) * c) / 10000)};
    minX = std::min(minX, t.corners[i].x);
    minY = std::min(minY, t.corners[i].y);
  }
  for (POINTL& p : t.corners) p.x -= minX, p.y -= minY;
  const int64_t as = std::abs(s), ac = std::abs(c);
  t.width = LONG((ac * w + as * h) / 10000);
  t.height = LONG((as * w + ac * h) / 10000);
  return t;
}

LONG FontHeight(const WatermarkSpec& w, const WatermarkSheet& s) {
  // At least 1, because GDI takes a font height of 0 as a request for its default size.
  return std::max<LONG>(1, Px(w.size, s.pixelsPerPoint));
}

WatermarkLayout LayOut(const WatermarkSpec& w, const WatermarkSheet& s, SIZEL extent) {
  WatermarkLayout l;
  const double u = s.pixelsPerPoint;  // the thumbnail's pixel constants are points on paper
  l.fontHeight = FontHeight(w, s);
  const LONG cx = extent.cx, cy = extent.cy;
  const LONG ox = Px(w.offsetX, u), oy = Px(w.offsetY, u);
  const LONG mx = std::max(s.paperMarginX, s.modelMarginX);
  const LONG my = std::max(s.paperMarginY, s.modelMarginY);
  // The offsets move the area without shrinking it, so an offset watermark can pass the margins;
  // the clip below still cuts its text.
  const LONG ax = s.left + mx + ox, ay = s.top + my + oy;
  const LONG aw = s.width - 2 * mx, ah = s.height - 2 * my;
  l.clip = RECTL{s.left + s.paperMarginX, s.top + s.paperMarginY, s.left + s.width - s.paperMarginX,
                 s.top + s.height - s.paperMarginY};

  const TurnedBox text = Turn(cx, cy, w.angle);
  const bool big = w.size >= 222;
  const LONG R = cy * 120 / 100;
  // With cy 100, R is 120, so the box is cx + 40 wide and 120 high, plus 4 points each way.
  l.frameBox = Turn(cx + 2 * R - 2 * cy + Px(4, u), R + Px(4, u), w.angle);
  l.outerBox = Turn(cx + 2 * R - 2 * cy + Px(big ? 12 : 10, u), R + Px(big ? 12 : 10, u), w.angle);
  l.diagonal = LONG(std::sqrt(double(int64_t(cx) * cx + int64_t(cy) * cy)));
  LONG ew = text.width, eh = text.height;
  switch (w.boxMode) {
    case 1:
      ew = eh = l.diagonal;
      break;
    case 2:
      ew = l.frameBox.width, eh = l.frameBox.height;
      break;
    case 3:
      ew = l.outerBox.width, eh = l.outerBox.height;
      break;
    default:
      break;
  }
  LONG px, py;
  switch (w.placement) {
    case 0:
      px = 0, py = 0;
      break;
    case 1:
      px = aw / 2 - ew / 2, py = 0;
      break;
    case 2:
      px = aw - ew, py = 0;
      break;
    case 4:
      px = 0, py = ah - eh;
      break;
    case 5:
      px = aw / 2 - ew / 2, py = ah - eh;
      break;
    case 6:
      px = aw - ew, py = ah - eh;
      break;
    default:
      // Placement 3 and unknown values land here. A figure larger than the area gets a negative
      // position and overhangs both sides.
      px = aw / 2 - ew / 2, py = ah / 2 - eh / 2;
      break;
  }
  const LONG X = ax + px, Y = ay + py;
  l.extentAt = POINTL{X, Y};
  l.extentW = ew, l.extentH = eh;
  const LONG tx = X + ew / 2 - text.width / 2, ty = Y + eh / 2 - text.height / 2;
  // Corner 3 is the unturned box's bottom-left, the point TA_BOTTOM text is anchored to and turns
  // about.
  l.textAt = POINTL{tx + text.corners[3].x, ty + text.corners[3].y};
  l.frame = cx != 0 && w.boxMode >= 1 && w.boxMode <= 3 ? w.boxMode : 0;
  l.penWidth = std::max<LONG>(1, Px(w.boxMode == 3 ? (big ? 2 : 1) : (big ? 3 : 2), u));
  l.frameAt = POINTL{X, Y};
  l.outerAt = POINTL{X, Y};
  if (l.frame == 3) {
    l.frameAt = POINTL{X + (l.outerBox.width - l.frameBox.width) / 2,
                       Y + (l.outerBox.height - l.frameBox.height) / 2};
  }
  l.drawText = w.size > 4 && !w.text.empty();

  RECTL b{X, Y, X + ew, Y + eh};
  b = Union(b, RECTL{tx, ty, tx + text.width, ty + text.height});
  if (l.frame == 1) {
    const LONG m = Px(2, u);
    b = Union(b, RECTL{X - m, Y - m, X + l.diagonal + m, Y + l.diagonal + m});
  }
  // Glyphs may reach past their advance box (slanted faces).
  const LONG pad = l.penWidth + 2 + cy / 4;
  // DrawWatermark sizes its mask by these bounds, so ink beyond them is lost. A pen of 17 and cy
  // of 100 pad each side by 17 + 2 + 25 = 44.
  l.bounds = RECTL{b.left - pad, b.top - pad, b.right + pad, b.bottom + pad};
  return l;
}

}  // namespace printproc
