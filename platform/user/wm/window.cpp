// Windows: the handle table, creation and destruction, the tree, window
// longs and text.
#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "platform/user/wm/message.h"
#include "platform/user/wm/paint.h"
#include "platform/user/wm/window_table.h"

namespace user {
namespace {

struct Table {
  std::unordered_map<HWND, std::shared_ptr<Window>> windows;
  std::vector<Window*> topLevel;
  ULONG_PTR next = 0x10010;
};

Table& table() {
  static Table t;
  return t;
}

void unlink(Window* w) {
  auto& t = table();
  auto& list = w->parent ? w->parent->children : t.topLevel;
  list.erase(std::remove(list.begin(), list.end(), w), list.end());
}

void destroyTree(const std::shared_ptr<Window>& keep);

void sendNcDestroy(const std::shared_ptr<Window>& keep) {
  Window* w = keep.get();
  if (w->created) SendMessageW(w->handle, WM_NCDESTROY, 0, 0);
  DropTimers(w->handle);
  DropQueued(w->handle);
  ForgetWindow(w);
  FreeSurface(w);
  unlink(w);
  w->cls->windows--;
  table().windows.erase(w->handle);
}

void destroyTree(const std::shared_ptr<Window>& keep) {
  Window* w = keep.get();
  w->destroying = true;
  ForgetWindow(w);
  if (w->created) SendMessageW(w->handle, WM_DESTROY, 0, 0);
  // Children as they stand now; each may already be gone.
  std::vector<HWND> kids;
  for (Window* c : w->children) kids.push_back(c->handle);
  for (HWND k : kids)
    if (auto c = Hold(k); c && !c->destroying) destroyTree(c);
  sendNcDestroy(keep);
}

}  // namespace

Window* Peek(HWND hwnd) {
  auto& t = table();
  auto it = t.windows.find(hwnd);
  return it == t.windows.end() ? nullptr : it->second.get();
}

Window* Find(HWND hwnd) {
  Window* w = Peek(hwnd);
  if (!w) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return w;
}

std::shared_ptr<Window> Hold(HWND hwnd) {
  auto& t = table();
  auto it = t.windows.find(hwnd);
  return it == t.windows.end() ? nullptr : it->second;
}

Window* TopLevelOf(Window* w) {
  while (w && w->parent) w = w->parent;
  return w;
}

std::vector<Window*> TopLevelWindows() {
  return table().topLevel;
}

bool IsEmpty(const RECT& r) {
  return r.left >= r.right || r.top >= r.bottom;
}

RECT Intersect(const RECT& a, const RECT& b) {
  RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
         std::min(a.bottom, b.bottom)};
  if (IsEmpty(r)) r = RECT{0, 0, 0, 0};
  return r;
}

RECT Union(const RECT& a, const RECT& b) {
  if (IsEmpty(a)) return b;
  if (IsEmpty(b)) return a;
  return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
              std::max(a.bottom, b.bottom)};
}

}  // namespace user

using namespace user;

