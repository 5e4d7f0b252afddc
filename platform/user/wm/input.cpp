// Routing of mouse and keyboard input to windows.
#include "platform/user/wm/input.h"

#include "platform/user/wm/message.h"
#include "platform/user/wm/window.h"

namespace user {
namespace {

LPARAM pointParam(POINT p) {
  return MAKELPARAM(WORD(SHORT(p.x)), WORD(SHORT(p.y)));
}

}  // namespace

void PostMouse(UINT msg, POINT screen, WPARAM keys) {
  SetCursorPos(screen.x, screen.y);
  HWND target = GetCapture();
  if (!target) target = WindowFromPoint(screen);
  if (!target) return;
  if (msg == WM_MOUSEWHEEL) {
    // The wheel turns what has the focus, with the point in screen coordinates.
    HWND focus = GetFocus();
    PostMessageW(focus ? focus : target, msg, keys, pointParam(screen));
    return;
  }
  LRESULT hit =
      target == GetCapture() ? HTCLIENT : SendMessageW(target, WM_NCHITTEST, 0, pointParam(screen));
  if (hit != HTCLIENT && (msg == WM_LBUTTONDOWN || msg == WM_LBUTTONUP)) {
    PostMessageW(target, msg == WM_LBUTTONDOWN ? WM_NCLBUTTONDOWN : WM_NCLBUTTONUP, WPARAM(hit),
                 pointParam(screen));
    return;
  }
  // A double click reaches only classes that ask for it; others see a press.
  if (msg == WM_LBUTTONDBLCLK && !(GetClassLongPtrW(target, GCL_STYLE) & CS_DBLCLKS))
    msg = WM_LBUTTONDOWN;
  POINT client = screen;
  ScreenToClient(target, &client);
  PostMessageW(target, msg, keys, pointParam(client));
}

void PostKey(UINT msg, UINT vk, LPARAM lParam) {
  HWND target = GetFocus();
  if (!target) target = GetActiveWindow();
  // With no window to take it the key still reaches the thread's queue,
  // so the keyboard state follows it (Ctrl held over a click).
  PostMessageW(target, msg, WPARAM(vk), lParam);
}

void PostChar(WCHAR ch) {
  if (HWND focus = GetFocus()) PostMessageW(focus, WM_CHAR, WPARAM(ch), 1);
}

}  // namespace user
