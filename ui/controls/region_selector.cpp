/*
 * Shows a picture whose polygon regions are picked with the mouse or the arrow keys. Messages
 * change the RegionState attached to the window and then repaint at once, so the state must be
 * complete before repaint is called. A press marks a region, moving out of it and back toggles its
 * outline, and releasing inside makes it the selection and tells the parent. Region numbers are
 * 1-based in the state, with 0 for none, but zero-based in messages. The region handles and the
 * picture belong to the control and are freed with the window.
 */
#include "ui/controls/region_selector.h"

#include <algorithm>

#include "platform/user/draw/draw.h"
#include "platform/user/wm/paint.h"
#include "platform/user/wm/window.h"
#include "ui/controls/control_state.h"
#include "ui/controls/picture.h"

namespace {

struct RegionState {
  int count;
  int selected;  // 1-based, 0 none
  int pressed;   // 1-based, 0 none
  BOOL focused;
  int highlighted;  // the pressed region while the pointer stays in it
  DWORD style;
  COLORREF background;  // 0: COLOR_BTNFACE
  controls::ControlPicture picture;
  HMODULE module;
  UINT_PTR resource;
  UINT_PTR timer;
  BOOL phase;
  HGLOBAL regions;  // count HRGNs, owned by the control
};

HRGN* lockRegions(const RegionState* s) {
  return s->regions ? static_cast<HRGN*>(GlobalLock(s->regions)) : nullptr;
}

void freeRegions(RegionState* s) {
  if (HRGN* r = lockRegions(s)) {
    for (int i = 0; i < s->count; ++i)
      if (r[i]) DeleteObject(r[i]);
    GlobalUnlock(s->regions);
  }
  if (s->regions) GlobalFree(s->regions);
  s->regions = nullptr;
  s->count = 0;
}

// The last region (in list order) holding the point, 1-based; 0 none.
int regionAt(const RegionState* s, POINT p) {
  int hit = 0;
  if (HRGN* r = lockRegions(s)) {
    for (int i = 0; i < s->count; ++i)
      if (r[i] && PtInRegion(r[i], p.x, p.y)) hit = i + 1;
    GlobalUnlock(s->regions);
  }
  return hit;
}

bool inRegion(const RegionState* s, int region, POINT p) {
  bool in = false;
  if (region < 1 || region > s->count) return false;
  if (HRGN* r = lockRegions(s)) {
    in = r[region - 1] && PtInRegion(r[region - 1], p.x, p.y);
    GlobalUnlock(s->regions);
  }
  return in;
}

void repaint(HWND hwnd) {
  InvalidateRect(hwnd, nullptr, FALSE);
  UpdateWindow(hwnd);
}

void notify(HWND hwnd, int region) {
  HWND parent = GetParent(hwnd);
  // SendMessageW returns only after the parent has handled the choice, so callers store the new
  // selection first. Region 1 is reported as 0.
  if (parent) SendMessageW(parent, WM_COMMAND, WPARAM(GetDlgCtrlID(hwnd)), LPARAM(region - 1));
}

// The shading of the selected region and the outline of the highlighted one,
// drawn on the window over the picture.
void paintRegions(HDC dc, const RegionState* s) {
  HRGN* r = lockRegions(s);
  if (!r) return;
  if (s->selected >= 1 && s->selected <= s->count && r[s->selected - 1]) {
    WORD rows[8];
    // Neighbouring rows hold opposite bits and the phase swaps them: in phase 0, row 0 is 0xAA and
    // row 1 is 0x55; in the other phase it is the reverse, which shifts the checker by one pixel.
    for (int i = 0; i < 8; ++i) rows[i] = (i % 2 == 0) != bool(s->phase) ? 0xAA : 0x55;
    HBITMAP bits = CreateBitmap(8, 8, 1, 1, rows);
    HBRUSH checker = CreatePatternBrush(bits);
    // Zero bits of the brush take the black text colour and one bits the white background colour.
    // ANDed with the picture, the black dots darken half the pixels and the white ones leave the
    // rest visible.
    int oldRop = SetROP2(dc, R2_MASKPEN);
    COLORREF oldText = SetTextColor(dc, RGB(0, 0, 0));
    COLORREF oldBk = SetBkColor(dc, RGB(255, 255, 255));
    FillRgn(dc, r[s->selected - 1], checker);
    SetTextColor(dc, oldText);
    SetBkColor(dc, oldBk);
    SetROP2(dc, oldRop);
    DeleteObject(checker);
    DeleteObject(bits);
  }
  if (s->highlighted >= 1 && s->highlighted <= s->count && r[s->highlighted - 1])
    FrameRgn(dc, r[s->highlighted - 1], GetStockObject(BLACK_BRUSH), 2, 2);
  GlobalUnlock(s->regions);
}

void paint(HWND hwnd, RegionState* s, HDC target) {
  RECT c{};
  GetClientRect(hwnd, &c);
  if (c.right <= 0 || c.bottom <= 0) return;
  HDC mem = CreateCompatibleDC(target);
  HBITMAP bm = CreateCompatibleBitmap(target, c.right, c.bottom);
  HGDIOBJ oldBm = SelectObject(mem, bm);
  // Starts from the target's present pixels, because the fill below may leave part of the client
  // area uncovered while the final blit writes all of it.
  BitBlt(mem, 0, 0, c.right, c.bottom, target, 0, 0, SRCCOPY);
  HPALETTE oldPal = controls::UsePalette(mem, s->picture.palette);
  RECT area = c;
  if (s->style & RSS_BACKGROUNDUNDERBITMAP) {
    // A 120 x 80 picture in a 300 x 200 client gets background only under its own 120 x 80 pixels.
    area.right = std::min<LONG>(c.right, s->picture.width);
    area.bottom = std::min<LONG>(c.bottom, s->picture.height);
  }
  HBRUSH bg = s->background ? CreateSolidBrush(s->background) : GetSysColorBrush(COLOR_BTNFACE);
  if (area.right > area.left && area.bottom > area.top) FillRect(mem, &area, bg);
  // Only the brush created here is deleted; the system colour brush is shared.
  if (s->background) DeleteObject(bg);
  controls::DrawPicture(mem, s->picture, 0, 0, s->picture.width, s->picture.height, 0, 0,
                        s->picture.width, s->picture.height, false);
  HPALETTE oldTargetPal = controls::UsePalette(target, s->picture.palette);
  BitBlt(target, 0, 0, c.right, c.bottom, mem, 0, 0, SRCCOPY);
  // The picture is drawn unscaled at 0, 0, so region coordinates are the picture's own pixels.
  if (s->count > 0) paintRegions(target, s);
  if (oldTargetPal) SelectPalette(target, oldTargetPal, FALSE);
  if (oldPal) SelectPalette(mem, oldPal, FALSE);
  SelectObject(mem, oldBm);
  DeleteObject(bm);
  DeleteDC(mem);
}

// The new table is allocated before the old one goes, so a failure leaves
// the control as it was (and the new regions with the caller).
LRESULT setRegions(RegionState* s, WPARAM count, LPARAM lParam) {
  const HRGN* given = reinterpret_cast<const HRGN*>(lParam);
  // A null array counts as no regions and so clears the table.
  int n = given ? int(count) : 0;
  if (n < 0 || count > 0x10000) return FALSE;
  HGLOBAL table = nullptr;
  if (n > 0) {
    table = GlobalAlloc(GHND, size_t(n) * sizeof(HRGN));
    if (!table) return FALSE;
    auto* r = static_cast<HRGN*>(GlobalLock(table));
    // Only the handles are copied, and after TRUE the control deletes them. None of them may
    // already be in the old table, whose regions are deleted by freeRegions below.
    for (int i = 0; i < n; ++i) r[i] = given[i];
    GlobalUnlock(table);
  }
  freeRegions(s);
  s->regions = table;
  s->count = n;
  // A selection still in range survives the change: with n = 3, a selection of 3 stays and 5
  // becomes 0.
  if (s->selected > n) s->selected = 0;
  s->pressed = 0;
  s->highlighted = 0;
  return TRUE;
}

}  // namespace

