// The "ScrollBar" class and the scroll bars of windows. A scroll bar never
// moves by itself: it reports the part the user worked (WM_HSCROLL /
// WM_VSCROLL, SB_ENDSCROLL when the button or key is let go) and its owner
// sets the new position.
#include <algorithm>
#include <map>

#include "platform/user/controls/control.h"
#include "platform/user/controls/scroll_parts.h"
#include "platform/user/dialog/dialog.h"
#include "platform/user/wm/paint.h"
#include "platform/user/wm/rect.h"
#include "platform/user/wm/system_class.h"

namespace user {
namespace {

SCROLLINFO fresh() {
  return SCROLLINFO{sizeof(SCROLLINFO), SIF_ALL, 0, 100, 0, 0, 0};
}

struct BarState {
  SCROLLINFO info = fresh();
  bool tracking = false;
  int part = -1;
  POINT grab{0, 0};
  int grabPos = 0;
  bool keyDown = false;
};

// The bars of ordinary windows, by window and bar.
std::map<std::pair<HWND, int>, SCROLLINFO>& windowBars() {
  static std::map<std::pair<HWND, int>, SCROLLINFO> bars;
  return bars;
}

int maxPos(const SCROLLINFO& i) {
  return std::max(i.nMin, i.nMax - std::max(int(i.nPage) - 1, 0));
}

void normalise(SCROLLINFO& i) {
  if (i.nPage > UINT(std::max(i.nMax - i.nMin + 1, 0)))
    i.nPage = UINT(std::max(i.nMax - i.nMin + 1, 0));
  i.nPos = std::clamp(i.nPos, i.nMin, std::max(i.nMin, maxPos(i)));
}

bool isVertical(HWND hwnd) {
  return GetWindowLongPtrW(hwnd, GWL_STYLE) & SBS_VERT;
}

void drawArrow(HDC dc, const RECT& r, bool vertical, bool first, bool enabled) {
  RECT e = r;
  FillRect(dc, &e, GetSysColorBrush(COLOR_BTNFACE));
  DrawEdge(dc, &e, EDGE_RAISED, BF_RECT);
  LONG cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
  POINTL tri[3];
  if (vertical) {
    LONG d = first ? -2 : 2;
    tri[0] = {cx - 4, cy - d};
    tri[1] = {cx + 4, cy - d};
    tri[2] = {cx, cy + d};
  } else {
    LONG d = first ? -2 : 2;
    tri[0] = {cx - d, cy - 4};
    tri[1] = {cx - d, cy + 4};
    tri[2] = {cx + d, cy};
  }
  HBRUSH b = GetSysColorBrush(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
  HGDIOBJ ob = SelectObject(dc, b);
  HGDIOBJ op = SelectObject(dc, GetStockObject(NULL_PEN));
  Polygon(dc, tri, 3);
  SelectObject(dc, op);
  SelectObject(dc, ob);
}

void report(HWND owner, HWND bar, bool vertical, WORD code, int pos) {
  if (!owner) return;
  SendMessageW(owner, vertical ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, WORD(pos)),
               reinterpret_cast<LPARAM>(bar));
}

void paintControl(HWND hwnd, BarState* s) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  if (!dc) return;
  RECT r;
  GetClientRect(hwnd, &r);
  PaintScrollBar(dc, r, isVertical(hwnd), s->info, IsWindowEnabled(hwnd));
  if (GetFocus() == hwnd) {
    ScrollParts p = PartsOf(r, isVertical(hwnd), s->info);
    if (!IsRectEmpty(&p.thumb)) {
      RECT f = p.thumb;
      InflateRect(&f, -2, -2);
      DrawFocusRect(dc, &f);
    }
  }
  EndPaint(hwnd, &ps);
}

int setInfo(SCROLLINFO& cur, const SCROLLINFO* in) {
  if (in->fMask & SIF_RANGE) {
    cur.nMin = in->nMin;
    cur.nMax = in->nMax;
  }
  if (in->fMask & SIF_PAGE) cur.nPage = in->nPage;
  if (in->fMask & SIF_POS) cur.nPos = in->nPos;
  normalise(cur);
  return cur.nPos;
}

void getInfo(const SCROLLINFO& cur, SCROLLINFO* out) {
  if (out->fMask & SIF_RANGE) {
    out->nMin = cur.nMin;
    out->nMax = cur.nMax;
  }
  if (out->fMask & SIF_PAGE) out->nPage = cur.nPage;
  if (out->fMask & SIF_POS) out->nPos = cur.nPos;
  if (out->fMask & SIF_TRACKPOS) out->nTrackPos = cur.nTrackPos;
}

LRESULT proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* s = StateOf<BarState>(hwnd);
  if (!s && msg != WM_NCCREATE) return DefWindowProcW(hwnd, msg, wParam, lParam);
  bool vertical = s && isVertical(hwnd);
  HWND owner = GetParent(hwnd);
  switch (msg) {
    case WM_NCCREATE:
      CreateState<BarState>(hwnd);
      return DefWindowProcW(hwnd, msg, wParam, lParam);
    case WM_NCDESTROY:
      DeleteState<BarState>(hwnd);
      return 0;
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS;
    case SBM_SETPOS: {
      int old = s->info.nPos;
      s->info.nPos = int(wParam);
      normalise(s->info);
      if (lParam) InvalidateRect(hwnd, nullptr, TRUE);
      return old;
    }
    case SBM_GETPOS:
      return s->info.nPos;
    case SBM_SETRANGE:
    case SBM_SETRANGEREDRAW: {
      int old = s->info.nPos;
      s->info.nMin = int(wParam);
      s->info.nMax = int(lParam);
      normalise(s->info);
      if (msg == SBM_SETRANGEREDRAW) InvalidateRect(hwnd, nullptr, TRUE);
      return old;
    }
    case SBM_GETRANGE:
      if (wParam) *reinterpret_cast<int*>(wParam) = s->info.nMin;
      if (lParam) *reinterpret_cast<int*>(lParam) = s->info.nMax;
      return 0;
    case SBM_SETSCROLLINFO: {
      auto* in = reinterpret_cast<const SCROLLINFO*>(lParam);
      if (!in) return 0;
      int pos = setInfo(s->info, in);
      if (wParam) InvalidateRect(hwnd, nullptr, TRUE);
      return pos;
    }
    case SBM_GETSCROLLINFO: {
      auto* out = reinterpret_cast<SCROLLINFO*>(lParam);
      if (!out) return FALSE;
      getInfo(s->info, out);
      return TRUE;
    }
    case WM_LBUTTONDOWN: {
      if (GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_TABSTOP) SetFocus(hwnd);
      RECT r;
      GetClientRect(hwnd, &r);
      POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      s->part = PartAt(r, vertical, s->info, p);
      if (s->part < 0) return 0;
      s->tracking = true;
      s->grab = p;
      s->grabPos = s->info.nPos;
      s->info.nTrackPos = s->info.nPos;
      SetCapture(hwnd);
      if (s->part != SB_THUMBTRACK) report(owner, hwnd, vertical, WORD(s->part), 0);
      return 0;
    }
    case WM_MOUSEMOVE:
      if (s->tracking && s->part == SB_THUMBTRACK) {
        RECT r;
        GetClientRect(hwnd, &r);
        POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        int pos = PositionAt(r, vertical, s->info, p, s->grab, s->grabPos);
        if (pos != s->info.nTrackPos) {
          s->info.nTrackPos = pos;
          report(owner, hwnd, vertical, SB_THUMBTRACK, pos);
        }
      }
      return 0;
    case WM_LBUTTONUP:
      if (!s->tracking) return 0;
      s->tracking = false;
      ReleaseCapture();
      if (s->part == SB_THUMBTRACK)
        report(owner, hwnd, vertical, SB_THUMBPOSITION, s->info.nTrackPos);
      report(owner, hwnd, vertical, SB_ENDSCROLL, 0);
      return 0;
    case WM_CAPTURECHANGED:
      s->tracking = false;
      return 0;
    case WM_KEYDOWN: {
      WORD code;
      switch (wParam) {
        case VK_UP:
        case VK_LEFT:
          code = SB_LINEUP;
          break;
        case VK_DOWN:
        case VK_RIGHT:
          code = SB_LINEDOWN;
          break;
        case VK_PRIOR:
          code = SB_PAGEUP;
          break;
        case VK_NEXT:
          code = SB_PAGEDOWN;
          break;
        case VK_HOME:
          code = SB_TOP;
          break;
        case VK_END:
          code = SB_BOTTOM;
          break;
        default:
          return DefWindowProcW(hwnd, msg, wParam, lParam);
      }
      s->keyDown = true;
      report(owner, hwnd, vertical, code, 0);
      return 0;
    }
    case WM_KEYUP:
      if (s->keyDown) {
        s->keyDown = false;
        report(owner, hwnd, vertical, SB_ENDSCROLL, 0);
      }
      return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_ENABLE:
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
      paintControl(hwnd, s);
      return 0;
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

const SystemClassRegistrar scrollBarClass{
    SystemClass{WC_SCROLLBARW, proc, int(sizeof(void*)), CS_DBLCLKS | CS_PARENTDC, nullptr}};

}  // namespace

ScrollParts PartsOf(const RECT& bar, bool vertical, const SCROLLINFO& info) {
  ScrollParts p{};
  LONG len = vertical ? bar.bottom - bar.top : bar.right - bar.left;
  LONG arrow = std::min<LONG>(GetSystemMetrics(SM_CXVSCROLL), len / 2);
  if (vertical) {
    p.arrow1 = RECT{bar.left, bar.top, bar.right, bar.top + arrow};
    p.arrow2 = RECT{bar.left, bar.bottom - arrow, bar.right, bar.bottom};
    p.track = RECT{bar.left, bar.top + arrow, bar.right, bar.bottom - arrow};
  } else {
    p.arrow1 = RECT{bar.left, bar.top, bar.left + arrow, bar.bottom};
    p.arrow2 = RECT{bar.right - arrow, bar.top, bar.right, bar.bottom};
    p.track = RECT{bar.left + arrow, bar.top, bar.right - arrow, bar.bottom};
  }
  LONG trackLen = len - 2 * arrow;
  int range = info.nMax - info.nMin + 1;
  if (range <= 0 || trackLen < 8 || (info.nPage && int(info.nPage) >= range)) return p;
  LONG thumb = info.nPage ? std::max<LONG>(8, LONG(LONGLONG(trackLen) * info.nPage / range))
                          : std::min<LONG>(GetSystemMetrics(SM_CXVSCROLL), trackLen);
  int span = maxPos(info) - info.nMin;
  LONG at = span > 0 ? LONG(LONGLONG(trackLen - thumb) * (info.nPos - info.nMin) / span) : 0;
  if (vertical)
    p.thumb = RECT{bar.left, p.track.top + at, bar.right, p.track.top + at + thumb};
  else
    p.thumb = RECT{p.track.left + at, bar.top, p.track.left + at + thumb, bar.bottom};
  return p;
}

int PartAt(const RECT& bar, bool vertical, const SCROLLINFO& info, POINT pt) {
  ScrollParts p = PartsOf(bar, vertical, info);
  if (PtInRect(&p.arrow1, pt)) return SB_LINEUP;
  if (PtInRect(&p.arrow2, pt)) return SB_LINEDOWN;
  if (!IsRectEmpty(&p.thumb)) {
    if (PtInRect(&p.thumb, pt)) return SB_THUMBTRACK;
    if (PtInRect(&p.track, pt))
      return (vertical ? pt.y < p.thumb.top : pt.x < p.thumb.left) ? SB_PAGEUP : SB_PAGEDOWN;
  }
  return -1;
}

int PositionAt(const RECT& bar, bool vertical, const SCROLLINFO& info, POINT p, POINT grab,
               int grabPos) {
  ScrollParts parts = PartsOf(bar, vertical, info);
  LONG trackLen =
      vertical ? parts.track.bottom - parts.track.top : parts.track.right - parts.track.left;
  LONG thumb =
      vertical ? parts.thumb.bottom - parts.thumb.top : parts.thumb.right - parts.thumb.left;
  int span = maxPos(info) - info.nMin;
  if (trackLen - thumb <= 0 || span <= 0) return info.nPos;
  LONG moved = vertical ? p.y - grab.y : p.x - grab.x;
  int pos = grabPos + int(LONGLONG(moved) * span / (trackLen - thumb));
  return std::clamp(pos, info.nMin, maxPos(info));
}

void PaintScrollBar(HDC dc, const RECT& bar, bool vertical, const SCROLLINFO& info, bool enabled) {
  ScrollParts p = PartsOf(bar, vertical, info);
  RECT track = p.track;
  FillRect(dc, &track, GetSysColorBrush(COLOR_SCROLLBAR));
  drawArrow(dc, p.arrow1, vertical, true, enabled);
  drawArrow(dc, p.arrow2, vertical, false, enabled);
  if (enabled && !IsRectEmpty(&p.thumb)) {
    RECT t = p.thumb;
    FillRect(dc, &t, GetSysColorBrush(COLOR_BTNFACE));
    DrawEdge(dc, &t, EDGE_RAISED, BF_RECT);
  }
}

bool WindowBarRect(HWND hwnd, int bar, RECT* r) {
  DWORD style = DWORD(GetWindowLongPtrW(hwnd, GWL_STYLE));
  if (bar == SB_VERT && !(style & WS_VSCROLL)) return false;
  if (bar == SB_HORZ && !(style & WS_HSCROLL)) return false;
  RECT win, client;
  GetWindowRect(hwnd, &win);
  GetClientRect(hwnd, &client);
  POINT o{0, 0};
  ClientToScreen(hwnd, &o);
  LONG left = o.x - win.left, top = o.y - win.top;
  LONG size = GetSystemMetrics(SM_CXVSCROLL);
  if (bar == SB_VERT)
    *r = RECT{left + client.right, top, left + client.right + size, top + client.bottom};
  else
    *r = RECT{left, top + client.bottom, left + client.right, top + client.bottom + size};
  return true;
}

void PaintWindowScrollBars(HWND hwnd) {
  HDC dc = GetWindowDC(hwnd);
  if (!dc) return;
  for (int bar : {SB_VERT, SB_HORZ}) {
    RECT r;
    if (!WindowBarRect(hwnd, bar, &r)) continue;
    SCROLLINFO info{sizeof info, SIF_ALL, 0, 0, 0, 0, 0};
    GetScrollInfo(hwnd, bar, &info);
    PaintScrollBar(dc, r, bar == SB_VERT, info, IsWindowEnabled(hwnd));
  }
  ReleaseDC(hwnd, dc);
}

LRESULT HitTestWindowScrollBars(HWND hwnd, POINT screen) {
  RECT win;
  GetWindowRect(hwnd, &win);
  POINT p{screen.x - win.left, screen.y - win.top};
  RECT r;
  if (WindowBarRect(hwnd, SB_VERT, &r) && PtInRect(&r, p)) return HTVSCROLL;
  if (WindowBarRect(hwnd, SB_HORZ, &r) && PtInRect(&r, p)) return HTHSCROLL;
  return 0;
}

void ClickWindowScrollBar(HWND hwnd, LRESULT hit, POINT screen) {
  int bar = hit == HTVSCROLL ? SB_VERT : SB_HORZ;
  RECT r, win;
  if (!WindowBarRect(hwnd, bar, &r)) return;
  GetWindowRect(hwnd, &win);
  POINT p{screen.x - win.left, screen.y - win.top};
  SCROLLINFO info{sizeof info, SIF_ALL, 0, 0, 0, 0, 0};
  GetScrollInfo(hwnd, bar, &info);
  int part = PartAt(r, bar == SB_VERT, info, p);
  if (part < 0 || part == SB_THUMBTRACK) return;
  UINT msg = bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL;
  SendMessageW(hwnd, msg, MAKEWPARAM(WORD(part), 0), 0);
  if (IsWindow(hwnd)) SendMessageW(hwnd, msg, MAKEWPARAM(SB_ENDSCROLL, 0), 0);
}

}  // namespace user

