// The N-up picture: the sheet with its pages in their order, the binding
// margin, the duplex fold, staple and punch marks and the order arrow.
#include <algorithm>
#include <cstdio>

#include "platform/user/wm/window.h"
#include "ui/controls/layout_state.h"

namespace controls {
namespace {

// Staple mark lines {x1, y1, x2, y2} from the corner's edges, 0.1 mm.
constexpr LONG kStaple[4][4] = {
    {60, 130, 130, 60}, {-130, 60, -60, 130}, {-130, -60, -60, -130}, {60, -130, 130, -60}};
// Hole offsets along the punched edge, measured from its middle in the same unit as the staple
// lines: neighbours lie 800 apart in the sets of two and four, 1080 in the set of three.
constexpr LONG kPunch2[] = {-400, 400};
constexpr LONG kPunch3[] = {-1080, 0, 1080};
constexpr LONG kPunch4[] = {-1200, -400, 400, 1200};
// In pixels and not scaled with the sheet; drawSheet only lowers it for a small sheet.
constexpr int kFold = 21;

// Asks the parent for its font so that the page numbers match the dialog; without a parent, or
// when it answers null, the dialog font serves. The caller selects the font but must not delete
// it, since a font got by WM_GETFONT stays the parent's.
HFONT parentFont(HWND hwnd) {
  HWND parent = GetParent(hwnd);
  HFONT f = parent ? reinterpret_cast<HFONT>(SendMessageW(parent, WM_GETFONT, 0, 0)) : nullptr;
  return f ? f : draw::DialogFont();
}

// LineTo leaves out the end point, so callers pass an end one pixel past the last one they want
// drawn.
void line(HDC dc, LONG x1, LONG y1, LONG x2, LONG y2) {
  MoveToEx(dc, x1, y1, nullptr);
  LineTo(dc, x2, y2);
}

// The sheet outline, with a corner turned over for duplex; returns the
// clip region of the sheet (the caller deletes it).
HRGN drawSheet(const LayoutPaint& p, const LayoutState& s, const RECT& sh) {
  HDC dc = p.dc;
  // A RECT excludes its right and bottom, so r and b are the last column and row of the sheet
  // itself.
  LONG l = sh.left, t = sh.top, r = sh.right - 1, b = sh.bottom - 1;
  HGDIOBJ oldPen = SelectObject(dc, p.black);
  HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(WHITE_BRUSH));
  if (!s.duplex) {
    Rectangle(dc, sh.left, sh.top, sh.right, sh.bottom);
    SelectObject(dc, p.shadow);
    // The shadow lies one pixel outside the sheet. For a sheet {0, 0, 100, 140}, r is 99 and b is
    // 139: this line runs down x = 100 from y = 1 to 140, the next along y = 140 from x = 1 to
    // 100.
    line(dc, r + 1, t + 1, r + 1, b + 2);
    line(dc, l + 1, b + 1, r + 2, b + 1);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    return CreateRectRgn(sh.left, sh.top, sh.right, sh.bottom);
  }
  // The fold may not pass the middle of either side: with r - l = 30 and a taller sheet, f is 15
  // instead of 21.
  int f = std::min<LONG>({kFold, (r - l) / 2, (b - t) / 2});
  // Binding is tested before the staple. A sheet bound on the right (3) folds at the left, one
  // bound at the bottom (4) folds at the top; otherwise a staple at the bottom right (3) moves the
  // fold from that corner to the bottom left.
  enum {
    BL,
    TR,
    BR
  } corner = s.bindingEdge == 3   ? BL
             : s.bindingEdge == 4 ? TR
             : s.staple == 3      ? BL
                                  : BR;
  // The outline is the sheet with the folded corner cut off, hence five points. In each case
  // flap[2] is the inner point with the right angle, and the line loop below measures from it, so
  // keep that order.
  POINTL outline[5], flap[3];
  switch (corner) {
    case BL:
      outline[0] = {l, t}, outline[1] = {r, t}, outline[2] = {r, b}, outline[3] = {l + f, b},
      outline[4] = {l, b - f};
      flap[0] = {l, b - f}, flap[1] = {l + f, b}, flap[2] = {l + f, b - f};
      break;
    case TR:
      outline[0] = {l, t}, outline[1] = {r - f, t}, outline[2] = {r, t + f}, outline[3] = {r, b},
      outline[4] = {l, b};
      flap[0] = {r - f, t}, flap[1] = {r, t + f}, flap[2] = {r - f, t + f};
      break;
    default:
      outline[0] = {l, t}, outline[1] = {r, t}, outline[2] = {r, b - f}, outline[3] = {r - f, b},
      outline[4] = {l, b};
      flap[0] = {r, b - f}, flap[1] = {r - f, b}, flap[2] = {r - f, b - f};
      break;
  }
  Polygon(dc, outline, 5);
  // The turned-over flap, hatched with lines 3 pixels apart.
  Polygon(dc, flap, 3);
  HRGN flapRgn = CreatePolygonRgn(flap, 3, WINDING);
  SelectClipRgn(dc, flapRgn);
  for (int d = -2 * f; d <= 2 * f; d += 3)
    line(dc, flap[2].x + d - f, flap[2].y - f, flap[2].x + d + f, flap[2].y + f);
  SelectClipRgn(dc, nullptr);
  DeleteObject(flapRgn);
  SelectObject(dc, p.black);
  Polygon(dc, flap, 3);
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  // The cut corner is left out of the region, which keeps the pages and marks that PaintNup draws
  // later off the part folded away.
  return CreatePolygonRgn(outline, 5, WINDING);
}

// Staple codes run clockwise from the top left: 1 top left, 2 top right, 3 bottom right, 4 bottom
// left. The negative values in kStaple lead inward from the right or bottom edge, so the origin
// has to be the matching corner.
void drawStaple(const LayoutPaint& p, const LayoutState& s, const SheetScale& k, const RECT& sh) {
  if (s.staple < 1 || s.staple > 4) return;
  const LONG* m = kStaple[s.staple - 1];
  bool right = s.staple == 2 || s.staple == 3, bottom = s.staple == 3 || s.staple == 4;
  LONG ox = right ? sh.right - 1 : sh.left, oy = bottom ? sh.bottom - 1 : sh.top;
  HGDIOBJ old = SelectObject(p.dc, p.black);
  // Drawn twice, one pixel apart, to make the mark two pixels wide.
  for (int d = 0; d < 2; ++d)
    line(p.dc, ox + ToPixels(k, m[0]) + d, oy + ToPixels(k, m[1]), ox + ToPixels(k, m[2]) + d,
         oy + ToPixels(k, m[3]));
  SelectObject(p.dc, old);
}

// Each group of four bits in s.punch holds an edge (1 left, 2 top, 3 right, 4 bottom), and the
// group's place gives the number of holes: 0x020 is three holes at the top. When several groups
// are set the lowest wins, so 0x021 gives two holes at the left.
void drawPunch(const LayoutPaint& p, const LayoutState& s, const SheetScale& k, const RECT& sh) {
  const LONG* offsets = nullptr;
  int n = 0, edge = 0;
  if (s.punch & 0xF)
    offsets = kPunch2, n = 2, edge = s.punch & 0xF;
  else if (s.punch & 0xF0)
    offsets = kPunch3, n = 3, edge = (s.punch >> 4) & 0xF;
  else if (s.punch & 0xF00)
    offsets = kPunch4, n = 4, edge = (s.punch >> 8) & 0xF;
  // A group of four bits can hold up to 15; values above 4 name no edge and draw nothing.
  if (!n || edge < 1 || edge > 4) return;
  HRGN clip = CreateRectRgn(sh.left, sh.top, sh.right, sh.bottom);
  // RGN_AND narrows the clip PaintNup has set instead of replacing it, so a folded corner stays
  // cut out. The result lasts until RestoreDC there.
  ExtSelectClipRgn(p.dc, clip, RGN_AND);
  DeleteObject(clip);
  HBRUSH grey = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
  HGDIOBJ oldBrush = SelectObject(p.dc, grey);
  HGDIOBJ oldPen = SelectObject(p.dc, p.shadow);  // outlined, so it shows on the binding strip
  LONG midX = (sh.left + sh.right) / 2, midY = (sh.top + sh.bottom) / 2;
  for (int i = 0; i < n; ++i) {
    LONG off = ToPixels(k, offsets[i]);
    LONG cx = 0, cy = 0;
    switch (edge) {
      case 1:
        // Hole centres lie 6 pixels inside the edge. Right and bottom use 7 because those RECT
        // values are one past the last pixel.
        cx = sh.left + 6, cy = midY + off;
        break;
      case 2:
        cx = midX + off, cy = sh.top + 6;
        break;
      case 3:
        cx = sh.right - 7, cy = midY + off;
        break;
      default:
        cx = midX + off, cy = sh.bottom - 7;
        break;
    }
    Ellipse(p.dc, cx - 3, cy - 3, cx + 3, cy + 3);
  }
  // The brush has to leave the DC before it is deleted.
  SelectObject(p.dc, oldPen);
  SelectObject(p.dc, oldBrush);
  DeleteObject(grey);
}

}  // namespace

