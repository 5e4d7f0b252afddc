/*
 * Draws a scaled sheet with its watermark text from settings that window messages store one at a
 * time. WatermarkProc keeps them in a WatermarkState attached to the window at WM_CREATE and
 * detached at WM_DESTROY. Apart from the palette nothing computed is kept: paint works out scale,
 * font, box and position afresh, so the size, font and margin messages may arrive in any order. It
 * draws on an off-screen bitmap with the control's own coordinates and copies the sheet's
 * rectangle to the screen in one step.
 */
#include "ui/controls/watermark_preview.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/user/draw/draw.h"
#include "platform/user/wm/paint.h"
#include "platform/user/wm/window.h"
#include "ui/controls/control_state.h"
#include "ui/controls/sine_table.h"

namespace {

struct WatermarkState {
  WORD sheetWidth, sheetLength;  // points, as oriented
  SHORT offsetX, offsetY;
  WORD fontSize, angle;  // points; degrees counterclockwise, 0..359
  COLORREF colour;
  // NULL until makePalette finds a colour that needs it; the state owns it, and WPM_SETCOLOR or
  // WM_DESTROY deletes it.
  HPALETTE palette;
  LOGFONTW font;
  WCHAR text[WATERMARK_TEXT_CHARS];
  // 0 to 2 are left, centre and right along the top, 4 to 6 the same along the bottom; other
  // values centre the text both ways.
  WORD placement;
  WORD paperMarginX, paperMarginY;
  WORD modelMarginX, modelMarginY;
  WORD boxMode;
};

// A w x h box turned counterclockwise by the angle: its corners relative to
// the turned box's bounding box, and that box's size.
struct Turned {
  POINTL corners[4];  // top-left, top-right, bottom-right, bottom-left of the unturned box
  LONG width, height;
};

// Turns the corners about the top-left one, then shifts them so that the smallest x and y become
// 0. A 100 x 20 box at 90 degrees gets the size 20 x 100, and its bottom-left corner lands at (20,
// 100).
Turned turn(LONG w, LONG h, int angle) {
  int s = controls::SineOf(angle), c = controls::CosineOf(angle);
  // Screen y grows downward: counterclockwise is x' = x c + y s, y' = -x s + y c.
  const LONG xs[4] = {0, w, w, 0}, ys[4] = {0, 0, h, h};
  Turned t{};
  LONG minX = 0, minY = 0;
  for (int i = 0; i < 4; ++i) {
    t.corners[i] = {LONG((int64_t(xs[i]) * c + int64_t(ys[i]) * s) / 10000),
                    LONG((-int64_t(xs[i]) * s + int64_t(ys[i]) * c) / 10000)};
    minX = std::min(minX, t.corners[i].x);
    minY = std::min(minY, t.corners[i].y);
  }
  for (POINTL& p : t.corners) p.x -= minX, p.y -= minY;
  int as = std::abs(s), ac = std::abs(c);
  t.width = (ac * w + as * h) / 10000;
  t.height = (as * w + ac * h) / 10000;
  return t;
}

void polyAt(HDC dc, const Turned& t, LONG x, LONG y) {
  POINTL pts[5];
  for (int i = 0; i < 4; ++i) pts[i] = {t.corners[i].x + x, t.corners[i].y + y};
  // Polyline does not close a figure, so the first corner is repeated.
  pts[4] = pts[0];
  Polyline(dc, pts, 5);
}

// A colour the screen cannot show gets the middle entry of a copy of the
// system palette (256-colour displays only).
void makePalette(HDC dc, WatermarkState* s) {
  if (s->palette || GetNearestColor(dc, s->colour) == s->colour) return;
  if (!(GetDeviceCaps(dc, RASTERCAPS) & RC_PALETTE)) return;
  int n = GetDeviceCaps(dc, SIZEPALETTE);
  if (n <= 0 || n > 256) return;
  std::vector<PALETTEENTRY> entries(static_cast<size_t>(n));
  GetSystemPaletteEntries(dc, 0, UINT(n), entries.data());
  entries[size_t(n / 2)] = {BYTE(s->colour), BYTE(s->colour >> 8), BYTE(s->colour >> 16),
                            PC_RESERVED};
  s->palette = gdi::CreatePaletteOf(entries.data(), entries.size());
}

void paint(HWND hwnd, WatermarkState* s, HDC dc) {
  RECT client{};
  GetClientRect(hwnd, &client);
  LONG W = client.right - 1, H = client.bottom - 1;
  HPEN shadow = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
  HPEN light = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
  HGDIOBJ oldPen = SelectObject(dc, shadow);
  MoveToEx(dc, 0, H, nullptr);
  LineTo(dc, 0, 0);
  LineTo(dc, W, 0);
  SelectObject(dc, light);
  LineTo(dc, W, H);
  LineTo(dc, 0, H);
  SelectObject(dc, oldPen);
  DeleteObject(light);

  // A control too small for a thumbnail, or no sheet: the border only.
  LONG room = std::min(W, H) - 16;
  if (!s->sheetWidth || !s->sheetLength || room <= 0 || W <= 0 || H <= 0) {
    DeleteObject(shadow);
    return;
  }
  // f is hundredths of a point per pixel, and at least 1 because it is a divisor. An 842-point
  // side with 200 pixels of room gives 421, so a 595 x 842 sheet becomes 141 x 200 pixels.
  LONG f = std::max<LONG>(1, LONG(std::max(s->sheetWidth, s->sheetLength)) * 100 / room);
  LONG tw = s->sheetWidth * 100 / f, th = s->sheetLength * 100 / f;
  LONG left = (W - tw) / 2, top = (H - th) / 2;
  HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  SelectObject(dc, GetStockObject(BLACK_PEN));
  Rectangle(dc, left - 1, top - 1, left + tw + 1, top + th + 1);
  SelectObject(dc, shadow);
  MoveToEx(dc, left + tw + 1, top, nullptr);
  LineTo(dc, left + tw + 1, top + th + 1);
  LineTo(dc, left, top + th + 1);
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  DeleteObject(shadow);

  makePalette(dc, s);
  int mid = GetDeviceCaps(dc, SIZEPALETTE) / 2;

  HDC mem = CreateCompatibleDC(dc);
  // Made from dc, not mem: a new memory DC holds a monochrome bitmap, and a bitmap compatible with
  // it would lose the colours.
  HBITMAP bm = CreateCompatibleBitmap(dc, W, H);
  HGDIOBJ oldBm = SelectObject(mem, bm);
  RECT all{0, 0, W, H};
  FillRect(mem, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));

