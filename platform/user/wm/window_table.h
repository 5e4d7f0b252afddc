// The window manager's own records: classes and windows, looked up by
// handle. Handles are never reused, so a stale handle finds nothing.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/user/wm/window.h"

namespace user {

struct WindowClass {
  ATOM atom = 0;
  std::u16string name;  // upper-cased for lookup
  std::u16string displayName;
  UINT style = 0;
  WNDPROC proc = nullptr;
  int clsExtra = 0;
  int wndExtra = 0;
  HINSTANCE instance = nullptr;
  HICON icon = nullptr;
  HCURSOR cursor = nullptr;
  HBRUSH background = nullptr;
  bool system = false;  // a standard control class, never unregistered
  int windows = 0;      // live windows of the class
  std::vector<BYTE> extra;
};

struct Window {
  HWND handle = nullptr;
  WindowClass* cls = nullptr;
  Window* parent = nullptr;       // WS_CHILD windows only
  Window* owner = nullptr;        // top-level windows only
  std::vector<Window*> children;  // creation order: tab order, painted first to last
  std::u16string text;
  DWORD style = 0;
  DWORD exStyle = 0;
  RECT rect{};  // window rectangle in the parent's client coordinates (screen for top level)
  UINT_PTR id = 0;
  WNDPROC proc = nullptr;
  HINSTANCE instance = nullptr;
  LONG_PTR userData = 0;
  std::vector<BYTE> extra;
  bool destroying = false;
  bool created = false;  // WM_NCCREATE done: WM_NCDESTROY is owed
  // Invalidation, client coordinates.
  RECT update{};
  bool erase = false;
  bool frameDirty = false;
  // Top-level windows: the backing surface.
  HBITMAP bitmap = nullptr;
  SURFOBJ* surface = nullptr;
  RECT drawn{};  // surface pixels drawn on since a presenter last took them
};

// The window of a handle, or NULL with ERROR_INVALID_WINDOW_HANDLE.
Window* Find(HWND hwnd);
// The same without touching the last error.
Window* Peek(HWND hwnd);
// Keeps a window's record alive while a message is handled.
std::shared_ptr<Window> Hold(HWND hwnd);

Window* TopLevelOf(Window* w);
// Non-client insets of a window from its styles.
RECT FrameInsets(DWORD style, DWORD exStyle);
// The client rectangle in the window's own window coordinates.
RECT ClientInWindow(const Window* w);
// The window's origin in screen coordinates.
POINT WindowOrigin(const Window* w);
POINT ClientOrigin(const Window* w);
// All top-level windows, oldest first.
std::vector<Window*> TopLevelWindows();

// Focus, capture and active window bookkeeping when a window goes away.
void ForgetWindow(Window* w);
void DropTimers(HWND hwnd);
void DropQueued(HWND hwnd);
void FreeSurface(Window* w);
// The window needs painting in full (after creation, showing, resizing).
void InvalidateAll(Window* w);

bool IS_ATOM(LPCWSTR name);
// The first window, parents before children, that has something to paint
// (filter NULL: any; otherwise the window or its descendants).
Window* NextToPaint(HWND filter);

WindowClass* FindClass(LPCWSTR name, HINSTANCE instance);
void RegisterSystemClasses();

bool IsEmpty(const RECT& r);
RECT Intersect(const RECT& a, const RECT& b);
RECT Union(const RECT& a, const RECT& b);

}  // namespace user
