// The trackbar: the position moves by lines (arrow keys), pages (Page Up /
// Down, clicks on the channel beside the thumb), to the ends (Home, End) or
// with the dragged thumb; each move is reported after the position changed,
// and a finished action ends with TB_ENDTRACK. TBM_SETPOS reports nothing.
#include "platform/user/commctl/trackbar.h"

#include <algorithm>

#include "platform/user/controls/control.h"
#include "platform/user/dialog/dialog.h"
#include "platform/user/wm/paint.h"
#include "platform/user/wm/system_class.h"

namespace user {
namespace {

// Maps between a position in a range and a pixel on the channel, and turns keys and mouse actions
// into position changes reported as WM_HSCROLL or WM_VSCROLL. pixelOf and posOf are the two
// directions of that mapping; drawing, hit testing and dragging all build on them. User moves by
// key or channel click go through move, which reports even when the position was already at its
// limit, while dragging reports only real changes. State is held per window from WM_NCCREATE to
// WM_NCDESTROY.
constexpr LONG kMargin = 8;       // channel ends from the client edges
constexpr LONG kThumbLong = 20;   // thumb across the channel
constexpr LONG kThumbShort = 11;  // thumb along the channel
constexpr LONG kChannel = 4;      // channel thickness

// The code keeps min <= pos <= max at all times; std::clamp needs min <= max, so a new range has
// to go through setRange.
struct TrackbarState {
  LONG min = 0, max = 100, pos = 0;
  LONG line = 1, page = 20, ticFreq = 1;
  bool pageSet = false;  // the page follows the range (a fifth of it) until set
  bool focus = false;
  bool dragging = false;
  bool paging = false;  // a click on the channel, ended at button release
  LONG grab = 0;        // where in the thumb the drag took hold
};

bool vertical(HWND hwnd) {
  return GetWindowLongPtrW(hwnd, GWL_STYLE) & TBS_VERT;
}

// The channel and the thumb, in client coordinates.
RECT channelRect(HWND hwnd) {
  RECT c;
  GetClientRect(hwnd, &c);
  if (vertical(hwnd)) {
    // In a client area 30 wide, x is 10 and the channel 10..14. The thumb then spans 2..22, which
    // leaves room for ticks at 24..27. The std::max below keeps the channel at least one pixel
    // long in a tiny window.
    LONG x = std::min<LONG>(c.right / 2, kThumbLong / 2) - kChannel / 2 + 2;
    return RECT{x, kMargin, x + kChannel, std::max(kMargin + 1, c.bottom - kMargin)};
  }
  LONG y = std::min<LONG>(c.bottom / 2, kThumbLong / 2) - kChannel / 2 + 2;
  return RECT{kMargin, y, std::max(kMargin + 1, c.right - kMargin), y + kChannel};
}

// The pixel along the channel of a position.
LONG pixelOf(HWND hwnd, const TrackbarState* s, LONG pos) {
  RECT ch = channelRect(hwnd);
  LONG a = vertical(hwnd) ? ch.top : ch.left, b = vertical(hwnd) ? ch.bottom - 1 : ch.right - 1;
  // An empty range would divide by zero below, so its thumb rests at the start of the channel.
  if (s->max <= s->min) return a;
  // Widened before multiplying, as range times pixels can exceed 32 bits. With a channel of 8..208
  // and range 0..100, position 50 lands on 8 + 50 * 199 / 100 = 107.
  return a + LONG(LONGLONG(pos - s->min) * (b - a) / (s->max - s->min));
}

LONG posOf(HWND hwnd, const TrackbarState* s, LONG pixel) {
  RECT ch = channelRect(hwnd);
  LONG a = vertical(hwnd) ? ch.top : ch.left, b = vertical(hwnd) ? ch.bottom - 1 : ch.right - 1;
  if (b <= a) return s->min;
  LONGLONG num = LONGLONG(pixel - a) * (s->max - s->min);
  // Half the divisor, with the sign of num, rounds to the nearest position. Pixel 107 in a channel
  // of 8..208 gives (9900 + 99) / 199 = 50; plain division would give 49, and the thumb would slip
  // back from where it was drawn. Pixels beyond the ends are clamped.
  LONG p = s->min + LONG((num + (num >= 0 ? (b - a) / 2 : -(b - a) / 2)) / (b - a));
  return std::clamp(p, s->min, s->max);
}

RECT thumbRect(HWND hwnd, const TrackbarState* s) {
  RECT ch = channelRect(hwnd);
  LONG at = pixelOf(hwnd, s, s->pos);
  if (vertical(hwnd)) {
    LONG x = (ch.left + ch.right) / 2 - kThumbLong / 2;
    // The thumb's length is odd, so the position's pixel is its exact middle: at 107 it covers
    // 102..113, the right edge excluded.
    return RECT{x, at - kThumbShort / 2, x + kThumbLong, at - kThumbShort / 2 + kThumbShort};
  }
  LONG y = (ch.top + ch.bottom) / 2 - kThumbLong / 2;
  return RECT{at - kThumbShort / 2, y, at - kThumbShort / 2 + kThumbShort, y + kThumbLong};
}

void notify(HWND hwnd, WORD code, LONG pos) {
  HWND parent = GetParent(hwnd);
  if (!parent) return;
  // Only the two thumb codes carry a position, and just its low 16 bits: 70000 arrives as 4464. A
  // parent with larger ranges has to ask with TBM_GETPOS.
  WORD high = (code == TB_THUMBPOSITION || code == TB_THUMBTRACK) ? WORD(pos) : 0;
  SendMessageW(parent, vertical(hwnd) ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, high),
               reinterpret_cast<LPARAM>(hwnd));
}

// Returns whether the position really changed after clamping, which lets dragging skip repeated
// reports.
bool setPos(HWND hwnd, TrackbarState* s, LONG pos) {
  pos = std::clamp(pos, s->min, std::max(s->min, s->max));
  if (pos == s->pos) return false;
  s->pos = pos;
  InvalidateRect(hwnd, nullptr, TRUE);
  return true;
}

// The notification comes last because the parent may destroy the control while handling it; s must
// not be touched after that.
void move(HWND hwnd, TrackbarState* s, LONG pos, WORD code) {
  setPos(hwnd, s, pos);
  notify(hwnd, code, s->pos);
}

void setRange(HWND hwnd, TrackbarState* s, LONG min, LONG max, bool redraw) {
  s->min = min;
  // A maximum below the minimum is raised to it, and this has to precede the clamp of pos. Setting
  // a minimum of 150 over a maximum of 100 therefore gives the range 150..150.
  s->max = std::max(min, max);
  s->pos = std::clamp(s->pos, s->min, s->max);
  // A range of 0..100 gives a page of 20; 0..3 would give 0, so at least 1 is used and paging
  // still moves.
  if (!s->pageSet) s->page = std::max<LONG>(1, (s->max - s->min) / 5);
  if (redraw) InvalidateRect(hwnd, nullptr, TRUE);
}

void paint(HWND hwnd, TrackbarState* s) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  if (!dc) return;
  RECT c;
  GetClientRect(hwnd, &c);
  HBRUSH back = ControlBrush(hwnd, dc, WM_CTLCOLORSTATIC);
  FillRect(dc, &c, back ? back : GetSysColorBrush(COLOR_BTNFACE));
  RECT ch = channelRect(hwnd);
  // BF_ADJUST shrinks ch to the inside of the edge, so the fill that follows leaves the edge
  // visible.
  DrawEdge(dc, &ch, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
  FillRect(dc, &ch, GetSysColorBrush(COLOR_WINDOW));
  DWORD style = DWORD(GetWindowLongPtrW(hwnd, GWL_STYLE));
  if (!(style & TBS_NOTICKS) && s->max > s->min) {
    // Tick marks under (right of) the thumb: both ends, and every ticFreq
    // with TBS_AUTOTICKS.
    RECT t = thumbRect(hwnd, s);
    HBRUSH ink = GetSysColorBrush(COLOR_BTNTEXT);
    // Without TBS_AUTOTICKS the step is the whole range, so the same loop draws just the two end
    // ticks.
    LONG step = (style & TBS_AUTOTICKS) ? std::max<LONG>(1, s->ticFreq) : s->max - s->min;
    for (LONG p = s->min;; p += step) {
      // Puts the last tick on the maximum even when the step does not divide the range: 0..10 by 4
      // gives 0, 4, 8, 10.
      p = std::min(p, s->max);
      LONG at = pixelOf(hwnd, s, p);
      RECT tick = vertical(hwnd) ? RECT{t.right + 2, at, t.right + 5, at + 1}
                                 : RECT{at, t.bottom + 2, at + 1, t.bottom + 5};
      FillRect(dc, &tick, ink);
      if (p == s->max) break;
    }
  }
  RECT thumb = thumbRect(hwnd, s);
  // Drawn after the channel, with BF_MIDDLE filling the thumb so that the channel does not show
  // through.
  DrawEdge(dc, &thumb, EDGE_RAISED, BF_RECT | BF_MIDDLE);
  if (s->focus) {
    RECT f{c.left, c.top, c.right, c.bottom};
    DrawFocusRect(dc, &f);
  }
  EndPaint(hwnd, &ps);
}

bool inRect(const RECT& r, LONG x, LONG y) {
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

LRESULT proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE) {
    CreateState<TrackbarState>(hwnd);
    return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
  TrackbarState* s = StateOf<TrackbarState>(hwnd);
  if (!s) return DefWindowProcW(hwnd, msg, wParam, lParam);
  switch (msg) {
    case WM_NCDESTROY:
      DeleteState<TrackbarState>(hwnd);
      return 0;
    case TBM_GETPOS:
      return s->pos;
    case TBM_GETRANGEMIN:
      return s->min;
    case TBM_GETRANGEMAX:
      return s->max;
    case TBM_SETPOS: {
      LONG pos = std::clamp(LONG(lParam), s->min, s->max);
      if (pos != s->pos) {
        s->pos = pos;
        // wParam decides only about the redraw; the position changes either way.
        if (wParam) InvalidateRect(hwnd, nullptr, TRUE);
      }
      return 0;
    }
    case TBM_SETRANGE:
      // Both limits are signed 16-bit halves, minimum in the low word: 0x0064FFF6 means -10..100.
      // Wider ranges need TBM_SETRANGEMIN and TBM_SETRANGEMAX.
      setRange(hwnd, s, SHORT(LOWORD(DWORD(lParam))), SHORT(HIWORD(DWORD(lParam))), wParam != 0);
      return 0;
    case TBM_SETRANGEMIN:
      setRange(hwnd, s, LONG(lParam), s->max, wParam != 0);
      return 0;
    case TBM_SETRANGEMAX:
      setRange(hwnd, s, s->min, LONG(lParam), wParam != 0);
      return 0;
    case TBM_SETTICFREQ:
      s->ticFreq = std::max<LONG>(1, LONG(wParam));
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case TBM_SETPAGESIZE: {
      LONG old = s->page;
      s->page = LONG(lParam);
      // From now on setRange leaves the page size alone.
      s->pageSet = true;
      return old;
    }
    case TBM_GETPAGESIZE:
      return s->page;
    case TBM_SETLINESIZE: {
      LONG old = s->line;
      s->line = LONG(lParam);
      return old;
    }
    case TBM_GETLINESIZE:
      return s->line;
    case TBM_GETTHUMBRECT:
    case TBM_GETCHANNELRECT:
      if (lParam)
        *reinterpret_cast<RECT*>(lParam) =
            msg == TBM_GETTHUMBRECT ? thumbRect(hwnd, s) : channelRect(hwnd);
      return 0;
    case WM_GETDLGCODE:
      // Asks a dialog to leave the arrow keys to this control instead of moving the focus with
      // them.
      return DLGC_WANTARROWS;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      s->focus = msg == WM_SETFOCUS;
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_KEYDOWN:
      switch (wParam) {
        case VK_LEFT:
        case VK_UP:
          move(hwnd, s, s->pos - s->line, TB_LINEUP);
          return 0;
        case VK_RIGHT:
        case VK_DOWN:
          move(hwnd, s, s->pos + s->line, TB_LINEDOWN);
          return 0;
        case VK_PRIOR:
          move(hwnd, s, s->pos - s->page, TB_PAGEUP);
          return 0;
        case VK_NEXT:
          move(hwnd, s, s->pos + s->page, TB_PAGEDOWN);
          return 0;
        case VK_HOME:
          move(hwnd, s, s->min, TB_TOP);
          return 0;
        case VK_END:
          move(hwnd, s, s->max, TB_BOTTOM);
          return 0;
      }
      return DefWindowProcW(hwnd, msg, wParam, lParam);
    // A held key repeats WM_KEYDOWN and thus the moves, but is released once, so the whole run
    // ends with a single TB_ENDTRACK.
    case WM_KEYUP:
      switch (wParam) {
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN:
        case VK_PRIOR:
        case VK_NEXT:
        case VK_HOME:
        case VK_END:
          notify(hwnd, TB_ENDTRACK, s->pos);
          return 0;
      }
      return DefWindowProcW(hwnd, msg, wParam, lParam);
    case WM_LBUTTONDOWN: {
      if (GetFocus() != hwnd) SetFocus(hwnd);
      // Handlers run by SetFocus may have destroyed the window, and s with it.
      if (!IsWindow(hwnd)) return 0;
      LONG x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
      RECT t = thumbRect(hwnd, s);
      // With the capture, moves and the button release still arrive when the pointer leaves the
      // control.
      SetCapture(hwnd);
      if (inRect(t, x, y)) {
        s->dragging = true;
        // The signed distance from the thumb's middle. Pressed at 110 with the middle at 107, grab
        // is 3, and a move to 120 aims at 117; without it the thumb would jump to the pointer.
        s->grab = (vertical(hwnd) ? y : x) - pixelOf(hwnd, s, s->pos);
        return 0;
      }
      // Beside the thumb: a page toward the click.
      s->paging = true;
      LONG at = vertical(hwnd) ? y : x, thumbAt = pixelOf(hwnd, s, s->pos);
      if (at < thumbAt)
        move(hwnd, s, s->pos - s->page, TB_PAGEUP);
      else
        move(hwnd, s, s->pos + s->page, TB_PAGEDOWN);
      return 0;
    }
    case WM_MOUSEMOVE:
      if (s->dragging) {
        LONG at = (vertical(hwnd) ? GET_Y_LPARAM(lParam) : GET_X_LPARAM(lParam)) - s->grab;
        if (setPos(hwnd, s, posOf(hwnd, s, at))) notify(hwnd, TB_THUMBTRACK, s->pos);
      }
      return 0;
    case WM_LBUTTONUP:
      if (s->dragging || s->paging) {
        // Remembered first, since the flags are cleared and ReleaseCapture also sends
        // WM_CAPTURECHANGED, which clears them as well. A page click ends with TB_ENDTRACK alone.
        bool dragged = s->dragging;
        s->dragging = s->paging = false;
        ReleaseCapture();
        if (dragged) notify(hwnd, TB_THUMBPOSITION, s->pos);
        notify(hwnd, TB_ENDTRACK, s->pos);
      }
      return 0;
    case WM_CAPTURECHANGED:
      // Another window taking the capture ends the action without a report; the position reached
      // so far stays.
      if (reinterpret_cast<HWND>(lParam) != hwnd) s->dragging = s->paging = false;
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
      paint(hwnd, s);
      return 0;
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// Constructed at program start. The redraw styles repaint everything on a resize, as channel,
// ticks and thumb all depend on the client size.
const SystemClassRegistrar trackbarClass{
    SystemClass{TRACKBAR_CLASSW, proc, int(sizeof(void*)), CS_HREDRAW | CS_VREDRAW, nullptr}};

}  // namespace
}  // namespace user