extern "C" {

HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x,
                     int y, int width, int height, HWND parentHandle, HMENU menu,
                     HINSTANCE instance, LPVOID param) {
  WindowClass* cls = FindClass(className, instance);
  if (!cls) {
    SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
    return nullptr;
  }
  Window* parent = nullptr;
  Window* owner = nullptr;
  if (parentHandle) {
    Window* p = Find(parentHandle);
    if (!p) return nullptr;
    if (style & WS_CHILD)
      parent = p;
    else
      owner = TopLevelOf(p);
  } else if (style & WS_CHILD) {
    SetLastError(ERROR_INVALID_PARAMETER);  // a child needs a parent
    return nullptr;
  }
  auto& t = table();
  auto keep = std::make_shared<Window>();
  Window* w = keep.get();
  w->handle = reinterpret_cast<HWND>(t.next);
  t.next += 4;
  w->cls = cls;
  w->parent = parent;
  w->owner = owner;
  w->style = style & ~WS_VISIBLE;
  if (!(style & WS_CHILD)) w->style |= WS_CLIPSIBLINGS;
  w->exStyle = exStyle;
  if (x == CW_USEDEFAULT) x = y = 0;
  if (width == CW_USEDEFAULT) width = height = 0;
  w->rect = RECT{x, y, x + std::max(width, 0), y + std::max(height, 0)};
  w->id = (style & WS_CHILD) ? UINT_PTR(menu) : 0;
  w->proc = cls->proc;
  w->instance = instance;
  w->extra.assign(size_t(cls->wndExtra), 0);
  cls->windows++;
  t.windows[w->handle] = keep;
  (parent ? parent->children : t.topLevel).push_back(w);
  HWND hwnd = w->handle;

  CREATESTRUCTW cs{param, instance, menu,        parentHandle, height,    width,
                   y,     x,        LONG(style), windowName,   className, exStyle};
  w->created = true;
  if (!SendMessageW(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
    if (Peek(hwnd)) sendNcDestroy(keep);
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (!Peek(hwnd)) return nullptr;
  if (SendMessageW(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    if (Peek(hwnd)) DestroyWindow(hwnd);
    return nullptr;
  }
  if (!Peek(hwnd) || w->destroying) return nullptr;
  RECT client = ClientInWindow(w);
  SendMessageW(hwnd, WM_SIZE, SIZE_RESTORED,
               MAKELPARAM(WORD(client.right - client.left), WORD(client.bottom - client.top)));
  if (!Peek(hwnd)) return nullptr;
  POINT org = {w->rect.left + client.left, w->rect.top + client.top};
  SendMessageW(hwnd, WM_MOVE, 0, MAKELPARAM(WORD(org.x), WORD(org.y)));
  if (!Peek(hwnd)) return nullptr;
  if (style & WS_VISIBLE) ShowWindow(hwnd, SW_SHOW);
  if (!Peek(hwnd)) return nullptr;
  return hwnd;
}

BOOL DestroyWindow(HWND hwnd) {
  auto keep = Hold(hwnd);
  if (!keep) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  if (keep->destroying) return TRUE;
  // Owned windows first.
  std::vector<HWND> owned;
  for (Window* top : table().topLevel)
    if (top->owner == keep.get()) owned.push_back(top->handle);
  for (HWND o : owned) DestroyWindow(o);
  if (keep->style & WS_VISIBLE && keep->parent) {
    RECT r = keep->rect;
    keep->style &= ~WS_VISIBLE;
    InvalidateRect(keep->parent->handle, &r, TRUE);
  }
  destroyTree(keep);
  return TRUE;
}

BOOL IsWindow(HWND hwnd) {
  return Peek(hwnd) != nullptr;
}

HWND GetParent(HWND hwnd) {
  Window* w = Find(hwnd);
  if (!w) return nullptr;
  if (w->style & WS_CHILD) return w->parent ? w->parent->handle : nullptr;
  return w->owner ? w->owner->handle : nullptr;
}

HWND SetParent(HWND child, HWND newParent) {
  Window* w = Find(child);
  if (!w) return nullptr;
  Window* p = nullptr;
  if (newParent && !(p = Find(newParent))) return nullptr;
  for (Window* a = p; a; a = a->parent)
    if (a == w) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
  HWND old = w->parent ? w->parent->handle : GetDesktopWindow();
  unlink(w);
  w->parent = p;
  if (p) {
    w->style |= WS_CHILD;
    w->owner = nullptr;
    p->children.push_back(w);
  } else {
    w->style &= ~WS_CHILD;
    table().topLevel.push_back(w);
  }
  FreeSurface(w);
  InvalidateAll(w);
  return old;
}

HWND GetAncestor(HWND hwnd, UINT flags) {
  Window* w = Find(hwnd);
  if (!w) return nullptr;
  switch (flags) {
    case GA_PARENT:
      return w->parent ? w->parent->handle : GetDesktopWindow();
    case GA_ROOT:
      return TopLevelOf(w)->handle;
    case GA_ROOTOWNER: {
      Window* r = TopLevelOf(w);
      while (r->owner) r = TopLevelOf(r->owner);
      return r->handle;
    }
  }
  SetLastError(ERROR_INVALID_PARAMETER);
  return nullptr;
}

HWND GetWindow(HWND hwnd, UINT cmd) {
  Window* w = Find(hwnd);
  if (!w) return nullptr;
  const auto& siblings = w->parent ? w->parent->children : table().topLevel;
  auto it = std::find(siblings.begin(), siblings.end(), w);
  switch (cmd) {
    case GW_HWNDFIRST:
      return siblings.empty() ? nullptr : siblings.front()->handle;
    case GW_HWNDLAST:
      return siblings.empty() ? nullptr : siblings.back()->handle;
    case GW_HWNDNEXT:
      return (it == siblings.end() || it + 1 == siblings.end()) ? nullptr : (*(it + 1))->handle;
    case GW_HWNDPREV:
      return (it == siblings.begin() || it == siblings.end()) ? nullptr : (*(it - 1))->handle;
    case GW_OWNER:
      return w->owner ? w->owner->handle : nullptr;
    case GW_CHILD:
      return w->children.empty() ? nullptr : w->children.front()->handle;
  }
  SetLastError(ERROR_INVALID_PARAMETER);
  return nullptr;
}

HWND GetTopWindow(HWND hwnd) {
  if (!hwnd) {
    auto& top = table().topLevel;
    return top.empty() ? nullptr : top.front()->handle;
  }
  return GetWindow(hwnd, GW_CHILD);
}

BOOL IsChild(HWND parent, HWND hwnd) {
  Window* p = Peek(parent);
  Window* w = Peek(hwnd);
  if (!p || !w) return FALSE;
  for (Window* a = w->parent; a; a = a->parent)
    if (a == p) return TRUE;
  return FALSE;
}

BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM param) {
  Window* p = Find(parent);
  if (!p || !proc) return FALSE;
  // Depth first over a snapshot of handles; windows gone meanwhile are skipped.
  std::vector<HWND> order;
  auto collect = [&](auto&& self, Window* w) -> void {
    for (Window* c : w->children) {
      order.push_back(c->handle);
      self(self, c);
    }
  };
  collect(collect, p);
  for (HWND h : order)
    if (Peek(h) && !proc(h, param)) break;
  return TRUE;
}

HWND GetDesktopWindow() {
  return nullptr;
}

LONG_PTR GetWindowLongPtrW(HWND hwnd, int index) {
  Window* w = Find(hwnd);
  if (!w) return 0;
  switch (index) {
    case GWLP_WNDPROC:
      return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_HINSTANCE:
      return reinterpret_cast<LONG_PTR>(w->instance);
    case GWLP_HWNDPARENT:
      return reinterpret_cast<LONG_PTR>(w->parent ? w->parent->handle
                                                  : (w->owner ? w->owner->handle : nullptr));
    case GWLP_ID:
      return LONG_PTR(w->id);
    case GWL_STYLE:
      return LONG_PTR(w->style);
    case GWL_EXSTYLE:
      return LONG_PTR(w->exStyle);
    case GWLP_USERDATA:
      return w->userData;
  }
  if (index >= 0 && size_t(index) + sizeof(LONG_PTR) <= w->extra.size()) {
    LONG_PTR v;
    std::memcpy(&v, w->extra.data() + index, sizeof v);
    return v;
  }
  SetLastError(ERROR_INVALID_INDEX);
  return 0;
}

struct STYLESTRUCT {
  DWORD styleOld;
  DWORD styleNew;
};

LONG_PTR SetWindowLongPtrW(HWND hwnd, int index, LONG_PTR value) {
  Window* w = Find(hwnd);
  if (!w) return 0;
  LONG_PTR old = 0;
  switch (index) {
    case GWLP_WNDPROC:
      old = reinterpret_cast<LONG_PTR>(w->proc);
      if (!value) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
      }
      w->proc = reinterpret_cast<WNDPROC>(value);
      return old;
    case GWLP_HINSTANCE:
      old = reinterpret_cast<LONG_PTR>(w->instance);
      w->instance = reinterpret_cast<HINSTANCE>(value);
      return old;
    case GWLP_HWNDPARENT: {
      old = reinterpret_cast<LONG_PTR>(w->owner ? w->owner->handle : nullptr);
      if (!w->parent) w->owner = value ? TopLevelOf(Peek(reinterpret_cast<HWND>(value))) : nullptr;
      return old;
    }
    case GWLP_ID:
      old = LONG_PTR(w->id);
      w->id = UINT_PTR(value);
      return old;
    case GWL_STYLE:
    case GWL_EXSTYLE: {
      DWORD& field = index == GWL_STYLE ? w->style : w->exStyle;
      old = LONG_PTR(field);
      STYLESTRUCT ss{field, DWORD(value)};
      SendMessageW(hwnd, WM_STYLECHANGING, WPARAM(index), reinterpret_cast<LPARAM>(&ss));
      if (!Peek(hwnd)) return old;
      DWORD keep = index == GWL_STYLE ? (field & WS_VISIBLE) : 0;
      field = (ss.styleNew & ~(index == GWL_STYLE ? WS_VISIBLE : 0)) | keep;
      ss.styleOld = DWORD(old);
      ss.styleNew = field;
      SendMessageW(hwnd, WM_STYLECHANGED, WPARAM(index), reinterpret_cast<LPARAM>(&ss));
      return old;
    }
    case GWLP_USERDATA:
      old = w->userData;
      w->userData = value;
      return old;
  }
  if (index >= 0 && size_t(index) + sizeof(LONG_PTR) <= w->extra.size()) {
    std::memcpy(&old, w->extra.data() + index, sizeof old);
    std::memcpy(w->extra.data() + index, &value, sizeof value);
    return old;
  }
  SetLastError(ERROR_INVALID_INDEX);
  return 0;
}

LONG GetWindowLongW(HWND hwnd, int index) {
  if (index < 0) return LONG(GetWindowLongPtrW(hwnd, index));
  Window* w = Find(hwnd);
  if (!w) return 0;
  if (size_t(index) + sizeof(LONG) > w->extra.size()) {
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
  }
  LONG v;
  std::memcpy(&v, w->extra.data() + index, sizeof v);
  return v;
}

LONG SetWindowLongW(HWND hwnd, int index, LONG value) {
  if (index < 0) return LONG(SetWindowLongPtrW(hwnd, index, value));
  Window* w = Find(hwnd);
  if (!w) return 0;
  if (size_t(index) + sizeof(LONG) > w->extra.size()) {
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
  }
  LONG old;
  std::memcpy(&old, w->extra.data() + index, sizeof old);
  std::memcpy(w->extra.data() + index, &value, sizeof value);
  return old;
}

WORD GetWindowWord(HWND hwnd, int index) {
  Window* w = Find(hwnd);
  if (!w) return 0;
  if (index < 0 || size_t(index) + sizeof(WORD) > w->extra.size()) {
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
  }
  WORD v;
  std::memcpy(&v, w->extra.data() + index, sizeof v);
  return v;
}

WORD SetWindowWord(HWND hwnd, int index, WORD value) {
  Window* w = Find(hwnd);
  if (!w) return 0;
  if (index < 0 || size_t(index) + sizeof(WORD) > w->extra.size()) {
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
  }
  WORD old;
  std::memcpy(&old, w->extra.data() + index, sizeof old);
  std::memcpy(w->extra.data() + index, &value, sizeof value);
  return old;
}

int GetDlgCtrlID(HWND hwnd) {
  Window* w = Find(hwnd);
  return w && (w->style & WS_CHILD) ? int(w->id) : 0;
}

BOOL SetWindowTextW(HWND hwnd, LPCWSTR text) {
  if (!Find(hwnd)) return FALSE;
  return BOOL(SendMessageW(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)));
}

int GetWindowTextW(HWND hwnd, LPWSTR text, int cchMax) {
  if (!Find(hwnd)) return 0;
  if (!text || cchMax <= 0) return 0;
  text[0] = 0;
  return int(SendMessageW(hwnd, WM_GETTEXT, WPARAM(cchMax), reinterpret_cast<LPARAM>(text)));
}

int GetWindowTextLengthW(HWND hwnd) {
  if (!Find(hwnd)) return 0;
  return int(SendMessageW(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

}  // extern "C"
