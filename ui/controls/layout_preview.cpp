// The layout preview's window procedure, its stored settings and the
// helpers its painters share.
#include "ui/controls/layout_preview.h"

#include <algorithm>

#include "platform/user/wm/paint.h"
#include "platform/user/wm/window.h"
#include "ui/controls/control_state.h"
#include "ui/controls/layout_state.h"
#include "ui/controls/picture.h"

namespace controls {

namespace {

// Pages per sheet: {count, orientation, turned, columns, rows}.
struct GridRow {
  WORD count, orientation;
  bool turned;
  WORD columns, rows;
};
// A count has one row per orientation. Where turned is set, columns and rows change places between
// the two orientations.
constexpr GridRow kGrids[] = {
    {1, 1, false, 1, 1}, {1, 2, false, 1, 1}, {2, 1, true, 2, 1},   {2, 2, true, 1, 2},
    {4, 1, false, 2, 2}, {4, 2, false, 2, 2}, {6, 1, true, 3, 2},   {6, 2, true, 2, 3},
    {9, 1, false, 3, 3}, {9, 2, false, 3, 3}, {16, 1, false, 4, 4}, {16, 2, false, 4, 4},
};

}  // namespace

// Codes up to 255 are looked up in the table. Larger ones pack a free grid, columns in the high
// byte and rows in the low one: 0x0302 is 3 columns by 2 rows, turned because they differ. A zero
// in either byte falls back to one page.
Grid GridOf(WORD code, WORD orientation) {
  if (code > 255) {
    int c = code >> 8, r = code & 0xFF;
    if (c == 0 || r == 0) return {1, 1, 1, false};
    return {c * r, c, r, c != r};
  }
  WORD o = orientation == 2 ? 2 : 1;
  for (const GridRow& g : kGrids)
    if (g.count == code && g.orientation == o) return {g.count, g.columns, g.rows, g.turned};
  return {1, 1, 1, false};  // codes the feed never sends: one page per sheet
}

// Finds how far a sheet of w by l must be enlarged or reduced to fill the reference paper, and
// what that paper measures in pixels. On false, out is untouched and the painters return without
// drawing.
bool ScaleSheet(const LayoutState& s, LONG w, LONG l, bool swapRef, const RECT& client,
                SheetScale* out) {
  LONG refW = s.refWidth, refL = s.refLength;
  if (swapRef) std::swap(refW, refL);
  LONG longer = std::max(w, l);
  LONG ref = s.orientation == 2 ? refW : refL;
  // The 24 pixels leave 12 on each side of a centred sheet.
  LONG avail = std::min(client.right - client.left, client.bottom - client.top) - 24;
  // Zero sizes draw an empty frame rather than divide by zero.
  if (w <= 0 || l <= 0 || ref <= 0 || std::max(refW, refL) <= 0 || avail <= 0) return false;
  // For a sheet of 2100 by 2970 on a reference of 2970 by 4200 in portrait, this is 4200 * 100 /
  // 2970 = 141 percent. The lower limit of 1 keeps a very large sheet from scaling to nothing.
  out->percent = std::max<LONG>(1, ref * 100 / longer);
  out->refMax = std::max(refW, refL);
  out->available = avail;
  return true;
}

// Takes 64-bit steps so that the product cannot overflow a LONG, and cuts the fraction at each
// division: 2970 at 141 percent is 4187, and with 200 pixels for 4200 that becomes 199. Negative
// offsets are cut toward zero too, so marks mirror evenly.
LONG ToPixels(const SheetScale& k, LONG v) {
  return LONG(int64_t(v) * k.percent / 100 * k.available / k.refMax);
}

void DrawBitmapInto(HDC dc, HBITMAP bm, const RECT& r, DWORD rop) {
  LONG w = r.right - r.left, h = r.bottom - r.top;
  // A null bitmap or an empty rectangle draws nothing, so callers pass on a failed load unchecked.
  if (!bm || w <= 0 || h <= 0) return;
  BITMAP info{};
  GetObjectW(bm, sizeof info, &info);
  // Stretched into a bitmap of the page's size first, then combined with
  // the target through its clip.
  HDC src = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(src, bm);
  HDC mid = CreateCompatibleDC(dc);
  HBITMAP sized = CreateCompatibleBitmap(dc, w, h);
  HGDIOBJ oldMid = SelectObject(mid, sized);
  SetStretchBltMode(mid, int(COLORONCOLOR));
  StretchBlt(mid, 0, 0, w, h, src, 0, 0, info.bmWidth, info.bmHeight, SRCCOPY);
  BitBlt(dc, r.left, r.top, w, h, mid, 0, 0, rop);
  // The bitmap must leave its DC before it can be deleted.
  SelectObject(mid, oldMid);
  DeleteObject(sized);
  DeleteDC(mid);
  SelectObject(src, old);
  DeleteDC(src);
}

// Loads and frees the picture on each call; PaintNup, which draws many pages, loads its two faces
// itself and calls DrawBitmapInto.
void DrawPageFace(HDC dc, HMODULE module, BOOL colour, int orientation, int page, const RECT& r,
                  DWORD rop) {
  HBITMAP bm = LoadPageFaceBitmap(module, colour, orientation, page);
  DrawBitmapInto(dc, bm, r, rop);
  if (bm) DeleteObject(bm);
}

// Draws the path through the points, a disc on the first and an arrowhead on the last. The head
// follows dx when it is not zero, else dy; a single point gets only the disc.
void DrawOrderArrow(HDC dc, const POINT* pts, int n, int dx, int dy) {
  if (n < 1) return;
  constexpr COLORREF kArrow = RGB(0x40, 0x80, 0x80);
  HPEN pen = CreatePen(PS_SOLID, 3, kArrow);
  HBRUSH brush = CreateSolidBrush(kArrow);
  HPEN thin = CreatePen(PS_SOLID, 1, kArrow);
  // Masking ANDs the colour with what is already there, so the page shows through and overlapping
  // parts of the arrow do not darken each other. The old mode is put back at the end.
  int rop = SetROP2(dc, R2_MASKPEN);
  HGDIOBJ oldPen = SelectObject(dc, pen);
  HGDIOBJ oldBrush = SelectObject(dc, brush);
  if (n > 1) Polyline(dc, pts, n);
  SelectObject(dc, thin);
  // The box's right and bottom are excluded, so -5 and +6 centre the disc on the point.
  Ellipse(dc, pts[0].x - 5, pts[0].y - 5, pts[0].x + 6, pts[0].y + 6);
  if (n > 1) {
    POINT e = pts[n - 1];
    POINTL tri[3];
    if (dx) {
      // With e = (100, 50) and dx = 1 the tip is at (105, 50) and the base runs from (95, 45) to
      // (95, 55).
      tri[0] = {e.x + 5 * dx, e.y};
      tri[1] = {e.x - 5 * dx, e.y - 5};
      tri[2] = {e.x - 5 * dx, e.y + 5};
    } else {
      tri[0] = {e.x, e.y + 5 * dy};
      tri[1] = {e.x - 5, e.y - 5 * dy};
      tri[2] = {e.x + 5, e.y - 5 * dy};
    }
    Polygon(dc, tri, 3);
  }
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  SetROP2(dc, rop);
  DeleteObject(pen);
  DeleteObject(thin);
  DeleteObject(brush);
}

}  // namespace controls

