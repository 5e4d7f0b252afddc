// Window positions, frames, coordinates, hit-testing, showing and enabling.
#include <algorithm>

#include "platform/user/wm/message.h"
#include "platform/user/wm/paint.h"
#include "platform/user/wm/window_table.h"

namespace user {
namespace {

constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;
constexpr int kCaption = 20;
constexpr int kDlgFrame = 3;
constexpr int kThickFrame = 4;
constexpr int kEdge = 2;
constexpr int kScrollBar = 17;

bool contains(const RECT& r, POINT p) {
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

bool transparentToMouse(Window* w, POINT screen) {
  return SendMessageW(w->handle, WM_NCHITTEST, 0, MAKELPARAM(WORD(screen.x), WORD(screen.y))) ==
         HTTRANSPARENT;
}

void notifyMoved(Window* w, bool moved, bool sized) {
  HWND hwnd = w->handle;
  RECT client = ClientInWindow(w);
  if (sized)
    SendMessageW(hwnd, WM_SIZE, SIZE_RESTORED,
                 MAKELPARAM(WORD(client.right - client.left), WORD(client.bottom - client.top)));
  if (moved && Peek(hwnd))
    SendMessageW(hwnd, WM_MOVE, 0,
                 MAKELPARAM(WORD(w->rect.left + client.left), WORD(w->rect.top + client.top)));
}

}  // namespace

RECT FrameInsets(DWORD style, DWORD exStyle) {
  RECT in{0, 0, 0, 0};
  int frame = 0;
  if (style & WS_THICKFRAME)
    frame = kThickFrame;
  else if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME))
    frame = kDlgFrame;
  else if (style & WS_BORDER)
    frame = 1;
  if (exStyle & WS_EX_CLIENTEDGE) frame += kEdge;
  if (exStyle & WS_EX_STATICEDGE) frame += 1;
  in = RECT{frame, frame, frame, frame};
  if ((style & WS_CAPTION) == WS_CAPTION) in.top += kCaption;
  if (style & WS_VSCROLL) in.right += kScrollBar;
  if (style & WS_HSCROLL) in.bottom += kScrollBar;
  return in;
}

RECT ClientInWindow(const Window* w) {
  RECT in = FrameInsets(w->style, w->exStyle);
  LONG width = w->rect.right - w->rect.left;
  LONG height = w->rect.bottom - w->rect.top;
  RECT r{in.left, in.top, std::max(in.left, width - in.right),
         std::max(in.top, height - in.bottom)};
  return r;
}

POINT WindowOrigin(const Window* w) {
  POINT p{w->rect.left, w->rect.top};
  for (const Window* a = w->parent; a; a = a->parent) {
    RECT c = ClientInWindow(a);
    p.x += a->rect.left + c.left;
    p.y += a->rect.top + c.top;
  }
  return p;
}

POINT ClientOrigin(const Window* w) {
  POINT p = WindowOrigin(w);
  RECT c = ClientInWindow(w);
  return POINT{p.x + c.left, p.y + c.top};
}

}  // namespace user

using namespace user;

extern "C" {

int GetSystemMetrics(int index) {
  switch (index) {
    case SM_CXSCREEN:
      return kScreenWidth;
    case SM_CYSCREEN:
      return kScreenHeight;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB:
      return kScrollBar;
    case SM_CYCAPTION:
      return kCaption;
    case SM_CXBORDER:
    case SM_CYBORDER:
      return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
      return kDlgFrame;
    case SM_CXFRAME:
    case SM_CYFRAME:
      return kThickFrame;
    case SM_CXEDGE:
    case SM_CYEDGE:
      return kEdge;
    case SM_CXICON:
    case SM_CYICON:
      return 32;
    case SM_CXSMICON:
    case SM_CYSMICON:
      return 16;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
      return 4;
  }
  return 0;
}

BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL, DWORD exStyle) {
  if (!rect) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  RECT in = FrameInsets(style & ~(WS_VSCROLL | WS_HSCROLL), exStyle);
  rect->left -= in.left;
  rect->top -= in.top;
  rect->right += in.right;
  rect->bottom += in.bottom;
  return TRUE;
}