// Works in layers, later ones covering earlier ones: sheet, binding strip, staple, pages with
// their numbers, punch holes, order arrow. Changing the order of the calls changes what hides
// what.
void PaintNup(const LayoutPaint& p, const LayoutState& s) {
  HDC dc = p.dc;
  Grid g = GridOf(s.grid, s.orientation);
  LONG ow = s.outputWidth, ol = s.outputLength;
  // A turned grid has the sheet lying on its side, so its sides swap here and ScaleSheet swaps the
  // reference sides to match.
  if (g.turned) std::swap(ow, ol);
  SheetScale k{};
  // The sheet sizes are divisors in the page proportions below, so zero must stop here. The return
  // comes before SaveDC and leaves nothing to undo.
  if (!ScaleSheet(s, ow, ol, g.turned, p.client, &k) || !s.sheetWidth || !s.sheetLength) return;
  LONG sw = ow * k.percent / 100, sl = ol * k.percent / 100;
  LONG pw = std::max<LONG>(1, LONG(int64_t(sw) * k.available / k.refMax));
  LONG ph = std::max<LONG>(1, LONG(int64_t(sl) * k.available / k.refMax));
  LONG cxm = (p.client.left + p.client.right) / 2, cym = (p.client.top + p.client.bottom) / 2;
  // Right and bottom are built from left and top plus the size, so an odd size is kept: pw = 141
  // gives cxm - 70 to cxm + 71.
  RECT sheet{cxm - pw / 2, cym - ph / 2, cxm - pw / 2 + pw, cym - ph / 2 + ph};

  // The matching RestoreDC at the end undoes the clip and the text settings made below.
  SaveDC(dc);
  HRGN clip = drawSheet(p, s, sheet);
  // SelectClipRgn works on a copy, so the region can be deleted at once.
  SelectClipRgn(dc, clip);
  DeleteObject(clip);

  // Binding margin: a light strip along the edge; the pages' area shrinks
  // by it along that axis and in proportion along the other.
  RECT area = sheet;
  bool numbered = g.count > 1 && s.order != 0;
  if (s.bindingEdge >= 1 && s.bindingEdge <= 4) {
    LONG m = ToPixels(k, s.bindingMargin);
    // Beyond the margin the strip also fills the 3-pixel gap before the first cell. With m = 10 on
    // the left and numbered pages it ends at sheet.left + 13, just where the first column starts.
    LONG strip = m + (numbered ? 3 : 4);
    RECT band{sheet.left + 1, sheet.top + 1, sheet.right - 1,
              sheet.bottom - 1};  // inside the outline
    switch (s.bindingEdge) {
      case 1:
        band.right = sheet.left + strip;
        break;
      case 2:
        band.bottom = sheet.top + strip;
        break;
      case 3:
        band.left = sheet.right - strip;
        break;
      default:
        band.top = sheet.bottom - strip;
        break;
    }
    HBRUSH grey = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
    FillRect(dc, &band, grey);
    DeleteObject(grey);
    LONG w = sheet.right - sheet.left, h = sheet.bottom - sheet.top;
    if (s.bindingEdge == 1 || s.bindingEdge == 3) {
      // With a sheet of 141 by 199 and m = 10, nw is 131 and nh is 199 * 131 / 141 = 184; the
      // height left over is split, 7 pixels above. A margin wider than the sheet still leaves one
      // pixel.
      LONG nw = std::max<LONG>(1, w - m), nh = std::max<LONG>(1, h * nw / std::max<LONG>(1, w));
      LONG left = s.bindingEdge == 1 ? sheet.left + m : sheet.left;
      area = {left, sheet.top + (h - nh) / 2, left + nw, sheet.top + (h - nh) / 2 + nh};
    } else {
      LONG nh = std::max<LONG>(1, h - m), nw = std::max<LONG>(1, w * nh / std::max<LONG>(1, h));
      LONG top = s.bindingEdge == 2 ? sheet.top + m : sheet.top;
      area = {sheet.left + (w - nw) / 2, top, sheet.left + (w - nw) / 2 + nw, top + nh};
    }
  }

  // The staple mark over the strip, so that it shows on a bound edge too.
  drawStaple(p, s, k, sheet);

  LONG aw = area.right - area.left, ah = area.bottom - area.top;
  // There are 3 pixels before each cell and after the last one: a width of 131 with two columns
  // gives (131 - 6 - 3) / 2 = 61.
  LONG cw = std::max<LONG>(1, (aw - 3 * g.columns - 3) / g.columns);
  LONG ch = std::max<LONG>(1, (ah - 3 * g.rows - 3) / g.rows);
  // The page keeps its proportions inside the cell.
  LONG pgw = cw, pgh = LONG(int64_t(cw) * s.sheetLength / s.sheetWidth);
  // The page was fitted to the cell's width; if that makes it too tall, the height is fixed to the
  // cell's and the width follows.
  if (pgh > ch) pgh = ch, pgw = std::max<LONG>(1, LONG(int64_t(ch) * s.sheetWidth / s.sheetLength));
  auto pageRect = [&](int r, int c) {
    LONG cx = area.left + 3 + c * (cw + 3), cy = area.top + 3 + r * (ch + 3);
    RECT page{cx + (cw - pgw) / 2, cy + (ch - pgh) / 2, 0, 0};
    page.right = page.left + pgw;
    page.bottom = page.top + pgh;
    return page;
  };
  auto centreOf = [&](int r, int c) {
    RECT page = pageRect(r, c);
    return POINT{(page.left + page.right) / 2, (page.top + page.bottom) / 2};
  };
  // Two faces serve every cell: page 1 and the others.
  HBITMAP firstFace = LoadPageFaceBitmap(s.resource, s.colour, s.orientation, 1);
  // Loaded once, outside the loops. Either may be null; DrawBitmapInto then draws nothing, while
  // frames and numbers still appear.
  HBITMAP otherFace = LoadPageFaceBitmap(s.resource, s.colour, s.orientation, 2);
  HGDIOBJ oldFont = SelectObject(dc, parentFont(p.hwnd));
  // Cells beyond the sheet (grids too fine to show) are not drawn.
  for (int r = 0; r < g.rows && area.top + 3 + r * (ch + 3) < area.bottom; ++r) {
    // Cells are at least one pixel wide plus the gap, so even 255 columns leave the loop soon
    // after the area's right side.
    for (int c = 0; c < g.columns && area.left + 3 + c * (cw + 3) < area.right; ++c) {
      RECT page = pageRect(r, c);
      if (g.count > 1) {
        HGDIOBJ old = SelectObject(dc, s.border ? p.shadow : p.face);
        HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
        // The frame sits one pixel outside the page and the shadow one further right and below.
        // Together with the next page's frame they use up the 3-pixel gap when pages fill their
        // cells.
        Rectangle(dc, page.left - 1, page.top - 1, page.right + 1, page.bottom + 1);
        SelectObject(dc, p.shadow);
        line(dc, page.right + 1, page.top, page.right + 1, page.bottom + 1);
        line(dc, page.left, page.bottom + 1, page.right + 2, page.bottom + 1);
        SelectObject(dc, old);
        SelectObject(dc, oldBrush);
      }
      int number = NupPageNumber(g.columns, g.rows, s.order, r, c);
      DrawBitmapInto(dc, number == 1 ? firstFace : otherFace, page, SRCCOPY);
      if (numbered) {
        WCHAR text[12];
        char narrow[12];
        int n = std::snprintf(narrow, sizeof narrow, "%d", number);
        // Copies the NUL as well. The digits are ASCII, so widening each char gives the right
        // UTF-16 unit; the largest grid, 255 by 255, needs five digits.
        for (int i = 0; i <= n; ++i) text[i] = WCHAR(narrow[i]);
        SetBkMode(dc, OPAQUE);
        SetBkColor(dc, RGB(255, 255, 255));
        SetTextColor(dc, RGB(0, 0, 0));
        ExtTextOutW(dc, page.left, page.top, ETO_CLIPPED, &page, text, UINT(n), nullptr);
      }
    }
  }
  // The corner pages' centres, in the order the arrow visits them.
  POINT corners[4] = {centreOf(0, 0), centreOf(0, g.columns - 1), centreOf(g.rows - 1, 0),
                      centreOf(g.rows - 1, g.columns - 1)};
  // Indexed by page number, so element 0 stays unused.
  POINT pageCentre[3] = {};
  if (g.count == 2) {
    bool firstIsOrigin = NupPageNumber(g.columns, g.rows, s.order, 0, 0) == 1;
    POINT origin = centreOf(0, 0), other = g.columns > 1 ? centreOf(0, 1) : centreOf(1, 0);
    pageCentre[1] = firstIsOrigin ? origin : other;
    pageCentre[2] = firstIsOrigin ? other : origin;
  }
  SelectObject(dc, oldFont);
  if (firstFace) DeleteObject(firstFace);
  if (otherFace) DeleteObject(otherFace);
  if (s.punch) drawPunch(p, s, k, sheet);
  if (numbered) {
    POINT seq[4];
    int n = 4, dx = 0, dy = 0;
    bool reversed = s.order == 3 || s.order == 4;
    if (g.count == 2) {
      seq[0] = pageCentre[1], seq[1] = pageCentre[2], n = 2;
      // The table's two-page grids put portrait pages side by side and landscape pages one above
      // the other, so the orientation tells along which axis the arrowhead points.
      if (s.orientation == 2)
        dy = reversed ? -1 : 1;
      else
        dx = reversed ? -1 : 1;
    } else {
      static constexpr int kSlots[5][4] = {
          {0, 1, 2, 3}, {0, 1, 2, 3}, {0, 2, 1, 3}, {1, 0, 3, 2}, {1, 3, 0, 2}};
      // Slots index corners: 0 top left, 1 top right, 2 bottom left, 3 bottom right. Order 2 takes
      // 0, 2, 1, 3, down the left column and then down the right one. dx and dy below give the
      // direction of the last leg, which the arrowhead needs.
      for (int i = 0; i < 4; ++i) seq[i] = corners[kSlots[std::min<int>(s.order, 4)][i]];
      if (s.order == 2 || s.order == 4)
        dy = 1;
      else if (s.order == 3)
        dx = -1;
      else
        dx = 1;
    }
    DrawOrderArrow(dc, seq, n, dx, dy);
  }
  RestoreDC(dc, -1);
}

}  // namespace controls