// Row and column count from 0, the page number from 1. In a grid of 3 columns by 2 rows, the cell
// at row 1, column 0 is page 4 in the default order, 2 in order 2, and 6 in orders 3 and 4.
int NupPageNumber(int columns, int rows, int order, int row, int column) {
  int count = columns * rows;
  // Two cells are handled apart because orders 3 and 4 reverse them even when they are stacked,
  // where the formulas below would still count from the top.
  if (count <= 2) {
    if (count <= 1) return 1;
    bool first = row == 0 && column == 0;
    if (order == 3 || order == 4) return first ? 2 : 1;
    return first ? 1 : 2;
  }
  switch (order) {
    case 2:
      return column * rows + row + 1;
    case 3:
      return columns * (row + 1) - column;
    case 4:
      return (columns - column - 1) * rows + row + 1;
    default:
      return row * columns + column + 1;
  }
}

HBITMAP LoadPageFaceBitmap(HMODULE module, BOOL colour, int orientation, int page) {
  if (!module) return nullptr;
  WORD id = page == 1 ? (colour ? IDB_PAGE_FIRST_COLOUR : IDB_PAGE_FIRST_MONO)
                      : (colour ? IDB_PAGE_OTHER_COLOUR : IDB_PAGE_OTHER_MONO);
  // Relies on each landscape picture having the resource number right after its portrait one.
  if (orientation == 2) ++id;
  // The picture as 32-bit colours; the caller owns the bitmap.
  controls::ControlPicture p{};
  if (!controls::LoadResourcePicture(module, id, nullptr, &p)) return nullptr;
  HBITMAP image = p.image;
  // Cleared so that FreePicture no longer holds the bitmap being handed to the caller.
  p.image = nullptr;
  controls::FreePicture(&p);
  return image;
}