BOOL GetWindowRect(HWND hwnd, RECT* rect) {
  Window* w = Find(hwnd);
  if (!w || !rect) return FALSE;
  POINT o = WindowOrigin(w);
  *rect =
      RECT{o.x, o.y, o.x + (w->rect.right - w->rect.left), o.y + (w->rect.bottom - w->rect.top)};
  return TRUE;
}

BOOL GetClientRect(HWND hwnd, RECT* rect) {
  Window* w = Find(hwnd);
  if (!w || !rect) return FALSE;
  RECT c = ClientInWindow(w);
  *rect = RECT{0, 0, c.right - c.left, c.bottom - c.top};
  return TRUE;
}

BOOL ClientToScreen(HWND hwnd, POINT* pt) {
  Window* w = Find(hwnd);
  if (!w || !pt) return FALSE;
  POINT o = ClientOrigin(w);
  pt->x += o.x;
  pt->y += o.y;
  return TRUE;
}

BOOL ScreenToClient(HWND hwnd, POINT* pt) {
  Window* w = Find(hwnd);
  if (!w || !pt) return FALSE;
  POINT o = ClientOrigin(w);
  pt->x -= o.x;
  pt->y -= o.y;
  return TRUE;
}

int MapWindowPoints(HWND from, HWND to, POINT* pts, UINT count) {
  POINT a{0, 0}, b{0, 0};
  if (from) {
    Window* w = Find(from);
    if (!w) return 0;
    a = ClientOrigin(w);
  }
  if (to) {
    Window* w = Find(to);
    if (!w) return 0;
    b = ClientOrigin(w);
  }
  LONG dx = a.x - b.x, dy = a.y - b.y;
  for (UINT i = 0; pts && i < count; ++i) {
    pts[i].x += dx;
    pts[i].y += dy;
  }
  SetLastError(0);
  return int(MAKELONG(WORD(SHORT(dx)), WORD(SHORT(dy))));
}

HWND WindowFromPoint(POINT pt) {
  auto tops = TopLevelWindows();
  for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
    Window* w = *it;
    if (!(w->style & WS_VISIBLE)) continue;
    RECT r;
    GetWindowRect(w->handle, &r);
    if (!contains(r, pt)) continue;
    // Down through the children under the point.
    for (;;) {
      POINT co = ClientOrigin(w);
      RECT cr = ClientInWindow(w);
      RECT client{co.x, co.y, co.x + cr.right - cr.left, co.y + cr.bottom - cr.top};
      if (!contains(client, pt)) break;
      Window* hit = nullptr;
      for (auto c = w->children.rbegin(); c != w->children.rend(); ++c) {
        Window* k = *c;
        if (!(k->style & WS_VISIBLE) || (k->style & WS_DISABLED)) continue;
        RECT kr;
        GetWindowRect(k->handle, &kr);
        if (contains(kr, pt) && !transparentToMouse(k, pt)) {
          hit = k;
          break;
        }
      }
      if (!hit) break;
      w = hit;
    }
    return w->handle;
  }
  return nullptr;
}