using namespace user;

extern "C" {

int SetScrollInfo(HWND hwnd, int bar, const SCROLLINFO* info, BOOL redraw) {
  if (!IsWindow(hwnd) || !info) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  if (bar == SB_CTL)
    return int(SendMessageW(hwnd, SBM_SETSCROLLINFO, redraw, reinterpret_cast<LPARAM>(info)));
  auto& bars = windowBars();
  auto it = bars.try_emplace({hwnd, bar}, fresh()).first;
  int pos = setInfo(it->second, info);
  if (redraw) RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME);
  return pos;
}

BOOL GetScrollInfo(HWND hwnd, int bar, SCROLLINFO* info) {
  if (!IsWindow(hwnd) || !info) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  if (bar == SB_CTL)
    return BOOL(SendMessageW(hwnd, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(info)));
  auto& bars = windowBars();
  auto it = bars.find({hwnd, bar});
  getInfo(it == bars.end() ? fresh() : it->second, info);
  return TRUE;
}

int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw) {
  SCROLLINFO old{sizeof old, SIF_POS, 0, 0, 0, 0, 0};
  GetScrollInfo(hwnd, bar, &old);
  SCROLLINFO in{sizeof in, SIF_POS, 0, 0, 0, pos, 0};
  SetScrollInfo(hwnd, bar, &in, redraw);
  return old.nPos;
}

int GetScrollPos(HWND hwnd, int bar) {
  SCROLLINFO info{sizeof info, SIF_POS, 0, 0, 0, 0, 0};
  GetScrollInfo(hwnd, bar, &info);
  return info.nPos;
}

BOOL SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, BOOL redraw) {
  SCROLLINFO in{sizeof in, SIF_RANGE, minPos, maxPos, 0, 0, 0};
  SetScrollInfo(hwnd, bar, &in, redraw);
  return IsWindow(hwnd);
}

BOOL GetScrollRange(HWND hwnd, int bar, int* minPos, int* maxPos) {
  SCROLLINFO info{sizeof info, SIF_RANGE, 0, 0, 0, 0, 0};
  if (!GetScrollInfo(hwnd, bar, &info)) return FALSE;
  if (minPos) *minPos = info.nMin;
  if (maxPos) *maxPos = info.nMax;
  return TRUE;
}

}  // extern "C"