namespace {

using controls::LayoutState;

void paint(HWND hwnd, const LayoutState& s, HDC dc) {
  controls::LayoutPaint p{};
  p.dc = dc;
  p.hwnd = hwnd;
  GetClientRect(hwnd, &p.client);
  p.black = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
  p.light = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
  p.shadow = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
  p.face = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNFACE));
  LONG r = p.client.right - 1, b = p.client.bottom - 1;
  // The frame looks sunken: shadow on the left and top, highlight on the right and bottom. The
  // second pair of lines goes on from where the first ended.
  HGDIOBJ old = SelectObject(dc, p.shadow);
  MoveToEx(dc, 0, b, nullptr);
  LineTo(dc, 0, 0);
  LineTo(dc, r, 0);
  SelectObject(dc, p.light);
  LineTo(dc, r, b);
  LineTo(dc, 0, b);
  SelectObject(dc, old);
  switch (s.layout) {
    case 1:
      controls::PaintBooklet(p, s);
      break;
    case 2:
      controls::PaintPoster(p, s);
      break;
    default:
      controls::PaintNup(p, s);
      break;
  }
  // The painters have put the earlier pens back by now, so none of these is still selected.
  for (HPEN pen : {p.black, p.light, p.shadow, p.face}) DeleteObject(pen);
}

