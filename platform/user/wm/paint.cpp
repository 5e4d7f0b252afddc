// Backing surfaces of top-level windows, draw targets, invalidation and
// WM_PAINT / WM_NCPAINT / WM_ERASEBKGND.
#include "platform/user/wm/paint.h"

#include <algorithm>

#include "platform/user/draw/draw.h"
#include "platform/user/wm/draw_target.h"
#include "platform/user/wm/message.h"
#include "platform/user/wm/window_table.h"

namespace user {
namespace {

RECT clientBox(const Window* w) {
  RECT c = ClientInWindow(w);
  return RECT{0, 0, c.right - c.left, c.bottom - c.top};
}

bool ensureSurface(Window* top) {
  LONG cx = std::max<LONG>(1, top->rect.right - top->rect.left);
  LONG cy = std::max<LONG>(1, top->rect.bottom - top->rect.top);
  if (top->surface && top->surface->sizlBitmap.cx == cx && top->surface->sizlBitmap.cy == cy)
    return true;
  FreeSurface(top);
  top->bitmap = EngCreateBitmap(SIZEL{cx, cy}, cx * 4, BMF_32BPP, BMF_TOPDOWN, nullptr);
  if (!top->bitmap) return false;
  top->surface = EngLockSurface(reinterpret_cast<HSURF>(top->bitmap));
  if (!top->surface) {
    EngDeleteSurface(reinterpret_cast<HSURF>(top->bitmap));
    top->bitmap = nullptr;
    return false;
  }
  top->drawn = RECT{0, 0, cx, cy};
  return true;
}

// Marks a child window for painting where r (its parent's client
// coordinates) covers it, and its own children there.
void invalidateUnder(Window* c, const RECT& r);

// Marks the child windows under r (parent client coordinates) for painting.
void invalidateChildren(Window* w, const RECT& r) {
  if (w->style & WS_CLIPCHILDREN) return;
  for (Window* c : w->children) invalidateUnder(c, r);
}

void invalidateUnder(Window* c, const RECT& r) {
  RECT hit = Intersect(c->rect, r);
  if (IsEmpty(hit)) return;
  c->frameDirty = true;
  RECT ci = ClientInWindow(c);
  LONG dx = c->rect.left + ci.left, dy = c->rect.top + ci.top;
  RECT mine{hit.left - dx, hit.top - dy, hit.right - dx, hit.bottom - dy};
  RECT local = Intersect(mine, clientBox(c));
  if (!IsEmpty(local)) {
    c->update = Union(c->update, local);
    c->erase = true;
  }
  invalidateChildren(c, mine);
}

// A window is about to paint the client rectangle r (or, with frame, its
// frame). No DC clips out children or siblings, so what it covers of its
// children and of the siblings drawn over it (later in the list) is marked
// for painting again: they paint after it and restore what it drew over,
// even when they had painted themselves since it was invalidated.
void coverAfterPainting(Window* w, const RECT& r, bool frame) {
  invalidateChildren(w, r);
  Window* p = w->parent;
  if (!p) return;  // top-level windows have surfaces of their own
  RECT ci = ClientInWindow(w);
  LONG dx = w->rect.left + ci.left, dy = w->rect.top + ci.top;
  RECT area = Intersect(RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}, w->rect);
  // The frame lies around the client area: the window rectangle holds it.
  bool hasFrame = ci.left > 0 || ci.top > 0 || ci.right < w->rect.right - w->rect.left ||
                  ci.bottom < w->rect.bottom - w->rect.top;
  if (frame && hasFrame) area = w->rect;
  if (IsEmpty(area)) return;
  auto self = std::find(p->children.begin(), p->children.end(), w);
  if (self == p->children.end()) return;
  for (auto it = self + 1; it != p->children.end(); ++it)
    if ((*it)->style & WS_VISIBLE) invalidateUnder(*it, area);
}

bool needsPaint(const Window* w) {
  return !IsEmpty(w->update) || w->frameDirty;
}

Window* search(Window* w) {
  if (!(w->style & WS_VISIBLE)) return nullptr;
  if (needsPaint(w)) return w;
  for (Window* c : w->children)
    if (Window* hit = search(c)) return hit;
  return nullptr;
}

void updateTree(HWND hwnd) {
  Window* w = Peek(hwnd);
  if (!w || !(w->style & WS_VISIBLE)) return;
  if (needsPaint(w)) {
    SendMessageW(hwnd, WM_PAINT, 0, 0);
    w = Peek(hwnd);
    if (!w) return;
    w->update = RECT{0, 0, 0, 0};
    w->erase = false;
    w->frameDirty = false;
  }
  std::vector<HWND> kids;
  for (Window* c : w->children) kids.push_back(c->handle);
  for (HWND k : kids) updateTree(k);
}

}  // namespace

