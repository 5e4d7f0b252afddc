// What the standard controls share: their state behind window extra bytes 0,
// notifications to the parent, the parent's colours, the font.
#pragma once

#include <cstring>
#include <string>

#include "platform/user/draw/draw.h"
#include "platform/user/wm/message.h"
#include "platform/user/wm/window.h"

namespace user {

// The state block of a control, allocated at WM_NCCREATE and freed at WM_NCDESTROY.
template <class State>
State* StateOf(HWND hwnd) {
  return reinterpret_cast<State*>(GetWindowLongPtrW(hwnd, 0));
}

template <class State>
State* CreateState(HWND hwnd) {
  auto* s = new State();
  SetWindowLongPtrW(hwnd, 0, reinterpret_cast<LONG_PTR>(s));
  return s;
}

template <class State>
void DeleteState(HWND hwnd) {
  delete StateOf<State>(hwnd);
  SetWindowLongPtrW(hwnd, 0, 0);
}

// WM_COMMAND (ID, code) to the parent, synchronously.
void NotifyParent(HWND control, WORD code);
// The parent's answer to WM_CTLCOLOR*: the brush to fill with, with the
// DC's text and background colours set.
HBRUSH ControlBrush(HWND control, HDC hdc, UINT ctlColorMessage);
// The control's font, or the dialog font.
HFONT FontOr(HFONT font);
// Width of text in the font.
LONG TextWidth(HDC hdc, const std::u16string& text);
// Height of a line in the font.
LONG LineHeight(HFONT font);

}  // namespace user