// Stores one private message; false when the message is none of them.
bool store(LayoutState* s, UINT msg, WPARAM wParam, LPARAM lParam) {
  WORD lo = LOWORD(DWORD(lParam)), hi = HIWORD(DWORD(lParam)), wlo = LOWORD(DWORD(wParam));
  // These cases only record values and ask for no repaint, so a sender can set several and then
  // send LPM_UPDATE once.
  switch (msg) {
    case LPM_SETPAPERSIZE:
      s->sheetWidth = lo, s->sheetLength = hi;
      return true;
    case LPM_SETORIENTATION:
      s->orientation = lo;
      return true;
    case LPM_SETBORDER:
      s->border = lo;
      return true;
    case LPM_SETMAXPAPER:
      s->refWidth = lo, s->refLength = hi;
      return true;
    case LPM_SETNUP:
      s->grid = lo, s->order = hi;
      return true;
    case LPM_SETPAPERKIND:
      s->paperKind = wlo;
      return true;
    case LPM_SETDUPLEX:
      s->duplex = wlo;
      return true;
    case LPM_SETBINDING:
      s->bindingEdge = wlo, s->bindingMargin = lo;
      return true;
    case LPM_SETOUTPUTSIZE:
      s->outputWidth = lo, s->outputLength = hi;
      return true;
    case LPM_SETLAYOUT:
      s->layout = wlo;
      return true;
    case LPM_SETFINISHING:
      s->punch = wlo, s->staple = lo;
      return true;
    case LPM_SETPOSTER:
      // The cast to SHORT turns 0xFFFF into -1, the code by which PaintPoster takes the columns
      // and rows given here.
      s->posterCode = SHORT(wlo), s->posterColumns = lo, s->posterRows = hi;
      return true;
    case LPM_SETPOSTERMARKS:
      s->posterMarks = DWORD(wParam);
      return true;
    case LPM_SETPOSTEROVERLAP:
      s->posterOverlap = DWORD(wParam);
      return true;
    case LPM_SETOVERLAPWIDTH:
      s->overlapWidth = wlo;
      return true;
    case LPM_SETPOSTERDIRECTION:
      s->posterDirection = wlo;
      return true;
    case LPM_SETBOOKLETOPT1:
      s->bookletRtl = wlo;
      return true;
    case LPM_SETBOOKLETOPT5:
      s->bookletFour = wlo;
      return true;
    case LPM_SETRESOURCE:
      s->resource = reinterpret_cast<HMODULE>(wParam);
      return true;
    case LPM_SETCOLOR:
      s->colour = wlo;
      return true;
    case LPM_SETBOOKLETVALUE:
      s->bookletValue = LONG(lParam);
      return true;
    default:
      return false;
  }
}

}  // namespace

LRESULT LayoutPreviewProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_CREATE:
      if (!controls::AttachState(hwnd, sizeof(LayoutState))) {
        // Returning 1 does not cancel the creation as -1 would; the window lives until the posted
        // WM_CLOSE arrives. Messages before that find no state, which is why the other cases test
        // s.
        PostMessageW(hwnd, WM_CLOSE, 0, 0);
        return 1;
      }
      return 0;
    case WM_DESTROY:
      controls::DetachState(hwnd);
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      controls::LockedState<LayoutState> s(hwnd);
      // Without state nothing is drawn, but BeginPaint and EndPaint still run; otherwise the area
      // would stay invalid and WM_PAINT would keep coming.
      if (s) paint(hwnd, *s.get(), dc);
      EndPaint(hwnd, &ps);
      return 0;
    }
    // The LockedState in the condition is a temporary that ends before the menu opens.
    case WM_LBUTTONDOWN:
      // Only with both Ctrl and Shift held: a plain click does nothing.
      if ((wParam & (MK_CONTROL | MK_SHIFT)) == (MK_CONTROL | MK_SHIFT) &&
          controls::LockedState<LayoutState>(hwnd))
        controls::ShowLayoutTestMenu(hwnd, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      return 0;
    case WM_COMMAND: {
      controls::LockedState<LayoutState> s(hwnd);
      // A zero lParam marks a command from a menu and not from a child control.
      if (s && lParam == 0 && controls::ApplyLayoutTestItem(s.get(), LOWORD(DWORD(wParam))))
        InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    }
    case LPM_UPDATE: {
      controls::LockedState<LayoutState> s(hwnd);
      if (s && wParam) {
        InvalidateRect(hwnd, nullptr, TRUE);
        // Sends WM_PAINT at once, so that case takes the state a second time while s is still in
        // scope here.
        UpdateWindow(hwnd);
      }
      return 0;
    }
    default:
      break;
  }
  if (msg >= LPM_SETPAPERSIZE && msg <= LPM_SETBOOKLETVALUE) {
    controls::LockedState<LayoutState> s(hwnd);
    if (s && store(s.get(), msg, wParam, lParam)) return 0;
    // Without state the setters are dropped with 0, except these four numbers, which go on to
    // DefWindowProcW like a message that store does not know.
    if (!s && msg != 0x1123 && msg != 0x1124 && msg != 0x1125 && msg != 0x1127) return 0;
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}