  LOGFONTW lf = s->font;
  // Font size in pixels, rounded to nearest, plus 2: 72 points at f = 421 give 14821 / 842 = 17,
  // then 19.
  lf.lfHeight = LONG((int64_t(s->fontSize) * 200 + f) / (2 * f)) + 2;
  lf.lfWidth = 0;
  lf.lfEscapement = LONG(s->angle) * 10;
  HFONT font = CreateFontIndirectW(&lf);
  HGDIOBJ oldFont = SelectObject(mem, font);
  SetBkMode(mem, TRANSPARENT);
  SetTextColor(mem, s->palette ? PALETTEINDEX(WORD(mid)) : s->colour);
  SetTextAlign(mem, TA_BOTTOM);
  int len = 0;
  while (len < WATERMARK_TEXT_CHARS - 1 && s->text[len]) ++len;
  SIZEL ext{};
  // The extent is measured as if the text were horizontal, whatever the escapement, so turn works
  // out the space the slanted text takes. Without text it stays 0 x 0, which also suppresses the
  // outline below.
  if (len) GetTextExtentPoint32W(mem, s->text, len, &ext);
  LONG cx = ext.cx, cy = ext.cy;

  LONG ox = s->offsetX * 100 / f, oy = s->offsetY * 100 / f;
  LONG pmx = s->paperMarginX * 100 / f, pmy = s->paperMarginY * 100 / f;
  LONG mmx = s->modelMarginX * 100 / f, mmy = s->modelMarginY * 100 / f;
  // The larger margin of each pair bounds the placement area, which the offset then shifts whole.
  // The clip rectangle uses the paper margins alone and does not move, so shifted text may enter
  // the model margin but is cut at the paper margin.
  LONG mx = std::max(pmx, mmx), my = std::max(pmy, mmy);
  LONG ax = left + mx + ox, ay = top + my + oy;
  LONG aw = tw - 2 * mx, ah = th - 2 * my;
  RECT clip{left + pmx, top + pmy, left + tw - pmx, top + th - pmy};

