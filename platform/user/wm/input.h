// Input as the mouse and the keyboard deliver it: posted to the window that
// Windows would choose. The scripted user and the desktop presenter both
// deliver through here.
#pragma once

#include "platform/user/wm/user_types.h"

namespace user {

// A mouse message at a screen point: to the window holding the capture, or
// else to the window under the point, as its non-client message when the
// point is on its frame. keys: the MK_* flags of the message.
void PostMouse(UINT msg, POINT screen, WPARAM keys);
// A key message (WM_KEYDOWN, WM_KEYUP, WM_SYSKEYDOWN, WM_SYSKEYUP) to the
// focus, or to the active window when nothing has the focus, else to the
// thread: the keyboard state follows it in every case.
void PostKey(UINT msg, UINT vk, LPARAM lParam);
// A typed character to the focus.
void PostChar(WCHAR ch);

}  // namespace user