void FreeSurface(Window* w) {
  if (w->surface) EngUnlockSurface(w->surface);
  if (w->bitmap) EngDeleteSurface(reinterpret_cast<HSURF>(w->bitmap));
  w->surface = nullptr;
  w->bitmap = nullptr;
}

void InvalidateAll(Window* w) {
  w->update = clientBox(w);
  w->erase = true;
  w->frameDirty = true;
  for (Window* c : w->children) InvalidateAll(c);
}

Window* NextToPaint(HWND filter) {
  if (filter) {
    Window* w = Peek(filter);
    if (!w) return nullptr;
    for (Window* a = w->parent; a; a = a->parent)
      if (!(a->style & WS_VISIBLE)) return nullptr;
    return search(w);
  }
  for (Window* top : TopLevelWindows())
    if (Window* hit = search(top)) return hit;
  return nullptr;
}

}  // namespace user

using namespace user;

bool GetWindowDrawTarget(HWND hwnd, bool clientOnly, WindowDrawTarget* target) {
  Window* w = Find(hwnd);
  if (!w || !target) return false;
  Window* top = TopLevelOf(w);
  if (!ensureSurface(top)) return false;
  POINT topOrigin = WindowOrigin(top);
  POINT org = clientOnly ? ClientOrigin(w) : WindowOrigin(w);
  target->surface = top->surface;
  target->origin = POINTL{org.x - topOrigin.x, org.y - topOrigin.y};
  RECT box;
  if (clientOnly) {
    RECT c = clientBox(w);
    box = RECT{target->origin.x, target->origin.y, target->origin.x + c.right,
               target->origin.y + c.bottom};
  } else {
    box =
        RECT{target->origin.x, target->origin.y, target->origin.x + (w->rect.right - w->rect.left),
             target->origin.y + (w->rect.bottom - w->rect.top)};
  }
  bool shown = true;
  for (Window* a = w; a && a->parent; a = a->parent) {
    if (!(a->style & WS_VISIBLE)) shown = false;
    POINT po = ClientOrigin(a->parent);
    RECT pc = clientBox(a->parent);
    box = Intersect(box, RECT{po.x - topOrigin.x, po.y - topOrigin.y, po.x - topOrigin.x + pc.right,
                              po.y - topOrigin.y + pc.bottom});
  }
  box = Intersect(box, RECT{0, 0, top->surface->sizlBitmap.cx, top->surface->sizlBitmap.cy});
  target->clip = shown ? box : RECT{0, 0, 0, 0};
  return true;
}

void NoteDrawn(HWND hwnd, const RECTL& rect) {
  Window* w = Peek(hwnd);
  if (!w || rect.left >= rect.right || rect.top >= rect.bottom) return;
  Window* top = TopLevelOf(w);
  top->drawn = IsEmpty(top->drawn)
                   ? RECT{rect.left, rect.top, rect.right, rect.bottom}
                   : Union(top->drawn, RECT{rect.left, rect.top, rect.right, rect.bottom});
}

