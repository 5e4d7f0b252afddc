// Keyboard focus, mouse capture and the active top-level window.
#include "platform/user/wm/message.h"
#include "platform/user/wm/window_table.h"

namespace user {
namespace {

struct State {
  HWND focus = nullptr;
  HWND capture = nullptr;
  HWND active = nullptr;
};

State& state() {
  static State s;
  return s;
}

}  // namespace

void ForgetWindow(Window* w) {
  auto& s = state();
  auto inside = [&](HWND h) {
    if (!h) return false;
    if (h == w->handle) return true;
    Window* x = Peek(h);
    for (; x; x = x->parent)
      if (x == w) return true;
    return false;
  };
  if (inside(s.focus)) s.focus = nullptr;
  if (inside(s.capture)) s.capture = nullptr;
  if (s.active == w->handle) {
    s.active = nullptr;
    // Activation goes back to the owner, as when a dialog closes: the owner
    // hears it, so that its caption is drawn active again and a dialog
    // gives the focus back to the control that had it.
    if (w->owner && !w->owner->destroying) SetActiveWindow(w->owner->handle);
  }
}

}  // namespace user

using namespace user;

extern "C" {

HWND SetFocus(HWND hwnd) {
  auto& s = state();
  if (hwnd && !Find(hwnd)) return nullptr;
  HWND before = s.focus;
  if (hwnd == before) return before;
  if (hwnd) {
    Window* top = TopLevelOf(Peek(hwnd));
    if (top->handle != s.active) SetActiveWindow(top->handle);
    if (!Peek(hwnd)) return before;
  }
  // Activation may have moved the focus already.
  HWND old = s.focus;
  if (hwnd == old) return before;
  s.focus = hwnd;
  if (old && Peek(old)) SendMessageW(old, WM_KILLFOCUS, WPARAM(hwnd), 0);
  // The old window's handler may have moved the focus on.
  if (hwnd && s.focus == hwnd && Peek(hwnd)) SendMessageW(hwnd, WM_SETFOCUS, WPARAM(old), 0);
  return old;
}

HWND GetFocus() {
  return state().focus;
}

HWND SetCapture(HWND hwnd) {
  auto& s = state();
  if (hwnd && !Find(hwnd)) return nullptr;
  HWND old = s.capture;
  s.capture = hwnd;
  if (old && old != hwnd && Peek(old))
    SendMessageW(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
  return old;
}

BOOL ReleaseCapture() {
  auto& s = state();
  HWND old = s.capture;
  s.capture = nullptr;
  if (old && Peek(old)) SendMessageW(old, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}

HWND GetCapture() {
  return state().capture;
}

HWND GetActiveWindow() {
  return state().active;
}

HWND SetActiveWindow(HWND hwnd) {
  auto& s = state();
  Window* w = nullptr;
  if (hwnd && !(w = Find(hwnd))) return nullptr;
  if (w) hwnd = TopLevelOf(w)->handle;
  HWND old = s.active;
  if (old == hwnd) return old;
  s.active = hwnd;
  if (old && Peek(old)) {
    SendMessageW(old, WM_NCACTIVATE, FALSE, 0);
    SendMessageW(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), reinterpret_cast<LPARAM>(hwnd));
  }
  if (hwnd && Peek(hwnd)) {
    SendMessageW(hwnd, WM_NCACTIVATE, TRUE, 0);
    SendMessageW(hwnd, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 0), reinterpret_cast<LPARAM>(old));
  }
  return old;
}

HWND GetForegroundWindow() {
  return state().active;
}

BOOL SetForegroundWindow(HWND hwnd) {
  if (!Find(hwnd)) return FALSE;
  SetActiveWindow(hwnd);
  return TRUE;
}

}  // extern "C"