  Turned text = turn(cx, cy, s->angle);
  POINTL start = text.corners[3];  // where the bottom-left corner lies
  bool big = s->fontSize >= 222;
  // For text of 100 x 20 pixels R is 24, so the frame is 112 x 28 before turning and the outer one
  // 118 x 34, or 120 x 36 for a big font.
  LONG R = cy * 120 / 100;
  Turned frame = turn(cx + 2 * R - 2 * cy + 4, R + 4, s->angle);
  Turned outer = turn(cx + 2 * R - 2 * cy + 4 + (big ? 8 : 6), R + (big ? 12 : 10), s->angle);
  // The diagonal is the same at every angle, so the circle holds the text however it is turned: 30
  // x 40 pixels give 50.
  LONG d = LONG(std::sqrt(double(int64_t(cx) * cx + int64_t(cy) * cy)));
  LONG ew = text.width, eh = text.height;
  switch (s->boxMode) {
    case 1:
      ew = eh = d;
      break;
    case 2:
      ew = frame.width, eh = frame.height;
      break;
    case 3:
      ew = outer.width, eh = outer.height;
      break;
    default:
      break;
  }
  LONG px, py;
  switch (s->placement) {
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
      px = aw / 2 - ew / 2, py = ah / 2 - eh / 2;
      break;
  }
  LONG X = ax + px, Y = ay + py;
  // Centres the turned text in its outline's bounding box; without an outline both boxes are the
  // same size and this adds nothing.
  LONG tx = X + ew / 2 - text.width / 2, ty = Y + eh / 2 - text.height / 2;

  if (cx != 0 && s->boxMode >= 1 && s->boxMode <= 3) {
    int width = s->boxMode == 3 ? (big ? 2 : 1) : (big ? 3 : 2);
    HPEN pen = CreatePen(PS_SOLID, width, s->colour);
    HGDIOBJ p = SelectObject(mem, pen);
    HGDIOBJ b = SelectObject(mem, GetStockObject(NULL_BRUSH));
    if (s->boxMode == 1) {
      Ellipse(mem, X - 2, Y - 2, X + d + 2, Y + d + 2);
    } else if (s->boxMode == 2) {
      polyAt(mem, frame, X, Y);
    } else {
      polyAt(mem, outer, X, Y);
      polyAt(mem, frame, X + (outer.width - frame.width) / 2,
             Y + (outer.height - frame.height) / 2);
    }
    SelectObject(mem, p);
    SelectObject(mem, b);
    DeleteObject(pen);
  }
  if (s->fontSize > 4 && len) {
    HPALETTE oldPal = s->palette ? SelectPalette(mem, s->palette, FALSE) : nullptr;
    if (s->palette) RealizePalette(mem);
    WCHAR glyphs[WATERMARK_TEXT_CHARS] = {};
    GCP_RESULTSW gcp{};
    gcp.lStructSize = sizeof gcp;
    gcp.lpGlyphs = glyphs;
    gcp.nGlyphs = WATERMARK_TEXT_CHARS;
    // ETO_GLYPH_INDEX needs glyph indices, not characters; nGlyphs goes in as the capacity and
    // comes back as the count.
    GetCharacterPlacementW(mem, s->text, len, 0, &gcp, 0);
    UINT n = std::min<UINT>(gcp.nGlyphs, WATERMARK_TEXT_CHARS);
    ExtTextOutW(mem, tx + start.x, ty + start.y, ETO_GLYPH_INDEX | ETO_CLIPPED, &clip, glyphs, n,
                nullptr);
    if (oldPal) SelectPalette(mem, oldPal, FALSE);
  }
  HPALETTE oldPal = s->palette ? SelectPalette(dc, s->palette, FALSE) : nullptr;
  if (s->palette) RealizePalette(dc);
  // Source and target share coordinates, and only the sheet is copied, so the border stays and an
  // outline reaching past the sheet is cut off.
  BitBlt(dc, left, top, tw, th, mem, left, top, SRCCOPY);
  if (oldPal) SelectPalette(dc, oldPal, FALSE);
  SelectObject(mem, oldFont);
  DeleteObject(font);
  SelectObject(mem, oldBm);
  DeleteObject(bm);
  DeleteDC(mem);
}

