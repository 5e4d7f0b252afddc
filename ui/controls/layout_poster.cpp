// The poster: the whole picture over its tiles, with the cut lines on the
// joints, the overlap strips and the alignment marks.
#include <algorithm>

#include "ui/controls/layout_state.h"

namespace controls {

void PaintPoster(const LayoutPaint& p, const LayoutState& s) {
  HDC dc = p.dc;
  bool landscape = s.orientation == 2;
  LONG cols, rows;
  // Code -1 takes the columns and rows as set by the user of the control; codes 4 and 9 are square
  // grids, and any other code gives two tiles, side by side in landscape and stacked in portrait.
  if (s.posterCode == -1)
    cols = s.posterColumns, rows = s.posterRows;
  else if (s.posterCode == 4)
    cols = rows = 2;
  else if (s.posterCode == 9)
    cols = rows = 3;
  else
    cols = landscape ? 2 : 1, rows = landscape ? 1 : 2;
  if (cols < 1 || rows < 1) return;
  // Only the free grid can turn its tiles: when the orientation equals posterDirection, each
  // tile's width and length change places before the poster is scaled.
  bool reverse = s.posterCode == -1 && s.orientation == s.posterDirection;
  LONG tw = reverse ? s.outputLength : s.outputWidth, tl = reverse ? s.outputWidth : s.outputLength;
  SheetScale k{};
  if (!ScaleSheet(s, cols * tw, rows * tl, false, p.client, &k)) return;
  LONG pw = std::max<LONG>(1, ToPixels(k, cols * tw)),
       ph = std::max<LONG>(1, ToPixels(k, rows * tl));
  LONG cx = (p.client.left + p.client.right) / 2, cy = (p.client.top + p.client.bottom) / 2;
  RECT pic{cx - pw / 2, cy - ph / 2, cx - pw / 2 + pw, cy - ph / 2 + ph};
  HGDIOBJ oldPen = SelectObject(dc, p.black);
  HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(WHITE_BRUSH));
  // The frame lies one pixel outside the picture, which would otherwise cover it.
  Rectangle(dc, pic.left - 1, pic.top - 1, pic.right + 1, pic.bottom + 1);
  DrawPageFace(dc, s.resource, s.colour, s.orientation, 1, pic, SRCCOPY);

  // Each joint is computed from the full width, so rounding does not add up: 200 pixels in 3
  // columns gives 66, 133 and 200, the last being the picture's right side.
  auto jointX = [&](LONG c) { return pic.left + pw * c / cols; };
  auto jointY = [&](LONG r) { return pic.top + ph * r / rows; };
  if (s.posterOverlap) {
    LONG ow = std::max<LONG>(1, ToPixels(k, s.overlapWidth));
    SelectObject(dc, p.shadow);
    SelectObject(dc, GetStockObject(NULL_BRUSH));
    // A strip starts at its joint and reaches into the next tile. The red cut lines are drawn
    // afterwards, so they stay visible on the strip's first column or row.
    for (LONG c = 1; c < cols; ++c)
      Rectangle(dc, jointX(c), pic.top, jointX(c) + ow + 1, pic.bottom);
    for (LONG r = 1; r < rows; ++r)
      Rectangle(dc, pic.left, jointY(r), pic.right, jointY(r) + ow + 1);
  }
  HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
  SelectObject(dc, red);
  for (LONG c = 1; c < cols; ++c) {
    MoveToEx(dc, jointX(c), pic.top, nullptr);
    LineTo(dc, jointX(c), pic.bottom);
  }
  for (LONG r = 1; r < rows; ++r) {
    MoveToEx(dc, pic.left, jointY(r), nullptr);
    LineTo(dc, pic.right, jointY(r));
  }
  if (s.posterMarks) {
    SelectObject(dc, p.black);
    SelectObject(dc, GetStockObject(NULL_BRUSH));
    // Marks have a fixed pixel size whatever the scale. With 3 rows of 100 pixels, a vertical
    // joint gets marks at 33 and 66 in each row.
    auto mark = [&](LONG x, LONG y) { Rectangle(dc, x - 5, y - 5, x + 5, y + 5); };
    // Along each joint, in every tile it passes: at 1/n .. (n-1)/n of the
    // tile for n = 2, 3 or 4 tiles across the joint's direction.
    if (rows >= 2 && rows <= 4)
      for (LONG c = 1; c < cols; ++c)
        for (LONG r = 0; r < rows; ++r)
          for (LONG i = 1; i < rows; ++i)
            mark(jointX(c), jointY(r) + (jointY(r + 1) - jointY(r)) * i / rows);
    if (cols >= 2 && cols <= 4)
      for (LONG r = 1; r < rows; ++r)
        for (LONG c = 0; c < cols; ++c)
          for (LONG i = 1; i < cols; ++i)
            mark(jointX(c) + (jointX(c + 1) - jointX(c)) * i / cols, jointY(r));
  }
  // Puts the red pen, still selected when no marks were drawn, out of the DC before it is deleted.
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  DeleteObject(red);
}

}  // namespace controls