LRESULT RgnSelectWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE) {
    if (!controls::AttachState(hwnd, sizeof(RegionState))) return FALSE;
    return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
  if (msg == WM_NCDESTROY) {
    {
      controls::LockedState<RegionState> s(hwnd);
      if (s) {
        freeRegions(s.get());
        controls::FreePicture(&s->picture);
        if (s->timer) KillTimer(hwnd, s->timer);
      }
    }
    controls::DetachState(hwnd);
    return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
  controls::LockedState<RegionState> s(hwnd);
  if (!s) return DefWindowProcW(hwnd, msg, wParam, lParam);
  switch (msg) {
    case WM_CREATE:
      s->style = DWORD(GetWindowLongW(hwnd, GWL_STYLE));
      s->timer = 0;
      s->phase = FALSE;
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      paint(hwnd, s.get(), dc);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;
    case WM_GETDLGCODE:
      // Claims the arrow keys, which the dialog manager would otherwise use to move the focus to
      // another control.
      return 1;
    case WM_QUERYNEWPALETTE: {
      UINT changed = controls::RealizePictureInWindow(hwnd, s->picture);
      if (changed) repaint(hwnd);
      return LRESULT(changed);
    }
    case RSM_SETREGIONS: {
      LRESULT ok = setRegions(s.get(), wParam, lParam);
      if (ok) repaint(hwnd);
      return ok;
    }
    case RSM_SETBITMAP:
      controls::FreePicture(&s->picture);
      s->module = reinterpret_cast<HMODULE>(wParam);
      s->resource = UINT_PTR(lParam);
      // With a module, lParam is a resource ID; without one it is a bitmap handle given to the
      // control. The answer is 1 even when loading fails, which leaves an empty picture.
      if (s->module)
        controls::LoadResourcePicture(s->module, WORD(lParam), nullptr, &s->picture);
      else if (lParam)
        controls::HandlePicture(reinterpret_cast<HBITMAP>(lParam), &s->picture);
      repaint(hwnd);
      return 1;
    case RSM_SETVALUE:
      s->background = COLORREF(lParam);
      repaint(hwnd);
      return 1;
    case RSM_SETSEL: {
      int i = int(wParam);
      // With 3 regions, index 1 selects region 2, while 7 or -1 falls back to region 1; an empty
      // list gives none. The parent is not notified.
      s->selected = i >= 0 && i < s->count ? i + 1 : (s->count > 0 ? 1 : 0);
      repaint(hwnd);
      return 1;
    }
    case RSM_SETSTYLE: {
      if (wParam != 1) return -1;
      // Only the two low style bits can change here, and a value with neither set leaves the style
      // alone. The cached copy is updated too, because paint reads that one.
      if (lParam & 3) {
        DWORD style = (DWORD(GetWindowLongW(hwnd, GWL_STYLE)) & ~3u) | (DWORD(lParam) & 3);
        SetWindowLongW(hwnd, GWL_STYLE, LONG(style));
        s->style = (s->style & ~3u) | (DWORD(lParam) & 3);
      }
      repaint(hwnd);
      return 1;
    }
    case WM_LBUTTONDOWN: {
      POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      s->pressed = regionAt(s.get(), p);
      if (!s->pressed) return 0;
      s->highlighted = s->pressed;
      // Gaining the focus already repaints through WM_SETFOCUS, so repaint is called directly only
      // when the window has it.
      if (GetFocus() != hwnd)
        SetFocus(hwnd);
      else
        repaint(hwnd);
      // Capture keeps the moves and the release coming here when the pointer leaves the window.
      SetCapture(hwnd);
      return 0;
    }
    case WM_MOUSEMOVE: {
      if (!s->pressed) return 0;
      POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      int h = inRegion(s.get(), s->pressed, p) ? s->pressed : 0;
      if (h != s->highlighted) {
        s->highlighted = h;
        repaint(hwnd);
      }
      return 0;
    }
    case WM_LBUTTONUP: {
      POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      // Worked out before the fields are cleared. Releasing outside the pressed region gives 0 and
      // keeps the old selection.
      int chosen = s->highlighted && inRegion(s.get(), s->highlighted, p) ? s->highlighted : 0;
      bool wasHighlighted = s->highlighted != 0;
      s->highlighted = 0;
      s->pressed = 0;
      if (GetCapture() == hwnd) ReleaseCapture();
      if (chosen) {
        s->selected = chosen;
        notify(hwnd, chosen);
      }
      if (chosen || wasHighlighted) repaint(hwnd);
      return 0;
    }
    case WM_KEYUP: {
      if (s->count <= 0) return 0;
      int next;
      // Steps wrap round: with 4 regions, left from 1 goes to 4 and right from 4 to 1. With none
      // selected, left gives 4 and right gives 1.
      if (wParam == VK_LEFT || wParam == VK_UP)
        next = s->selected <= 1 ? s->count : s->selected - 1;
      else if (wParam == VK_RIGHT || wParam == VK_DOWN)
        next = s->selected >= s->count ? 1 : s->selected + 1;
      else
        return 0;
      s->selected = next;
      notify(hwnd, next);
      repaint(hwnd);
      return 0;
    }
    case WM_SETFOCUS:
      s->focused = TRUE;
      repaint(hwnd);
      return 0;
    case WM_KILLFOCUS:
      s->focused = FALSE;
      // Losing the focus cancels a press, so a later button release selects nothing.
      s->pressed = 0;
      s->highlighted = 0;
      if (!(s->style & RSS_NOFOCUS)) repaint(hwnd);
      return 0;
    case WM_TIMER:
      s->phase = !s->phase;
      if (s->selected && !s->pressed && !s->highlighted) {
        // The picture under the region is drawn again, then shaded in the new phase.
        RECT box{};
        if (HRGN* r = lockRegions(s.get())) {
          if (s->selected <= s->count && r[s->selected - 1]) GetRgnBox(r[s->selected - 1], &box);
          GlobalUnlock(s->regions);
        }
        InvalidateRect(hwnd, &box, FALSE);
        UpdateWindow(hwnd);
      }
      return 0;
    default:
      break;
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

void SelectRgnSelectItem(HWND hwnd, int index) {
  SendMessageW(hwnd, RSM_SETSEL, WPARAM(index), 0);
}