bool TakeDrawn(HWND topHandle, SURFOBJ** surface, RECT* drawn) {
  Window* top = Peek(topHandle);
  if (!top || top->parent || !top->surface) return false;
  *surface = top->surface;
  *drawn = top->drawn;
  top->drawn = RECT{0, 0, 0, 0};
  return true;
}

extern "C" {

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
  if (!hwnd) {
    for (Window* top : TopLevelWindows()) InvalidateAll(top);
    return TRUE;
  }
  Window* w = Find(hwnd);
  if (!w) return FALSE;
  RECT r = rect ? Intersect(*rect, clientBox(w)) : clientBox(w);
  if (IsEmpty(r)) return TRUE;
  w->update = Union(w->update, r);
  if (erase) w->erase = true;
  invalidateChildren(w, r);
  return TRUE;
}

BOOL ValidateRect(HWND hwnd, const RECT* rect) {
  Window* w = Find(hwnd);
  if (!w) return FALSE;
  if (!rect || (rect->left <= w->update.left && rect->top <= w->update.top &&
                rect->right >= w->update.right && rect->bottom >= w->update.bottom)) {
    w->update = RECT{0, 0, 0, 0};
    w->erase = false;
  }
  return TRUE;
}

BOOL RedrawWindow(HWND hwnd, const RECT* rect, HRGN, UINT flags) {
  Window* w = Find(hwnd);
  if (!w) return FALSE;
  if (flags & RDW_INVALIDATE) {
    InvalidateRect(hwnd, rect, (flags & RDW_ERASE) != 0);
    if (flags & RDW_FRAME) w->frameDirty = true;
    if (flags & RDW_ALLCHILDREN)
      for (Window* c : w->children)
        RedrawWindow(c->handle, nullptr, nullptr, flags & ~RDW_UPDATENOW);
  }
  if (flags & RDW_VALIDATE) ValidateRect(hwnd, rect);
  if (flags & (RDW_UPDATENOW | RDW_ERASENOW)) UpdateWindow(hwnd);
  return TRUE;
}

BOOL UpdateWindow(HWND hwnd) {
  if (!Find(hwnd)) return FALSE;
  updateTree(hwnd);
  return TRUE;
}

BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL erase) {
  Window* w = Find(hwnd);
  if (!w) return FALSE;
  if (rect) *rect = w->update;
  if (IsEmpty(w->update)) return FALSE;
  if (erase && w->erase) {
    w->erase = false;
    coverAfterPainting(w, w->update, false);
    HDC hdc = GetDC(hwnd);
    if (hdc) {
      SendMessageW(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(hdc), 0);
      ReleaseDC(hwnd, hdc);
    }
  }
  return TRUE;
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps) {
  auto keep = Hold(hwnd);
  if (!keep || !ps) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  Window* w = keep.get();
  *ps = PAINTSTRUCT{};
  if (w->frameDirty) {
    w->frameDirty = false;
    coverAfterPainting(w, RECT{0, 0, 0, 0}, true);
    SendMessageW(hwnd, WM_NCPAINT, 1, 0);
    if (!Peek(hwnd)) return nullptr;
  }
  RECT r = w->update;
  bool erase = w->erase;
  w->update = RECT{0, 0, 0, 0};
  w->erase = false;
  coverAfterPainting(w, r, false);
  HRGN region = CreateRectRgn(r.left, r.top, r.right, r.bottom);
  HDC hdc = draw::GetPaintDc(hwnd, region);
  if (region) DeleteObject(region);
  if (!hdc) return nullptr;
  ps->hdc = hdc;
  ps->rcPaint = r;
  ps->fErase = TRUE;
  if (erase && !IsEmpty(r) && SendMessageW(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(hdc), 0))
    ps->fErase = FALSE;
  return hdc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps) {
  if (!ps || !ps->hdc) return FALSE;
  ReleaseDC(hwnd, ps->hdc);
  return TRUE;
}

}  // extern "C"