HWND ChildWindowFromPoint(HWND parent, POINT pt) {
  Window* p = Find(parent);
  if (!p) return nullptr;
  RECT c = ClientInWindow(p);
  if (pt.x < 0 || pt.y < 0 || pt.x >= c.right - c.left || pt.y >= c.bottom - c.top) return nullptr;
  for (auto it = p->children.rbegin(); it != p->children.rend(); ++it)
    if (contains((*it)->rect, pt)) return (*it)->handle;
  return parent;
}

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  auto keep = Hold(hwnd);
  if (!keep) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  Window* w = keep.get();
  RECT old = w->rect;
  RECT next = old;
  if (!(flags & SWP_NOMOVE)) {
    next.right = x + (old.right - old.left);
    next.bottom = y + (old.bottom - old.top);
    next.left = x;
    next.top = y;
  }
  if (!(flags & SWP_NOSIZE)) {
    next.right = next.left + std::max(cx, 0);
    next.bottom = next.top + std::max(cy, 0);
  }
  // Z order among siblings; the first child is the top one, as in tab order.
  if (!(flags & SWP_NOZORDER) && w->parent && insertAfter != HWND_TOPMOST &&
      insertAfter != HWND_NOTOPMOST) {
    auto& list = w->parent->children;
    list.erase(std::remove(list.begin(), list.end(), w), list.end());
    if (insertAfter == HWND_TOP) {
      list.insert(list.begin(), w);
    } else if (insertAfter == HWND_BOTTOM) {
      list.push_back(w);
    } else {
      auto it = std::find(list.begin(), list.end(), Peek(insertAfter));
      list.insert(it == list.end() ? list.end() : it + 1, w);
    }
  }
  bool moved = next.left != old.left || next.top != old.top;
  bool sized = (next.right - next.left) != (old.right - old.left) ||
               (next.bottom - next.top) != (old.bottom - old.top);
  bool visible = w->style & WS_VISIBLE;
  if (moved || sized) {
    if (visible && w->parent && !(flags & SWP_NOREDRAW))
      InvalidateRect(w->parent->handle, &old, TRUE);
    w->rect = next;
    if (sized && !w->parent) FreeSurface(w);
    if (!(flags & SWP_NOREDRAW)) InvalidateAll(w);
    notifyMoved(w, moved, sized);
    if (!Peek(hwnd)) return TRUE;
  }
  if (flags & SWP_FRAMECHANGED) InvalidateAll(w);
  if (flags & SWP_SHOWWINDOW) ShowWindow(hwnd, (flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
  if (flags & SWP_HIDEWINDOW) ShowWindow(hwnd, SW_HIDE);
  return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
  return SetWindowPos(hwnd, nullptr, x, y, width, height,
                      SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL ShowWindow(HWND hwnd, int cmd) {
  auto keep = Hold(hwnd);
  if (!keep) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  Window* w = keep.get();
  bool was = w->style & WS_VISIBLE;
  if (cmd == SW_HIDE) {
    if (!was) return FALSE;
    SendMessageW(hwnd, WM_SHOWWINDOW, FALSE, 0);
    w->style &= ~WS_VISIBLE;
    if (w->parent) InvalidateRect(w->parent->handle, &w->rect, TRUE);
    HWND focus = GetFocus();
    if (focus && (focus == hwnd || IsChild(hwnd, focus)))
      SetFocus(w->parent ? w->parent->handle : nullptr);
    return TRUE;
  }
  if (!was) {
    SendMessageW(hwnd, WM_SHOWWINDOW, TRUE, 0);
    if (!Peek(hwnd)) return FALSE;
    w->style |= WS_VISIBLE;
    InvalidateAll(w);
  }
  bool activate = cmd != SW_SHOWNA && cmd != SW_SHOWNOACTIVATE && cmd != SW_SHOWMINNOACTIVE;
  if (!w->parent && activate && !was) SetActiveWindow(hwnd);
  return was;
}

BOOL IsWindowVisible(HWND hwnd) {
  Window* w = Peek(hwnd);
  if (!w) return FALSE;
  for (; w; w = w->parent)
    if (!(w->style & WS_VISIBLE)) return FALSE;
  return TRUE;
}

BOOL EnableWindow(HWND hwnd, BOOL enable) {
  Window* w = Find(hwnd);
  if (!w) return FALSE;
  bool wasDisabled = w->style & WS_DISABLED;
  if (wasDisabled == !enable) return wasDisabled;
  if (enable) {
    w->style &= ~WS_DISABLED;
  } else {
    w->style |= WS_DISABLED;
    HWND focus = GetFocus();
    if (focus && (focus == hwnd || IsChild(hwnd, focus))) SetFocus(nullptr);
    if (GetCapture() == hwnd) ReleaseCapture();
  }
  if (Peek(hwnd)) SendMessageW(hwnd, WM_ENABLE, enable, 0);
  if (Peek(hwnd)) InvalidateRect(hwnd, nullptr, TRUE);
  return wasDisabled;
}

BOOL IsWindowEnabled(HWND hwnd) {
  Window* w = Find(hwnd);
  return w && !(w->style & WS_DISABLED);
}

}  // extern "C"