// Copies the text into the control's buffer, bounded and terminated; "!"
// stands for no text.
void setText(WatermarkState* s, const WCHAR* text) {
  s->text[0] = 0;
  if (!text || (text[0] == u'!' && text[1] == 0)) return;
  int i = 0;
  for (; i < WATERMARK_TEXT_CHARS - 1 && text[i]; ++i) s->text[i] = text[i];
  s->text[i] = 0;
}

}  // namespace

LRESULT WatermarkProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_CREATE:
      if (!controls::AttachState(hwnd, sizeof(WatermarkState))) SendMessageW(hwnd, WM_CLOSE, 0, 0);
      return 0;
    case WM_DESTROY: {
      {
        // The inner scope ends the access to the state before DetachState gives it up.
        controls::LockedState<WatermarkState> s(hwnd);
        if (s && s->palette) DeleteObject(s->palette);
      }
      controls::DetachState(hwnd);
      return 0;
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      controls::LockedState<WatermarkState> s(hwnd);
      if (s) paint(hwnd, s.get(), dc);
      EndPaint(hwnd, &ps);
      return 0;
    }
    default:
      break;
  }
  bool ours = (msg >= WPM_SETPAPERSIZE && msg <= WPM_SETTEXT) || msg == WPM_SETPLACEMENT ||
              msg == WPM_SETPAPERMARGIN || msg == WPM_SETMODELMARGIN || msg == WPM_SETBOXMODE;
  if (!ours) return DefWindowProcW(hwnd, msg, wParam, lParam);
  LRESULT result = 0;
  {
    controls::LockedState<WatermarkState> s(hwnd);
    if (!s) return 0;
    WORD lo = LOWORD(DWORD(lParam)), hi = HIWORD(DWORD(lParam));
    switch (msg) {
      case WPM_SETPAPERSIZE:
        s->sheetWidth = lo, s->sheetLength = hi;
        break;
      case WPM_SETOFFSET:
        s->offsetX = SHORT(lo), s->offsetY = SHORT(hi);
        break;
      case WPM_SETFONT:
        if (lParam) s->font = *reinterpret_cast<const LOGFONTW*>(lParam);
        break;
      case WPM_SETANGLE:
        // Brings negative angles and full turns into 0..359: -30 becomes 330 and 450 becomes 90.
        s->angle = WORD(((LONG(lParam) % 360) + 360) % 360);
        break;
      case WPM_SETFONTSIZE:
        s->fontSize = lo;
        break;
      case WPM_SETCOLORPRESET:
        s->colour = lParam == 0    ? RGB(255, 255, 255)
                    : lParam == 50 ? RGB(128, 128, 128)
                                   : RGB(0, 0, 0);
        break;
      case WPM_SETCOLOR:
        // The palette's middle entry holds the old colour; with it gone, the next paint builds one
        // for the new colour if needed.
        if (s->palette && s->colour != COLORREF(lParam)) {
          DeleteObject(s->palette);
          s->palette = nullptr;
        }
        s->colour = COLORREF(lParam);
        break;
      case WPM_REALIZEPALETTE:
        if (s->palette) {
          HDC dc = GetDC(hwnd);
          HPALETTE old = SelectPalette(dc, s->palette, FALSE);
          UINT changed = RealizePalette(dc);
          SelectPalette(dc, old, FALSE);
          ReleaseDC(hwnd, dc);
          if (changed) InvalidateRect(hwnd, nullptr, TRUE);
        }
        result = LRESULT(s->colour);
        break;
      case WPM_SETTEXT:
        setText(s.get(), reinterpret_cast<const WCHAR*>(lParam));
        break;
      case WPM_SETPLACEMENT:
        s->placement = WORD(lParam);
        break;
      case WPM_SETPAPERMARGIN:
        s->paperMarginX = lo, s->paperMarginY = hi;
        break;
      case WPM_SETMODELMARGIN:
        s->modelMarginX = lo, s->modelMarginY = hi;
        break;
      case WPM_SETBOXMODE:
        s->boxMode = WORD(lParam);
        break;
      default:
        break;
    }
  }
  // UpdateWindow runs WM_PAINT before it returns, and that handler opens the state itself, so this
  // stays outside the scope above.
  if (wParam) {
    InvalidateRect(hwnd, nullptr, TRUE);
    UpdateWindow(hwnd);
  }
  return result;
}
